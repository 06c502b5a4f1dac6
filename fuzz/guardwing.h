// SPDX-License-Identifier: MIT
// The fuzz targets' side of the guard plug-in (guardwing.cpp): where it is,
// and its two extra entry points. The plug-in is pinned in memory for the
// whole run (a paint box unloads its own handle when it goes), so the
// buffers it made outlive each paint box until GuardRelease frees them.
#pragma once

#include "fuzz/fuzzsupport.h"

#include <QCoreApplication>
#include <QString>

#include <dlfcn.h>

namespace guardwing {

// Beside the program, like the real plug-in; give it to SetWinGLibraryPath.
inline const QString& Path()
{
    static const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libguardwing.so");
    return path;
}

inline void* Symbol(const char* name)
{
    static void* handle = dlopen(Path().toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE);
    FUZZ_CHECK(handle != nullptr, "cannot load the guard plug-in: %s", dlerror());
    void* symbol = dlsym(handle, name);
    FUZZ_CHECK(symbol != nullptr, "the guard plug-in has no %s", name);
    return symbol;
}

// How many times the guards were checked (once per presented frame).
inline long Checks() { return reinterpret_cast<long (*)()>(Symbol("GuardWinGChecks"))(); }

// Checks the guards once more and frees every buffer; the paint boxes that
// drew into them must be gone.
inline void Release() { reinterpret_cast<void (*)()>(Symbol("GuardWinGRelease"))(); }

}  // namespace guardwing

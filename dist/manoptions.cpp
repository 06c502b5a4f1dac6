// SPDX-License-Identifier: MIT
// Writes the manual page: the page's text with the lines %OPTIONS% and
// %EXIT STATUS% replaced by what the program's own option table says, the
// table that --help is made from too.
//
//     zk_manoptions TEMPLATE OUTPUT
#include "shell/commandline.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    QString page = QString::fromUtf8(in.readAll());
    int found = 0;
    for (const auto& [mark, text] : {std::pair{QStringLiteral("%OPTIONS%\n"), ManualOptions()},
                                     std::pair{QStringLiteral("%EXIT STATUS%\n"), ManualExitStatus()}}) {
        if (page.count(mark) == 1)
            ++found;
        page.replace(mark, text);
    }
    if (found != 2) {
        std::fprintf(stderr, "%s: needs one line %%OPTIONS%% and one %%EXIT STATUS%%\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0 || !out.flush()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}

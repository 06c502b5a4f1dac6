# SPDX-License-Identifier: MIT
"""Whether the X server shows a mouse pointer, read with the standard library
only: XFixes hands over the image of the cursor in use, and a blank cursor's
pixels are all transparent."""

import ctypes
import ctypes.util


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def _libraries():
    x11_name, xfixes_name = ctypes.util.find_library("X11"), ctypes.util.find_library("Xfixes")
    if not x11_name or not xfixes_name:
        return None
    x11, xfixes = ctypes.CDLL(x11_name), ctypes.CDLL(xfixes_name)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    return x11, xfixes


def pointer_shown(display):
    """True when a pointer is seen, False when the cursor is blank, None when
    it cannot be told (no libX11/libXfixes, no display, no XFixes)."""
    libraries = _libraries()
    if libraries is None:
        return None
    x11, xfixes = libraries
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        return None
    try:
        event, error = ctypes.c_int(), ctypes.c_int()
        if not xfixes.XFixesQueryExtension(connection, ctypes.byref(event), ctypes.byref(error)):
            return None
        image = xfixes.XFixesGetCursorImage(connection)
        if not image:
            return None
        cursor = image.contents
        shown = any(cursor.pixels[i] >> 24 for i in range(cursor.width * cursor.height))
        x11.XFree(image)
        return shown
    finally:
        x11.XCloseDisplay(connection)

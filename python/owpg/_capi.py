# SPDX-License-Identifier: MIT
"""The owpg C API (libowpg-host) through ctypes: declarations only."""

import ctypes
import os

# The library's file name, versioned as the C API's ABI is.
LIBRARY_NAME = "libowpg-host.so.0"
# Names a libowpg-host to load instead of the installed one (a build tree).
LIBRARY_VARIABLE = "OWPG_HOST_LIBRARY"

OK = 0
ERROR_NOT_WPG = 2

FORMAT_SVG = 0
FORMAT_PDF = 1
ALPHA_STRAIGHT = 1
FIT_STRETCH = 0
FIT_INSIDE = 1

# The limit the C API's header names for drawing while someone waits.
THUMBNAIL_MAX_WORK = 1250000000


class OpenOptions(ctypes.Structure):
    _fields_ = [
        ("struct_size", ctypes.c_size_t),
        ("progress", ctypes.c_void_p),
        ("progress_user_data", ctypes.c_void_p),
        ("dpi", ctypes.c_double),
        ("max_width", ctypes.c_int32),
        ("max_height", ctypes.c_int32),
    ]


class Info(ctypes.Structure):
    _fields_ = [
        ("major_version", ctypes.c_int),
        ("minor_version", ctypes.c_int),
        ("width_inches", ctypes.c_double),
        ("height_inches", ctypes.c_double),
        ("width_pixels", ctypes.c_int32),
        ("height_pixels", ctypes.c_int32),
    ]


class RenderOptions(ctypes.Structure):
    _fields_ = [
        ("struct_size", ctypes.c_size_t),
        ("width", ctypes.c_int32),
        ("height", ctypes.c_int32),
        ("dpi", ctypes.c_double),
        ("background", ctypes.c_uint32),
        ("alpha", ctypes.c_int),
        ("max_pixels", ctypes.c_int64),
        ("max_work", ctypes.c_uint64),
        ("timeout_seconds", ctypes.c_double),
        ("cancel", ctypes.c_void_p),
        ("cancel_user_data", ctypes.c_void_p),
        ("page", ctypes.c_int),
        ("fit", ctypes.c_int),
        ("zoom", ctypes.c_double),
    ]


def _declare(lib):
    status = ctypes.c_int
    picture = ctypes.c_void_p
    i32p = ctypes.POINTER(ctypes.c_int32)
    calls = {
        "owpg_strerror": (ctypes.c_char_p, [status]),
        "owpg_last_error": (ctypes.c_char_p, []),
        "owpg_version": (ctypes.c_char_p, []),
        "owpg_open_options_init_sized": (None, [ctypes.POINTER(OpenOptions), ctypes.c_size_t]),
        "owpg_open_file": (status, [ctypes.c_char_p, ctypes.POINTER(OpenOptions),
                                    ctypes.POINTER(picture)]),
        "owpg_open_memory": (status, [ctypes.c_char_p, ctypes.c_size_t,
                                      ctypes.POINTER(OpenOptions), ctypes.POINTER(picture)]),
        "owpg_close": (None, [picture]),
        "owpg_check_memory": (status, [ctypes.c_char_p, ctypes.c_size_t]),
        "owpg_get_info": (status, [picture, ctypes.POINTER(Info)]),
        "owpg_warning_count": (ctypes.c_size_t, [picture]),
        "owpg_warning": (ctypes.c_char_p, [picture, ctypes.c_size_t]),
        "owpg_pixel_size": (status, [picture, ctypes.c_double, i32p, i32p]),
        "owpg_render_options_init_sized": (None, [ctypes.POINTER(RenderOptions),
                                                   ctypes.c_size_t]),
        "owpg_render_size": (status, [picture, ctypes.POINTER(RenderOptions), i32p, i32p]),
        "owpg_render_into": (status, [picture, ctypes.POINTER(RenderOptions), ctypes.c_void_p,
                                      ctypes.c_int32, ctypes.c_int32, ctypes.c_size_t]),
        "owpg_render_document": (status, [picture, ctypes.c_int, ctypes.POINTER(RenderOptions),
                                          ctypes.POINTER(ctypes.c_void_p),
                                          ctypes.POINTER(ctypes.c_size_t)]),
        "owpg_free": (None, [ctypes.c_void_p]),
    }
    for name, (restype, argtypes) in calls.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    return lib


def load():
    """The C API, from OWPG_HOST_LIBRARY when it is set, else the installed library."""
    return _declare(ctypes.CDLL(os.environ.get(LIBRARY_VARIABLE) or LIBRARY_NAME))

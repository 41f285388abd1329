# SPDX-License-Identifier: MIT
"""Open WPG pictures (versions 1 and 2) and render them to RGBA pixels, SVG or PDF.

A thin layer over the owpg C API (libowpg-host), through ctypes::

    import owpg
    with owpg.open("CAT.WPG") as picture:
        print(picture.info)
        pixels = picture.render(width=800)      # owpg.Pixels(width, height, data)
        svg = picture.svg()

Every size comes from the library: give a width, a height, both, or a dpi,
as its render calls take them. Errors are owpg.Error subclasses carrying the
library's status and text. ``import owpg.pillow`` registers WPG with Pillow.
"""

import collections
import ctypes
import os
import sys

from owpg import _capi

__all__ = [
    "Error", "UnreadableError", "NotWpgError", "DamagedError", "UnsupportedError",
    "CancelledError", "TooLargeError", "LimitError", "NoFilterError",
    "Info", "Pixels", "Picture", "open", "is_wpg", "version",
]

_lib = _capi.load()


class Error(Exception):
    """A failed call of the library: status is its owpg_status number."""

    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


class UnreadableError(Error, OSError):
    """The file cannot be read."""


class NotWpgError(Error, ValueError):
    """The bytes are not a WPG picture."""


class DamagedError(Error, ValueError):
    """A WPG picture that cannot be read."""


class UnsupportedError(Error, ValueError):
    """Encrypted, or a version other than 1 and 2."""


class CancelledError(Error):
    """The work was stopped."""


class TooLargeError(Error):
    """The output would be beyond the pixel limit."""


class LimitError(Error):
    """Drawing would take more work or time than the limits allow."""


class NoFilterError(Error):
    """The WPG filter module cannot be found or loaded."""


class _OutOfMemoryError(Error, MemoryError):
    pass


class _InvalidError(Error, ValueError):
    pass


_ERRORS = {
    1: UnreadableError, 2: NotWpgError, 3: DamagedError, 4: UnsupportedError,
    5: CancelledError, 6: _OutOfMemoryError, 7: TooLargeError, 8: _InvalidError,
    9: NoFilterError, 11: LimitError,
}


def _check(status):
    if status != _capi.OK:
        detail = _lib.owpg_last_error() or _lib.owpg_strerror(status)
        raise _ERRORS.get(status, Error)(status, os.fsdecode(detail))


Info = collections.namedtuple(
    "Info", "major_version minor_version width_inches height_inches width_pixels height_pixels")
Info.__doc__ = """The version, the page in inches and the picture's own size in pixels (96 dpi)."""

Pixels = collections.namedtuple("Pixels", "width height data")
Pixels.__doc__ = """width x height pixels as straight R, G, B, A bytes, rows top first."""

_FITS = {"stretch": _capi.FIT_STRETCH, "inside": _capi.FIT_INSIDE}

# Where each of R, G, B, A sits in the library's 0xAARRGGBB words as bytes.
_WORD_OFFSETS = (2, 1, 0, 3) if sys.byteorder == "little" else (1, 2, 3, 0)


def _rgba_from_argb_words(words):
    out = bytearray(len(words))
    for channel, offset in enumerate(_WORD_OFFSETS):
        out[channel::4] = words[offset::4]
    return bytes(out)


def version():
    """The library's version, e.g. "0.1.0"."""
    return _lib.owpg_version().decode()


def is_wpg(data):
    """Whether data (the start of a file; 3 KiB or more where a picture may follow
    another program's header) holds a WPG picture the library reads."""
    data = bytes(data)
    return _lib.owpg_check_memory(data, len(data)) == _capi.OK


class Picture:
    """A loaded picture, rendered as often as needed; close it, or use ``with``."""

    def __init__(self, source, dpi=0.0, max_width=0, max_height=0):
        """source: a path (str or os.PathLike) or the file's bytes (any bytes-like object).
        dpi: the screen resolution the picture is opened at, which sets its own size
        (0: 96). max_width, max_height: the largest size it will be rendered at (0:
        not known), which embedded pictures are then decoded for; larger renders show
        them at less detail, or without those left out (see warnings)."""
        self._handle = handle = ctypes.c_void_p()
        options = _capi.OpenOptions()
        _lib.owpg_open_options_init_sized(ctypes.byref(options), ctypes.sizeof(options))
        options.dpi = dpi
        options.max_width = max_width
        options.max_height = max_height
        if isinstance(source, (str, os.PathLike)):
            _check(_lib.owpg_open_file(os.fsencode(source), ctypes.byref(options),
                                       ctypes.byref(handle)))
        else:
            data = bytes(source)
            _check(_lib.owpg_open_memory(data, len(data), ctypes.byref(options),
                                         ctypes.byref(handle)))

    def close(self):
        if self._handle:
            _lib.owpg_close(self._handle)
            self._handle = ctypes.c_void_p()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        self.close()

    def _live(self):
        if not self._handle:
            raise ValueError("the picture is closed")
        return self._handle

    @property
    def warnings(self):
        """What opening the picture left out, one sentence each."""
        handle = self._live()
        return [_lib.owpg_warning(handle, i).decode("utf-8", "replace")
                for i in range(_lib.owpg_warning_count(handle))]

    @property
    def info(self):
        info = _capi.Info()
        _check(_lib.owpg_get_info(self._live(), ctypes.byref(info)))
        return Info(info.major_version, info.minor_version, info.width_inches,
                    info.height_inches, info.width_pixels, info.height_pixels)

    @staticmethod
    def _options(width, height, dpi, page, fit, zoom, background=0, max_work=0):
        if fit not in _FITS:
            raise ValueError(f"fit must be one of {sorted(_FITS)}")
        options = _capi.RenderOptions()
        _lib.owpg_render_options_init_sized(ctypes.byref(options), ctypes.sizeof(options))
        options.width = width
        options.height = height
        options.dpi = dpi
        options.page = bool(page)
        options.fit = _FITS[fit]
        options.zoom = zoom
        options.background = background
        options.alpha = _capi.ALPHA_STRAIGHT
        options.max_work = max_work
        return options

    def size(self, width=0, height=0, dpi=0.0, page=False, fit="stretch", zoom=0.0):
        """The (width, height) render() gives for these arguments."""
        options = self._options(width, height, dpi, page, fit, zoom)
        w, h = ctypes.c_int32(), ctypes.c_int32()
        _check(_lib.owpg_render_size(self._live(), ctypes.byref(options), ctypes.byref(w),
                                     ctypes.byref(h)))
        return w.value, h.value

    def render(self, width=0, height=0, dpi=0.0, page=False, fit="stretch", zoom=0.0,
               background=0, max_work=0):
        """Draws the picture as Pixels, sized by the library's one rule: the area it
        draws (or with page, the page it declares) at dpi (0: as opened); then width
        alone or height alone keeps the proportions, both give exactly that size
        (fit="stretch") or the largest inside it (fit="inside"); else zoom scales.
        background: straight 0xAARRGGBB, 0 transparent. max_work: the library's
        work limit (0: its default)."""
        options = self._options(width, height, dpi, page, fit, zoom, background, max_work)
        w, h = ctypes.c_int32(), ctypes.c_int32()
        _check(_lib.owpg_render_size(self._live(), ctypes.byref(options), ctypes.byref(w),
                                     ctypes.byref(h)))
        stride = w.value * 4
        words = ctypes.create_string_buffer(stride * h.value)
        _check(_lib.owpg_render_into(self._live(), ctypes.byref(options), words, w, h, stride))
        return Pixels(w.value, h.value, _rgba_from_argb_words(memoryview(words).cast("B")))

    def _document(self, format, width, height, dpi, page, fit, zoom, background):
        options = self._options(width, height, dpi, page, fit, zoom, background)
        data, size = ctypes.c_void_p(), ctypes.c_size_t()
        _check(_lib.owpg_render_document(self._live(), format, ctypes.byref(options),
                                         ctypes.byref(data), ctypes.byref(size)))
        try:
            return ctypes.string_at(data, size.value)
        finally:
            _lib.owpg_free(data)

    def svg(self, width=0, height=0, dpi=0.0, page=False, fit="stretch", zoom=0.0, background=0):
        """The picture as SVG bytes, vectors kept (sizes in CSS pixels, as render's)."""
        return self._document(_capi.FORMAT_SVG, width, height, dpi, page, fit, zoom, background)

    def pdf(self, width=0, height=0, dpi=0.0, page=False, fit="stretch", zoom=0.0, background=0):
        """The picture as PDF bytes, vectors kept (sizes in points, as render's)."""
        return self._document(_capi.FORMAT_PDF, width, height, dpi, page, fit, zoom, background)


def open(source, dpi=0.0, max_width=0, max_height=0):  # noqa: A001 - as PIL.Image.open
    """Opens a picture from a path or from the file's bytes (see Picture)."""
    return Picture(source, dpi, max_width, max_height)

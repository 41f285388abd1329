# SPDX-License-Identifier: MIT
"""Registers WPG pictures with Pillow: after ``import owpg.pillow``,
``PIL.Image.open("CAT.WPG")`` opens them at their own size.

The vectors are drawn at the size asked for, never scaled as a bitmap:
``im.draft(None, (w, h))`` before loading (which ``thumbnail`` does) draws
them at that size or just above it, in proportion, and ``im.load(dpi=300)``
draws the page at a resolution. What the load left out of the picture is
in ``im.info["wpg_warning"]``, one sentence a line.
"""

import math

from PIL import Image, ImageFile

import owpg

FORMAT = "WPG"
MIME_TYPE = "application/x-wpg"


def _accept(prefix):
    return owpg.is_wpg(prefix)


def _set_mode(image, mode):
    # Pillow 10.1 made mode a read-only property over _mode.
    if isinstance(getattr(type(image), "mode", None), property):
        image._mode = mode
    else:
        image.mode = mode


class WpgImageFile(ImageFile.ImageFile):
    format = FORMAT
    format_description = "WordPerfect Graphics picture"

    def _open(self):
        self._bytes = self.fp.read()
        try:
            # Until the size to draw at is known, embedded pictures are decoded
            # for the smallest output: load opens the picture again for its size.
            self._picture = owpg.open(self._bytes, max_width=1, max_height=1)
        except owpg.NotWpgError as error:
            # Lets Pillow go on to its other formats.
            raise SyntaxError(str(error)) from error
        info = self._picture.info
        self.info["wpg_version"] = (info.major_version, info.minor_version)
        self.info["wpg_page_inches"] = (info.width_inches, info.height_inches)
        _set_mode(self, "RGBA")
        self._request = {}
        self._size = self._picture.size()
        self._drawn = False
        # Not empty, so Pillow treats the image as not loaded yet.
        self.tile = [("owpg", (0, 0) + self.size, 0, None)]

    def draft(self, mode, size):
        if self._drawn or size is None:
            return None
        # Pillow asks in floats (thumbnail() multiplies by its reducing gap).
        width, height = math.ceil(size[0]), math.ceil(size[1])
        # The proportional size whose sides are both at least those asked for.
        request = {"width": width}
        if self._picture.size(**request)[1] < height:
            request = {"height": height}
        self._request = request
        self._size = self._picture.size(**request)
        return self.mode, (0, 0) + self.size

    def load(self, dpi=None):
        if dpi is not None and not self._drawn:
            self._request = {"dpi": dpi}
            self._size = self._picture.size(**self._request)
        if not self._drawn:
            # A size asked for bounds the embedded pictures; the picture's own
            # is drawn with them at their best, as pixwright convert draws it.
            width, height = self._picture.size(**self._request) if self._request else (0, 0)
            with owpg.open(self._bytes, max_width=width, max_height=height) as picture:
                pixels = picture.render(**self._request)
                warnings = picture.warnings
            if warnings:
                self.info["wpg_warning"] = "\n".join(warnings)
            self._size = (pixels.width, pixels.height)
            self.im = Image.core.new(self.mode, self.size)
            self.frombytes(pixels.data)
            self.tile = []
            self._drawn = True
        return Image.Image.load(self)


Image.register_open(FORMAT, WpgImageFile, _accept)
Image.register_extensions(FORMAT, [".wpg"])
Image.register_mime(FORMAT, MIME_TYPE)

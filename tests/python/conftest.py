# SPDX-License-Identifier: MIT
import os
import pathlib
import struct
import zlib

import pytest


@pytest.fixture(scope="session")
def examples():
    return pathlib.Path(os.environ["OWPG_SOURCE_DIR"]) / "examples"


@pytest.fixture(scope="session")
def v2_example(examples):
    return examples / "shapes-v2.wpg"


def _wpg2_record(cls, kind, data):
    # Lengths as the format writes them: one byte, or 0xFF and a word or two.
    size = len(data)
    if size < 0xFF:
        length = bytes([size])
    elif size < 0x8000:
        length = b"\xff" + struct.pack("<H", size)
    else:
        length = b"\xff" + struct.pack("<HH", 0x8000 | size >> 16, size & 0xFFFF)
    return bytes([cls, kind, 0]) + length + data


def _png(side, grey):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))
    rows = (b"\x00" + bytes([grey]) * (3 * side)) * side
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


@pytest.fixture(scope="session")
def embedded_png_picture():
    """A one-inch version-2 picture that is one embedded 3000 x 3000 grey PNG."""
    prefix = b"\xffWPC" + struct.pack("<IBBBBHH", 16, 1, 0x16, 2, 0, 0, 0)
    start = struct.pack("<HHB4h", 1200, 1200, 0, 0, 0, 1200, 1200)
    capsule = struct.pack("<H4hHB7x", 0, 0, 0, 1200, 1200, 1, 99)
    image = struct.pack("<H", 0) + _png(3000, 0x40)
    return (prefix + _wpg2_record(0x0F, 1, start) + _wpg2_record(4, 33, capsule) +
            _wpg2_record(4, 18, image) + _wpg2_record(0x10, 2, b""))

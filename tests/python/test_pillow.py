# SPDX-License-Identifier: MIT
"""WPG in Pillow through owpg.pillow."""

import io
import os
import subprocess
import sys

import pytest
from PIL import Image

import owpg
import owpg.pillow  # noqa: F401 - registers the format


@pytest.mark.parametrize("name", ["shapes-v1.wpg", "shapes-v2.wpg"])
def test_open_gives_the_library_size_and_pixels(examples, name):
    path = examples / name
    with owpg.open(path) as picture:
        expected = picture.render()
    with Image.open(path) as image:
        assert image.format == "WPG"
        assert image.get_format_mimetype() == "application/x-wpg"
        assert image.mode == "RGBA"
        assert image.size == (expected.width, expected.height)
        assert image.tobytes() == expected.data


def test_open_from_a_stream_by_content(v2_example):
    # No name to go by: Pillow finds the format from the first bytes.
    with Image.open(io.BytesIO(v2_example.read_bytes())) as image:
        assert image.format == "WPG"
        image.load()
        assert image.getpixel((image.width // 2, image.height // 2))[3] == 255


def test_thumbnail_draws_at_the_draft_size(v2_example):
    with owpg.open(v2_example) as picture:
        own = picture.size()
    with Image.open(v2_example) as image:
        mode, box = image.draft(None, (100, 100))
        # At least what was asked for on both sides, in proportion.
        assert image.size[0] >= 100 and image.size[1] >= 100
        assert min(image.size) == 100
        assert box == (0, 0) + image.size
        image.load()
        assert image.size == box[2:]
    with Image.open(v2_example) as image:
        image.thumbnail((64, 64))
        assert max(image.size) == 64
        assert image.size[1] == round(64 * own[1] / own[0])


def test_load_at_a_resolution(v2_example):
    with owpg.open(v2_example) as picture:
        expected = picture.size(dpi=200)
    with Image.open(v2_example) as image:
        image.load(dpi=200)
        assert image.size == expected
        assert image.tobytes()[3::4].count(255) > 0


def test_other_formats_still_open(tmp_path):
    png = tmp_path / "red.png"
    Image.new("RGB", (3, 2), "red").save(png)
    with Image.open(png) as image:
        assert image.format == "PNG" and image.size == (3, 2)


def test_damaged_picture_raises_the_library_error(tmp_path, v2_example):
    damaged = tmp_path / "DAMAGED.WPG"
    damaged.write_bytes(v2_example.read_bytes()[:40])
    with pytest.raises(owpg.DamagedError, match="damaged"):
        Image.open(damaged)


def test_import_registers_in_a_fresh_process(v2_example):
    code = ("import sys, owpg.pillow; from PIL import Image; im = Image.open(sys.argv[1]); "
            "im.load(); print(im.format, *im.size)")
    out = subprocess.run([sys.executable, "-c", code, str(v2_example)], check=True,
                         capture_output=True, text=True, env=os.environ).stdout.split()
    with owpg.open(v2_example) as picture:
        assert out == ["WPG", *map(str, picture.size())]


# A thumbnail decodes embedded pictures for its size: a 3000 x 3000 PNG is
# decoded reduced and drawn, with no warning; at the picture's own size it
# is drawn whole.
def test_thumbnail_decodes_embedded_pictures_for_its_size(embedded_png_picture):
    with Image.open(io.BytesIO(embedded_png_picture)) as thumb:
        thumb.thumbnail((48, 48))  # smaller than its own 96 px, so it is drawn
        assert "wpg_warning" not in thumb.info
        assert thumb.getpixel((thumb.width // 2, thumb.height // 2)) == (0x40, 0x40, 0x40, 255)
    with Image.open(io.BytesIO(embedded_png_picture)) as own:
        own.load()
        assert "wpg_warning" not in own.info
        assert own.getpixel((48, 48)) == (0x40, 0x40, 0x40, 255)

# SPDX-License-Identifier: MIT
"""The owpg package over the build tree's C API."""

import os
import subprocess
import sys

import pytest

import owpg


def pixel(pixels, x, y):
    at = (y * pixels.width + x) * 4
    return tuple(pixels.data[at:at + 4])


def test_opens_from_path_and_from_bytes_alike(v2_example):
    with owpg.open(v2_example) as by_path, owpg.open(v2_example.read_bytes()) as by_bytes:
        assert by_path.info == by_bytes.info
        assert by_path.info.major_version == 2
        assert by_path.render(width=120).data == by_bytes.render(width=120).data
        with owpg.open(str(v2_example)) as by_name, \
                owpg.open(bytearray(v2_example.read_bytes())) as by_array:
            assert by_name.size() == by_array.size() == by_path.size()


@pytest.mark.parametrize("name,major", [("shapes-v1.wpg", 1), ("shapes-v2.wpg", 2)])
def test_info_and_own_size(examples, name, major):
    with owpg.open(examples / name) as picture:
        info = picture.info
        assert info.major_version == major
        assert info.width_inches > 0 and info.height_inches > 0
        assert picture.size() == (info.width_pixels, info.height_pixels)
        pixels = picture.render()
        assert (pixels.width, pixels.height) == (info.width_pixels, info.height_pixels)
        assert len(pixels.data) == pixels.width * pixels.height * 4


@pytest.mark.parametrize("request_", [{"width": 200}, {"height": 50}, {"width": 90, "height": 40},
                                      {"dpi": 150}, {"dpi": 30}])
def test_render_takes_the_library_sizes(v2_example, request_):
    with owpg.open(v2_example) as picture:
        expected = picture.size(**request_)
        pixels = picture.render(**request_)
        assert (pixels.width, pixels.height) == expected
        assert len(pixels.data) == expected[0] * expected[1] * 4
        for side in ("width", "height"):
            if side in request_:
                assert expected[side == "height"] == request_[side]


# Places of the example whose colours tell the channels apart: a swap of any
# two channels breaks one of them.
@pytest.mark.parametrize("where,what,colour_test", [
    ((0.25, 0.42), "the red roof", lambda r, g, b: r > 150 and r > 2 * g and r > 2 * b),
    ((0.55, 0.30), "the blue sky", lambda r, g, b: b > r and b > g),
    ((0.82, 0.17), "the orange sun", lambda r, g, b: r > g > b),
])
def test_pixels_are_straight_rgba(v2_example, where, what, colour_test):
    with owpg.open(v2_example) as picture:
        pixels = picture.render(width=400)
        r, g, b, a = pixel(pixels, int(where[0] * pixels.width), int(where[1] * pixels.height))
        assert a == 255, what
        assert colour_test(r, g, b), f"{what}: {(r, g, b)}"


def test_background_is_the_straight_pixels_composited_over_it(v2_example):
    with owpg.open(v2_example) as picture:
        clear = picture.render(width=100)
        filled = picture.render(width=100, background=0xFF00FF00)
    translucent = 0
    for i in range(0, len(clear.data), 4):
        r, g, b, a = clear.data[i:i + 4]
        over = (r * a / 255, g * a / 255 + 255 * (1 - a / 255), b * a / 255)
        assert filled.data[i + 3] == 255
        assert all(abs(f - o) <= 2 for f, o in zip(filled.data[i:i + 3], over)), (i // 4, over)
        translucent += a < 255
    assert translucent > 0, "the example's edges are antialiased"


def test_documents_keep_vectors(v2_example):
    with owpg.open(v2_example) as picture:
        svg = picture.svg(width=200)
        assert b"<svg" in svg[:400] and b"<path" in svg
        assert b'width="200' in svg[:1000]
        pdf = picture.pdf()
        assert pdf.startswith(b"%PDF-") and pdf.rstrip().endswith(b"%%EOF")


def test_errors_carry_the_library_status_and_text(tmp_path, v2_example):
    cases = [
        (b"", owpg.DamagedError, ValueError),
        (b"GIF89a" + bytes(100), owpg.NotWpgError, ValueError),
        (v2_example.read_bytes()[:40], owpg.DamagedError, ValueError),
        (tmp_path / "missing.wpg", owpg.UnreadableError, OSError),
    ]
    for source, error, builtin in cases:
        with pytest.raises(error) as caught:
            owpg.open(source)
        assert isinstance(caught.value, builtin)
        assert isinstance(caught.value, owpg.Error)
        assert caught.value.status in (1, 2, 3)
        assert str(caught.value), "the library's text"
    with pytest.raises(owpg.UnreadableError, match="missing.wpg"):
        owpg.open(tmp_path / "missing.wpg")


def test_render_limits_and_closed_pictures(v2_example):
    picture = owpg.open(v2_example)
    with pytest.raises(owpg.TooLargeError):
        picture.render(width=100000, height=100000)
    with pytest.raises(owpg.LimitError):
        picture.render(width=2000, max_work=1)
    picture.close()
    picture.close()
    with pytest.raises(ValueError):
        picture.info


def test_is_wpg(v2_example):
    head = v2_example.read_bytes()[:16]
    assert owpg.is_wpg(head)
    assert not owpg.is_wpg(b"\x89PNG\r\n\x1a\n" + bytes(8))
    assert owpg.version().count(".") == 2


def test_changes_no_global_state(v2_example):
    code = ("import locale, os, signal; before = (locale.setlocale(locale.LC_ALL), dict(os.environ), "
            "os.getcwd(), signal.getsignal(signal.SIGINT)); import owpg; "
            "owpg.open(os.environ['PICTURE']).render(width=50); "
            "after = (locale.setlocale(locale.LC_ALL), dict(os.environ), os.getcwd(), "
            "signal.getsignal(signal.SIGINT)); assert before == after, (before, after)")
    env = dict(os.environ, PICTURE=str(v2_example))
    subprocess.run([sys.executable, "-c", code], env=env, check=True)


# A request to the package beside the same request to pixwright: one sizing
# rule and one renderer behind both. (pixwright --dpi opens the picture at
# that resolution.)
@pytest.mark.parametrize("open_dpi,request_,flags", [
    (0, {}, []),
    (0, {"width": 200}, ["--width", "200"]),
    (150, {}, ["--dpi", "150"]),
    (0, {"page": True}, ["--page"]),
    (300, {"page": True}, ["--page", "--dpi", "300"]),
    (0, {"width": 300, "height": 100, "fit": "inside"}, ["--width", "300", "--height", "100"]),
    (0, {"width": 300, "height": 100}, ["--width", "300", "--height", "100", "--stretch"]),
    (0, {"zoom": 0.5}, ["--zoom", "0.5"]),
])
def test_sizes_and_pixels_agree_with_pixwright(tmp_path, examples, open_dpi, request_, flags):
    from PIL import Image

    for name in ("shapes-v1.wpg", "shapes-v2.wpg"):
        png = tmp_path / (name + ".png")
        subprocess.run([os.environ["OWPG_PIXWRIGHT"], "convert", "--quiet", *flags,
                        str(examples / name), str(png)], check=True)
        with owpg.open(examples / name, dpi=open_dpi) as picture:
            pixels = picture.render(**request_)
        with Image.open(png) as written:
            assert written.size == (pixels.width, pixels.height), name
            expected = written.convert("RGBA").tobytes()
        worst = max(abs(a - b) for a, b in zip(expected, pixels.data))
        assert worst <= 1, f"{name}: a channel differs by {worst}"


def test_page_and_drawing_differ_where_the_picture_does(v2_example):
    with owpg.open(v2_example) as picture:
        info = picture.info
        assert picture.size(page=True) == (round(info.width_inches * 96),
                                           round(info.height_inches * 96))
        assert picture.size() == (info.width_pixels, info.height_pixels)
        assert picture.size(dpi=192, page=True) == (round(info.width_inches * 192),
                                                    round(info.height_inches * 192))
    with owpg.open(v2_example, dpi=192) as sharper:
        assert sharper.size(page=True) == (round(info.width_inches * 192),
                                           round(info.height_inches * 192))
    with pytest.raises(ValueError):
        owpg.open(v2_example).size(width=10, fit="cover")


# The largest size a picture is drawn at bounds what its embedded pictures
# are decoded for: a 3000 x 3000 PNG is decoded reduced for a 128 px
# thumbnail's picture, whole for 2048 px or any size, and drawn in each.
@pytest.mark.parametrize("largest,left_out", [((128, 128), False), ((2048, 2048), False),
                                              ((0, 0), False)])
def test_embedded_pictures_are_decoded_for_the_largest_size(embedded_png_picture, largest,
                                                            left_out):
    with owpg.open(embedded_png_picture, max_width=largest[0], max_height=largest[1]) as picture:
        assert any("3000 x 3000 pixels was left out" in w for w in picture.warnings) == left_out
        drawn = pixel(picture.render(width=64, height=64), 32, 32)
        assert drawn == ((0, 0, 0, 0) if left_out else (0x40, 0x40, 0x40, 255))

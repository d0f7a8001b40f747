"""The lines of many scripts (tests/support/ScriptLines.h) in one greeting's web page in headless
Chromium, one a tick: each line's ink on the canvas lies where the Linux player's drawing of the
same line from the same carried faces has it (most ink pixels within a pixel of the other's, the
ink's bounds within two pixels), so a line in the wrong order, without its joining, in boxes or
without its emoji fails, named. The page's band of each line is kept as web-<line>.png."""
import argparse
import os
import pathlib
import struct
import sys
import time
import zlib

from devtools import Chromium, add_greeting_arguments, make_greeting

BAND = (0, 228, 375, 56)  # the screen below the bear, as make_web_greeting writes it
SCREEN_MIDDLE = (158, 128)
TIMER_MS = 1500
LIKENESS = 0.9
BOUNDS = 2
HEART_RED = ("(function () { var d = document.getElementById('canvas').getContext('2d')"
             ".getImageData(8, 16, 300, 225).data, n = 0;"
             " for (var i = 0; i < d.length; i += 4) if (d[i+3] == 255 && d[i] >= 190 && d[i+1] <= 90"
             " && d[i+2] >= 50 && d[i+2] <= 140) ++n; return n; })()")
BAND_PIXELS = ("Array.from(document.getElementById('canvas').getContext('2d')"
               f".getImageData({BAND[0]}, {BAND[1]}, {BAND[2]}, {BAND[3]}).data)")


def key_colour(r, g, b):
    """The skin's magenta beyond the window's outline."""
    return r >= 0xEF and g <= 0x10 and b >= 0xEF


def ink_of(rgb, skin, step):
    """The pixels (x, y) of the band where `rgb` (`step` bytes a pixel) differs from the skin by
    more than a quarter of a channel's range, those beyond the outline left out."""
    width, height = BAND[2], BAND[3]
    ink = set()
    for y in range(height):
        for x in range(width):
            s = (y * width + x) * 3
            if key_colour(skin[s], skin[s + 1], skin[s + 2]):
                continue
            p = (y * width + x) * step
            if max(abs(rgb[p] - skin[s]), abs(rgb[p + 1] - skin[s + 1]), abs(rgb[p + 2] - skin[s + 2])) > 64:
                ink.add((x, y))
    return frozenset(ink)


def likeness(a, b):
    """The smaller of the shares of each one's ink within a pixel of the other's."""
    if not a or not b:
        return 0.0

    def share(one, other):
        near = sum(1 for (x, y) in one
                   if any((x + dx, y + dy) in other for dx in (-1, 0, 1) for dy in (-1, 0, 1)))
        return near / len(one)
    return min(share(a, b), share(b, a))


def bounds(ink):
    xs = [x for x, _ in ink]
    ys = [y for _, y in ink]
    return (min(xs), min(ys), max(xs), max(ys)) if ink else (0, 0, -1, -1)


def write_png(path, rgba):
    """The band's RGBA pixels as a PNG."""
    width, height = BAND[2], BAND[3]
    rows = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def run(args):
    work = make_greeting(args, script_lines=True)
    lines = pathlib.Path(work, "lines")
    names = lines.joinpath("names.txt").read_text().split()
    skin = lines.joinpath("skin.rgb").read_bytes()
    expected = [ink_of(lines.joinpath(f"{n + 1}.rgb").read_bytes(), skin, 3) for n in range(len(names))]
    os.makedirs(args.pictures, exist_ok=True)
    page = pathlib.Path(work, "greeting", "kimbo.html")

    shots = {}  # each distinct ink the band showed, with its pixels
    with Chromium(args.chromium) as browser:
        browser.call("Page.navigate", url=page.as_uri())
        browser.wait_for("document.getElementById('tv').className == 'waiting'", "the invitation")
        left, top = browser.evaluate(
            "(function () { var r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top]; })()")
        browser.click(left + SCREEN_MIDDLE[0], top + SCREEN_MIDDLE[1])
        browser.wait_for("!!Module.kimboAudioContext", "the greeting to open")
        # The band read a few times a tick until the hug, after the last line.
        deadline = time.monotonic() + (len(names) + 4) * TIMER_MS / 1000
        hugged = False
        while time.monotonic() < deadline and not hugged:
            pixels = browser.evaluate(BAND_PIXELS)
            ink = ink_of(pixels, skin, 4)
            shots.setdefault(ink, pixels)
            hugged = browser.evaluate(HEART_RED) > 200
            time.sleep(TIMER_MS / 1000 / 5)
        errors = browser.errors

    failures = [] if hugged else ["no hug after the lines"]
    for name, want in zip(names, expected):
        best, ink, pixels = max(((likeness(ink, want), ink, pixels) for ink, pixels in shots.items()),
                                key=lambda shot: shot[0])
        write_png(os.path.join(args.pictures, f"web-{name}.png"), pixels)
        box, want_box = bounds(ink), bounds(want)
        close = all(abs(a - b) <= BOUNDS for a, b in zip(box, want_box))
        ok = best > LIKENESS and close
        print(("ok    " if ok else "FAIL  ") + f"{name}: ink {best:.3f} like the Linux player's, "
              f"bounds {box} on the page, {want_box} in the Linux player")
        if not ok:
            failures.append(name)
    if errors:
        failures.append(f"errors in the console {errors}")
    print(f"{len(shots)} distinct bands read; failed: {failures}" if failures else f"{len(shots)} distinct bands read")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    add_greeting_arguments(parser)
    parser.add_argument("--pictures", required=True, help="where the lines' pictures go")
    sys.exit(run(parser.parse_args()))


if __name__ == "__main__":
    main()

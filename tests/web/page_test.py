"""The greeting's web page in headless Chromium: a greeting made by the maker's folder code,
opened from file://, clicked open, played through its lines, its hug and a pause, and ended by
the knob; the PCM the page played is compared with the song's plain decode."""
import argparse
import base64
import os
import pathlib
import struct
import sys
import time
import zlib

from devtools import Chromium, add_greeting_arguments, make_greeting
from sound_capture import CAPTURE, block_is_silent, blocks, compare_with_song

# Places on the TV in design pixels (the page shows the player at its design size).
SPEAKER = (330, 89)
KNOB = (329, 177)
SCREEN_MIDDLE = (158, 128)
SPRITES = (8, 16, 300, 225)
LINE_AREA = (32, 232, 270, 40)
TIMER_MS = 1500

def counts_js(area, test):
    x, y, w, h = area
    return (f"(function () {{ var d = document.getElementById('canvas').getContext('2d')"
            f".getImageData({x}, {y}, {w}, {h}).data, n = 0;"
            f" for (var i = 0; i < d.length; i += 4) {{ var r = d[i], g = d[i+1], b = d[i+2], a = d[i+3];"
            f" if ({test}) ++n; }} return n; }})()")


# White text on the TV's screen, and the red of the heart that only the hug sheet has.
WHITE_TEXT = counts_js(LINE_AREA, "a == 255 && r >= 245 && g >= 245 && b >= 245")
HEART_RED = counts_js(SPRITES, "a == 255 && r >= 190 && g <= 90 && b >= 50 && b <= 140")
# The hint's pale yellow box about the knob, and the dark text on it.
HINT_AREA = (250, 150, 125, 134)
HINT_YELLOW = counts_js(HINT_AREA, "a == 255 && r == 255 && g == 255 && b == 225")
HINT_INK = counts_js(HINT_AREA, "a == 255 && r < 90 && g < 90 && b < 90")


def pixel(browser, x, y):
    """The colour of one page pixel on the screen, read from a screenshot of it."""
    data = base64.b64decode(browser.call("Page.captureScreenshot", format="png", clip={
        "x": x, "y": y, "width": 1, "height": 1, "scale": 1})["data"])
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks[kind] = chunks.get(kind, b"") + data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (width, height, depth) == (1, 1, 8), "a one-pixel picture of 8-bit channels"
    row = zlib.decompress(chunks[b"IDAT"])
    # With nothing before it, every filter leaves the one pixel as it is.
    return tuple(row[1:4])


class PageTest:
    def __init__(self, browser, pictures):
        self.browser = browser
        self.pictures = pictures
        self.failures = []

    def check(self, condition, what):
        print(("ok    " if condition else "FAIL  ") + what)
        if not condition:
            self.failures.append(what)

    def shot(self, name):
        path = os.path.join(self.pictures, name)
        self.browser.screenshot(path)
        print(f"      picture: {path}")

    def canvas_origin(self):
        return self.browser.evaluate(
            "(function () { var r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top]; })()")

    def click_tv(self, place):
        left, top = self.canvas_origin()
        self.browser.click(left + place[0], top + place[1])

    def blocks(self):
        return blocks(self.browser)

    def block_is_silent(self, index):
        return block_is_silent(self.browser, index)


def run(args):
    work = make_greeting(args)
    page = pathlib.Path(work, "greeting", "kimbo.html")
    song = pathlib.Path(work, "tone.pcm").read_bytes()
    os.makedirs(args.pictures, exist_ok=True)
    print(f"page: {page} ({page.stat().st_size} bytes)")

    with Chromium(args.chromium) as browser:
        test = PageTest(browser, args.pictures)
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=CAPTURE)
        browser.call("Page.navigate", url=page.as_uri())

        # Before the click: the TV, inviting; its corners see-through; no sound.
        browser.wait_for("document.getElementById('tv').className == 'waiting'", "the invitation")
        test.shot("web-before-click.png")
        test.check(browser.evaluate("document.title") == "Loving Kimbo Bear", "the page's title")
        test.check(browser.evaluate("getComputedStyle(document.querySelector('#note span')).display != 'none'"
                                    " && document.querySelector('#note span').textContent == 'Click to open'"),
                   "the invitation shows")
        corner = browser.evaluate("Array.from(document.getElementById('canvas').getContext('2d')"
                                  ".getImageData(0, 0, 1, 1).data)")
        middle = browser.evaluate("Array.from(document.getElementById('canvas').getContext('2d')"
                                  ".getImageData(187, 142, 1, 1).data)")
        test.check(corner[3] == 0 and middle[3] == 255, f"corner transparent {corner}, TV opaque {middle}")
        left, top = test.canvas_origin()
        background = pixel(browser, 2, 2)
        test.check(pixel(browser, int(left), int(top)) == background,
                   f"the page's background {background} shows at the TV's cut corner")
        test.check(browser.evaluate("!Module.kimboAudioContext"
                                    " && kimboCapture.contexts.every(function (c) { return c.state != 'running'; })"),
                   "no audio context runs before the click")
        test.check(browser.evaluate(WHITE_TEXT) == 0, "no line before the click")

        # The click opens the greeting: the sound runs, the first line comes one tick later.
        test.click_tv(SCREEN_MIDDLE)
        browser.wait_for("!!Module.kimboAudioContext", "the greeting to open")
        started = time.monotonic()
        test.check(browser.evaluate(WHITE_TEXT) == 0, "no line as the greeting opens")
        browser.wait_for("Module.kimboAudioContext.state == 'running'", "the audio context to run")
        test.check(True, "the audio context runs after the click")
        browser.wait_for(f"{WHITE_TEXT} > 40", "the first line")
        waited = time.monotonic() - started
        test.check(waited >= TIMER_MS / 1000 * 0.8, f"the first line came after one tick ({waited:.2f} s)")
        test.shot("web-first-line.png")

        # The hug, after the last line.
        browser.wait_for(f"{HEART_RED} > 200", "the hug", 20)
        test.check(True, "the bear hugs after the lines")
        test.shot("web-hug.png")

        # The speaker pauses the song, and a second click resumes it.
        browser.wait_until(lambda: test.blocks() >= 4, "four blocks of sound", 20)
        test.click_tv(SPEAKER)
        browser.wait_until(lambda: test.block_is_silent(test.blocks() - 1), "a silent block (paused)", 20)
        silent_from = test.blocks()
        browser.wait_until(lambda: test.blocks() >= silent_from + 2, "two more blocks while paused", 20)
        test.check(all(test.block_is_silent(i) for i in range(silent_from - 1, test.blocks())),
                   "silence while paused")
        test.click_tv(SPEAKER)
        browser.wait_until(lambda: not test.block_is_silent(test.blocks() - 1), "the song to resume", 20)
        resumed = test.blocks()
        browser.wait_until(lambda: test.blocks() >= resumed + 2, "two blocks after the resume", 20)

        # The pointer resting on the knob shows its hint, drawn from the program's own face
        # (the page has no other).
        left, top = test.canvas_origin()
        browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=left + KNOB[0], y=top + KNOB[1])
        browser.wait_for(f"{HINT_YELLOW} > 200", "the knob's hint")
        test.check(browser.evaluate(HINT_INK) > 20, "the hint's text is drawn on its box")
        test.shot("web-hint.png")

        # The knob ends the greeting: the music stops and the page says goodbye.
        test.click_tv(KNOB)
        browser.wait_for("document.getElementById('tv').className == 'ended'", "the goodbye")
        browser.wait_for("kimboCapture.contexts.every(function (c) { return c.state == 'closed'; })",
                         "the sound to stop")
        test.check(True, "the knob stops the music into the goodbye")
        test.shot("web-goodbye.png")

        # The PCM the page played: the song's decode, in order, the silences apart.
        n, worst = compare_with_song(browser, song)
        test.check(n > 44100 * 3 and worst <= 1,
                   f"{n} frames played equal the song within 1 LSB (worst {worst})")
        test.check(not any("ScriptProcessorNode" in w for w in browser.warnings),
                   f"no deprecated sound output warned of {browser.warnings}")
        test.check(not browser.errors, f"no error in the console {browser.errors}")
    return 1 if test.failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    add_greeting_arguments(parser)
    parser.add_argument("--pictures", required=True, help="where the screenshots go")
    sys.exit(run(parser.parse_args()))


if __name__ == "__main__":
    main()

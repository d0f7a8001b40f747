"""The greeting's page on a phone: 360 x 740 page pixels at 3 device pixels each, touch only. The
page opened is the one Pack writes beside the archives (<folder>.html). Its canvas is backed at
the device's resolution, the TV fits the screen upright and sideways, a tap opens the greeting,
the first line is as sharp as on a desktop of double density, a tap on the speaker pauses the
song, and the sound is the song's decode, played without the deprecated ScriptProcessorNode."""
import argparse
import os
import pathlib
import sys
import time

from devtools import Chromium, add_greeting_arguments, make_greeting
from sound_capture import CAPTURE, block_is_silent, blocks, compare_with_song

PHONE = (360, 740)
SCREEN_MIDDLE = (158, 128)  # design pixels
SPEAKER = (330, 89)
LINE_AREA = (32, 232, 270, 40)


def canvas_box(browser):
    return browser.evaluate(
        "(function () { var c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
        " return { left: r.left, top: r.top, width: r.width, height: r.height, backed: c.width,"
        " high: c.height, ratio: devicePixelRatio, pageWidth: document.documentElement.clientWidth,"
        " pageHeight: document.documentElement.clientHeight }; })()")


def white_text(scale):
    x, y, w, h = (v * scale for v in LINE_AREA)
    return (f"(function () {{ var d = document.getElementById('canvas').getContext('2d')"
            f".getImageData({x}, {y}, {w}, {h}).data, n = 0;"
            f" for (var i = 0; i < d.length; i += 4) if (d[i+3] == 255 && d[i] >= 245 && d[i+1] >= 245"
            f" && d[i+2] >= 245) ++n; return n; }})()")


def sharpness(browser, scale):
    """How steep the first line's edges are in the canvas's own pixels: the sum of squared
    brightness steps between neighbours over the sum of the steps, so a step of the full
    contrast in one pixel counts whole, one spread over three pixels a third."""
    x, y, w, h = (v * scale for v in LINE_AREA)
    return browser.evaluate(
        f"(function () {{ var d = document.getElementById('canvas').getContext('2d')"
        f".getImageData({x}, {y}, {w}, {h}).data, w = {w}, h = {h}, sq = 0, sum = 0;"
        f" function l(i) {{ return 0.299 * d[i] + 0.587 * d[i+1] + 0.114 * d[i+2]; }}"
        f" for (var r = 0; r < h - 1; ++r) for (var c = 0; c < w - 1; ++c) {{"
        f"  var i = (r * w + c) * 4, a = l(i), s = [Math.abs(l(i + 4) - a), Math.abs(l(i + w * 4) - a)];"
        f"  for (var k = 0; k < 2; ++k) {{ sq += s[k] * s[k]; sum += s[k]; }} }}"
        f" return sum ? sq / sum : 0; }})()")


def tap(browser, x, y):
    browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


class PhoneTest:
    def __init__(self, pictures):
        self.pictures = pictures
        self.failures = []

    def check(self, condition, what):
        print(("ok    " if condition else "FAIL  ") + what)
        if not condition:
            self.failures.append(what)

    def shot(self, browser, name):
        path = os.path.join(self.pictures, name)
        browser.screenshot(path)
        print(f"      picture: {path}")

    def fits(self, browser, what):
        box = canvas_box(browser)
        inside = (box["left"] >= 0 and box["top"] >= 0 and box["left"] + box["width"] <= box["pageWidth"]
                  and box["top"] + box["height"] <= box["pageHeight"])
        self.check(inside, f"the TV lies inside the page {what} ({box})")
        self.check(box["backed"] >= box["width"] * box["ratio"] and box["high"] >= box["height"] * box["ratio"],
                   f"the canvas is backed at the device's resolution {what}"
                   f" ({box['backed']} x {box['high']} for {box['width']:.0f} x {box['height']:.0f} at {box['ratio']})")
        return box


def desktop_sharpness(args, page):
    """The first line's sharpness on a desktop of double density (the page at 2 device pixels
    per pixel, a mouse)."""
    with Chromium(args.chromium) as browser:
        browser.call("Emulation.setDeviceMetricsOverride", width=800, height=600, deviceScaleFactor=2,
                     mobile=False)
        browser.call("Page.navigate", url=page.as_uri())
        browser.wait_for("document.getElementById('tv').className == 'waiting'", "the invitation")
        box = canvas_box(browser)
        browser.click(box["left"] + SCREEN_MIDDLE[0], box["top"] + SCREEN_MIDDLE[1])
        browser.wait_for(f"{white_text(2)} > 100", "the first line at double density")
        time.sleep(0.2)
        return box["backed"], sharpness(browser, 2)


def run(args):
    work = make_greeting(args)
    page = pathlib.Path(work, "greeting.html")
    song = pathlib.Path(work, "tone.pcm").read_bytes()
    os.makedirs(args.pictures, exist_ok=True)
    test = PhoneTest(args.pictures)
    test.check(page.is_file(), f"the page beside the folder: {page}")

    backed2, sharp2 = desktop_sharpness(args, page)
    test.check(backed2 == 750, f"at double density the canvas is drawn at twice the size ({backed2})")

    with Chromium(args.chromium) as browser:
        browser.call("Emulation.setDeviceMetricsOverride", width=PHONE[0], height=PHONE[1],
                     deviceScaleFactor=3, mobile=True, screenOrientation={"type": "portraitPrimary", "angle": 0})
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=CAPTURE)
        browser.call("Page.navigate", url=page.as_uri())
        browser.wait_for("document.getElementById('tv').className == 'waiting'", "the invitation")
        test.check(browser.evaluate("document.querySelector('#note span').textContent") == "Tap to open",
                   "the invitation asks for a tap")
        box = test.fits(browser, "upright")
        test.check(box["backed"] == 375 * 3, f"the TV is drawn at 3 device pixels per pixel ({box['backed']})")
        test.shot(browser, "phone-portrait-invitation.png")

        # A tap opens the greeting; its first line comes one tick later.
        fit = box["width"] / 375
        tap(browser, box["left"] + SCREEN_MIDDLE[0] * fit, box["top"] + SCREEN_MIDDLE[1] * fit)
        browser.wait_for("!!Module.kimboAudioContext && Module.kimboAudioContext.state == 'running'",
                         "a tap to open the greeting and its sound to run")
        test.check(True, "a tap opens the greeting")
        browser.wait_for(f"{white_text(3)} > 200", "the first line")
        time.sleep(0.2)
        sharp3 = sharpness(browser, 3)
        test.check(sharp3 >= 0.85 * sharp2,
                   f"the first line is as sharp as at double density ({sharp3:.1f} against {sharp2:.1f})")
        test.shot(browser, "phone-portrait-first-line.png")

        # Sideways: the TV still fits, drawn at the same density.
        browser.call("Emulation.setDeviceMetricsOverride", width=PHONE[1], height=PHONE[0],
                     deviceScaleFactor=3, mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})
        browser.wait_until(lambda: canvas_box(browser)["pageWidth"] == PHONE[1], "the page to turn", 10)
        time.sleep(0.3)
        box = test.fits(browser, "sideways")
        test.shot(browser, "phone-landscape.png")

        # A tap on the speaker pauses the song: one pause, not a pause and a resume.
        browser.wait_until(lambda: blocks(browser) >= 8, "eight blocks of sound", 20)
        fit = box["width"] / 375
        tap(browser, box["left"] + SPEAKER[0] * fit, box["top"] + SPEAKER[1] * fit)
        browser.wait_until(lambda: block_is_silent(browser, blocks(browser) - 1), "a silent block (paused)", 20)
        paused_at = blocks(browser)
        browser.wait_until(lambda: blocks(browser) >= paused_at + 3, "three more blocks while paused", 20)
        test.check(all(block_is_silent(browser, i) for i in range(paused_at - 1, blocks(browser))),
                   "a tap on the speaker pauses the song")

        n, worst = compare_with_song(browser, song)
        test.check(n > 44100 * 2 and worst <= 1,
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

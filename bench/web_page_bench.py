"""The greeting's web page: its size without a song (goal: at most 1.2 MB of 1,048,576 bytes, the 2x art
included), with the parts it is made of, and the time from
navigation to its first frame (goals: at most 1 s, and at most twice that of a blank SDL page of
the same build), the median of several loads of each, the two pages loaded in turn."""
import argparse
import os
import pathlib
import re
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Chromium, add_greeting_arguments, make_greeting  # noqa: E402

# Notes the time of the first animation frame at which the canvas's middle is drawn (opaque).
FIRST_FRAME = r"""
(function () {
  function look() {
    var canvas = document.getElementById('canvas');
    if (canvas && canvas.getContext('2d').getImageData(187, 142, 1, 1).data[3] == 255) {
      window.firstFrame = performance.now();
      return;
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();
"""

SIZE_GOAL = 1.2 * 1024 * 1024
TIME_GOAL_MS = 1000
RATIO_GOAL = 2.0


def page_parts(page):
    """The page template's parts: the packed program's two files (the text of their pieces, in bytes
    of UTF-8) and the rest."""
    parts = {"packed WebAssembly": 0, "packed script": 0}
    pieces = r'<script type="text/x-kimbo-bytes">(.*?)</script><script>kimboPlayer\.(wasm|script)\(\)'
    for piece, call in re.findall(pieces, page, re.DOTALL):
        parts["packed WebAssembly" if call == "wasm" else "packed script"] += len(piece.encode())
    parts["the rest"] = len(page.encode()) - sum(parts.values())
    return parts.items()


def first_frame_ms(browser, url):
    browser.call("Page.navigate", url=url)
    return browser.wait_for("window.firstFrame", f"the first frame of {url}", 60)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    add_greeting_arguments(parser)
    parser.add_argument("--blank", required=True, help="the blank SDL page of the same build")
    parser.add_argument("--loads", type=int, default=9)
    args = parser.parse_args()

    work = make_greeting(args, with_song=False)
    page = pathlib.Path(work, "greeting", "kimbo.html")
    template = pathlib.Path(args.maker_folder, "kimbo-page.html")
    size = page.stat().st_size
    print(f"page template:          {template.stat().st_size:>10,} bytes")
    for name, length in page_parts(template.read_text(encoding="utf-8")):
        print(f"  {name:<22}{length:>10,} bytes")
    print(f"greeting page, no song: {size:>10,} bytes (goal {SIZE_GOAL:,.0f}): "
          + ("met" if size <= SIZE_GOAL else "MISSED"))

    kimbo, blank = [], []
    with Chromium(args.chromium) as browser:
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=FIRST_FRAME)
        # One load of each first, uncounted: the browser's own start-up is not the pages'.
        first_frame_ms(browser, page.as_uri())
        first_frame_ms(browser, pathlib.Path(args.blank).resolve().as_uri())
        for _ in range(args.loads):
            kimbo.append(first_frame_ms(browser, page.as_uri()))
            blank.append(first_frame_ms(browser, pathlib.Path(args.blank).resolve().as_uri()))
    k, b = statistics.median(kimbo), statistics.median(blank)
    print(f"first frame, greeting:  {k:8.1f} ms median of {len(kimbo)} ({min(kimbo):.1f} to {max(kimbo):.1f})")
    print(f"first frame, blank SDL: {b:8.1f} ms median of {len(blank)} ({min(blank):.1f} to {max(blank):.1f})")
    print(f"greeting within {TIME_GOAL_MS} ms: " + ("met" if k <= TIME_GOAL_MS else "MISSED"))
    print(f"ratio {k / b:.2f} (goal at most {RATIO_GOAL}): " + ("met" if k <= RATIO_GOAL * b else "MISSED"))


if __name__ == "__main__":
    main()

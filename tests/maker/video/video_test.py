"""The maker's video in headless Chromium: a <video> element loads it, its time advances as it
plays, and a frame drawn to a canvas shows the TV on its backdrop."""
import argparse
import functools
import http.server
import pathlib
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "web"))
from devtools import Chromium  # noqa: E402


class Quiet(http.server.SimpleHTTPRequestHandler):
    """Serves the work folder without a log; the icon the browser asks for is no content."""

    def do_GET(self):
        if self.path == "/favicon.ico":
            self.send_response(204)
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def pixel(browser, x, y):
    return browser.evaluate(
        f"Array.from(document.getElementById('canvas').getContext('2d').getImageData({x}, {y}, 1, 1).data)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--make-video", required=True)
    parser.add_argument("--chromium", required=True)
    args = parser.parse_args()
    failures = []

    def check(condition, what):
        print(("ok: " if condition else "FAILED: ") + what)
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="kimbo-video-") as work:
        subprocess.run([args.make_video, work], check=True)
        # Served from this machine: a frame of a file:// video would taint the canvas.
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Quiet, directory=work))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        page = f"http://127.0.0.1:{server.server_address[1]}/video.html"
        with Chromium(args.chromium) as browser:
            browser.call("Page.navigate", url=page)
            browser.wait_for("document.getElementById('video') != null", "the page")
            check(browser.evaluate(
                "document.createElement('video').canPlayType('video/mp4; codecs=\"avc1.640028, mp4a.40.2\"')")
                  in ("probably", "maybe"), "the browser plays H.264 and AAC in MP4")
            browser.wait_for("document.getElementById('video').readyState >= 2 "
                             "|| document.getElementById('video').error != null", "the video to load")
            check(browser.evaluate("document.getElementById('video').error == null"),
                  "the video loads without an error")
            check(browser.evaluate("document.getElementById('video').videoWidth") == 1080
                  and browser.evaluate("document.getElementById('video').videoHeight") == 1080,
                  "the video is 1080 x 1080")
            browser.evaluate("document.getElementById('video').play().catch(e => window.playError = String(e))")
            browser.wait_for("document.getElementById('video').currentTime > 1.0 || window.playError",
                             "the video's time to advance", 30)
            check(browser.evaluate("window.playError || null") is None, "the video plays")
            check(browser.evaluate("document.getElementById('video').currentTime") > 1.0,
                  "its time advances")
            browser.evaluate("document.getElementById('video').pause()")
            browser.evaluate("document.getElementById('canvas').getContext('2d')"
                             ".drawImage(document.getElementById('video'), 0, 0)")
            backdrop = pixel(browser, 20, 20)
            screen = pixel(browser, 200, 300)
            wood = pixel(browser, 190, 290)
            print(f"backdrop {backdrop}, screen {screen}, wood {wood}")
            check(backdrop[0] > 150 and backdrop[0] > backdrop[2], "the warm backdrop around the TV")
            check(max(screen[:3]) < 110, "the TV's dark screen at its place")
            check(wood[0] > wood[2] + 20 and max(wood[:3]) < 120, "the TV's wooden frame at its place")
            check(not browser.errors, "no errors: " + "; ".join(browser.errors))
        server.shutdown()
    if failures:
        print(f"{len(failures)} failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

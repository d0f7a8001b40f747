"""A headless Chromium driven over its DevTools protocol: start, call, wait, screenshot; and the
greeting folder the web tests and benchmarks open, made by the maker's folder code."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


class Chromium:
    """One headless Chromium with one page, closed with the object (use it in a with block).

    Console errors, uncaught exceptions and error log entries of the page are collected in
    `errors`; console and log warnings (deprecations among them) in `warnings`."""

    def __init__(self, program, width=800, height=600):
        self.profile = tempfile.mkdtemp(prefix="kimbo-chromium-")
        self.process = subprocess.Popen(
            [program, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--no-default-browser-check", "--mute-audio", "--remote-debugging-port=0",
             f"--user-data-dir={self.profile}", f"--window-size={width},{height}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.errors = []
        self.warnings = []
        self._next_id = 0
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        self.wait_until(lambda: os.path.exists(port_file) and open(port_file).read().count("\n") >= 1,
                        "Chromium to open its DevTools port", 30, poll=self._exited)
        port = open(port_file).read().split("\n")[0]
        pages = []

        def page_listed():
            pages[:] = [t for t in json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
                        if t["type"] == "page"]
            return pages
        self.wait_until(page_listed, "Chromium's page", 30)
        self.socket = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=60,
                                                  suppress_origin=True)
        for domain in ("Page", "Runtime", "Log"):
            self.call(f"{domain}.enable")

    def __enter__(self):
        return self

    def __exit__(self, *error):
        self.close()

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _exited(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"Chromium ended with status {self.process.returncode}")

    def _note(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            self.errors.append("console: " + " ".join(str(a.get("value", a.get("description", "")))
                                                      for a in params.get("args", [])))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append("exception: " + details.get("exception", {}).get("description",
                                                                                 details.get("text", "")))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append("log: " + params["entry"]["text"])
        elif method == "Log.entryAdded" and params["entry"]["level"] == "warning":
            self.warnings.append("log: " + params["entry"]["text"])
        elif method == "Runtime.consoleAPICalled" and params.get("type") == "warning":
            self.warnings.append("console: " + " ".join(str(a.get("value", a.get("description", "")))
                                                        for a in params.get("args", [])))

    def call(self, method, **params):
        """Sends one command and returns its result, noting the events that arrive meanwhile."""
        self._next_id += 1
        self.socket.send(json.dumps({"id": self._next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self._next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._note(message)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_until(self, condition, what, seconds, poll=None):
        """Waits until condition() gives a true value, and returns it; fails after `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            if poll:
                poll()
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {seconds} s for {what}")
            time.sleep(0.02)

    def wait_for(self, expression, what, seconds=30):
        """Waits until a JavaScript expression is true; one that throws (the page not there yet)
        counts as false."""
        guarded = f"(function () {{ try {{ return {expression}; }} catch (e) {{ return false; }} }})()"
        return self.wait_until(lambda: self.evaluate(guarded), what, seconds)

    def click(self, x, y):
        """A real click of the left button at page pixels (x, y): the pointer moves there, the
        button is pressed, then released."""
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self, path):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        with open(path, "wb") as out:
            out.write(data)
        return data


def add_greeting_arguments(parser):
    """The arguments that say how to make a greeting and where the browser is."""
    parser.add_argument("--make-greeting", required=True, help="the tests' greeting maker")
    parser.add_argument("--maker-folder", required=True, help="the folder beside the maker")
    parser.add_argument("--chromium", required=True)


def make_greeting(args, with_song=True, script_lines=False):
    """A new work folder with the song (tone.ogg), its decode (tone.pcm) and the greeting folder
    (greeting/, its page kimbo.html); with `script_lines`, the greeting of many scripts' lines and
    the Linux player's drawings of them (lines/, make_web_greeting.cpp). The maker's failures
    raise."""
    work = tempfile.mkdtemp(prefix="kimbo-web-")
    command = [args.make_greeting, args.maker_folder, work] + ([] if with_song else ["without-song"])
    command += ["script-lines"] if script_lines else []
    made = subprocess.run(command, capture_output=True, text=True)
    if made.returncode != 0:
        raise RuntimeError(f"{command} failed: {made.stdout}{made.stderr}")
    return work

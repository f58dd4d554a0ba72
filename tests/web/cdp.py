"""A small DevTools-protocol client for the browser test: starts headless
Chromium on a fresh profile, opens a page, sends commands and keeps events."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

# What Chromium itself warns a page about; nothing of the page's or the game's
# own (the game's stderr reaches the console as console.warn) is ever on it.
CHROMIUM_WARNINGS = (
    "The AudioContext was not allowed to start.",
    "Canvas2D: Multiple readback operations using getImageData",
)


class Browser:
    def __init__(self, chromium="chromium", width=1000, height=700):
        self.profile = tempfile.mkdtemp(prefix="zyndrax-chromium-")
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + self.profile,
                 "--remote-debugging-port=0", "--window-size=%d,%d" % (width, height),
                 "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        self.process = subprocess.Popen([chromium] + flags, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.port = self._wait_for_port()
        with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % self.port) as r:
            self.session = Page(json.load(r)["webSocketDebuggerUrl"])
        self.pages = []

    def _wait_for_port(self):
        active = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(300):
            if self.process.poll() is not None:
                raise RuntimeError("chromium ended at start with status %d" % self.process.returncode)
            if os.path.exists(active):
                with open(active) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            time.sleep(0.1)
        raise RuntimeError("chromium opened no DevTools port within 30 s")

    def new_page(self, scripts=()):
        """A new tab, blank, with its console and log on; each script runs in
        every document it loads, before the page's own."""
        target = self.session.send("Target.createTarget", url="about:blank")["targetId"]
        page = Page("ws://127.0.0.1:%d/devtools/page/%s" % (self.port, target))
        page.target = target
        self.pages.append(page)
        for domain in ("Runtime", "Log", "Page"):
            page.send(domain + ".enable")
        for script in scripts:
            page.send("Page.addScriptToEvaluateOnNewDocument", source=script)
        return page

    def close_page(self, page):
        """Closes the tab; what its console said is kept."""
        self.session.send("Target.closeTarget", targetId=page.target)
        page.close()

    def close(self):
        for page in self.pages:
            page.close()
        self.session.close()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.expected = ()

    def expect(self, *texts):
        """Problems holding one of the texts are what the test provokes."""
        self.expected += texts

    def close(self):
        if self.socket.connected:
            self.socket.close()

    def _receive(self):
        message = json.loads(self.socket.recv())
        if "id" not in message:
            self.events.append(message)
        return message

    def send(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = self._receive()
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def pump(self, seconds):
        """Takes the events that come within the time."""
        end = time.time() + seconds
        while time.time() < end:
            self.socket.settimeout(max(0.01, end - time.time()))
            try:
                self._receive()
            except websocket.WebSocketTimeoutException:
                pass
        self.socket.settimeout(60)

    def problems(self):
        """What the console and the log reported as errors or warnings, as
        lines, but for Chromium's own warnings and what the test expects."""
        found = []
        for e in self.events:
            p = e.get("params", {})
            if e["method"] == "Runtime.exceptionThrown":
                found.append("exception: %s" % p["exceptionDetails"])
            elif e["method"] == "Runtime.consoleAPICalled" and p["type"] in ("error", "assert",
                                                                            "warning"):
                found.append("console.%s: %s" % (p["type"], [a.get("value") for a in p["args"]]))
            elif e["method"] == "Log.entryAdded" and p["entry"]["level"] in ("error", "warning"):
                text = p["entry"]["text"]
                if p["entry"]["level"] == "error" or not text.startswith(CHROMIUM_WARNINGS):
                    found.append("log: %s %s" % (text, p["entry"].get("url", "")))
        return [line for line in found if not any(t in line for t in self.expected)]

    def wait_for(self, expression, seconds=20, what=None):
        end = time.time() + seconds
        while time.time() < end:
            try:
                value = self.evaluate(expression)
            except RuntimeError as e:
                # A page that navigates meanwhile is asked again once it is there.
                if "navigated" not in str(e) and "context" not in str(e):
                    raise
                value = None
            if value:
                return value
            self.pump(0.05)
        raise AssertionError("waited %g s in vain for %s" % (seconds, what or expression))

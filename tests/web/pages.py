"""What the browser tests share: the site served over HTTP, pages in headless
Chromium, their frames, messages, keys and touches, and the saves they keep."""

import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

import png

# Every frame the page puts on its canvas is counted, and when; the first is kept.
FRAME_HOOK = """
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  const frames = window.zyndraxFrames = {count: 0, first: null, firstAt: 0, times: []};
  CanvasRenderingContext2D.prototype.putImageData = function (image) {
    frames.times.push(performance.now());
    if (frames.times.length > 4000) frames.times.splice(0, 2000);
    if (frames.count++ == 0) {
      frames.first = new Uint8Array(image.data);
      frames.firstAt = performance.now();
    }
    return put.apply(this, arguments);
  };
})();
"""
# name: (key, code, Windows key code, text)
KEYS = {
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, ""),
    "F12": ("F12", "F12", 123, ""),
}
for letter in "ACE":
    KEYS[letter] = (letter, "Key" + letter, ord(letter), letter)

KEYS["F1"] = ("F1", "F1", 112, "")
KEYS["Left"] = ("ArrowLeft", "ArrowLeft", 37, "")
KEYS["Right"] = ("ArrowRight", "ArrowRight", 39, "")
KEYS["Space"] = (" ", "Space", 32, " ")
for name, vk in (("Tab", 9), ("End", 35), ("F2", 113), ("F5", 116), ("F10", 121)):
    KEYS[name] = (name, name, vk, "")


class Failures:
    def __init__(self):
        self.lines = []
        self.passed = 0

    def check(self, ok, what):
        print(("ok: " if ok else "FAILED: ") + what, flush=True)
        if ok:
            self.passed += 1
        else:
            self.lines.append(what)

    def summary(self):
        """The counts in a line, and the exit status."""
        print("%d passed, %d failed" % (self.passed, len(self.lines)))
        return 1 if self.lines else 0


def check_console(browser, check):
    """No page of the browser had an error or a warning of the page's or the
    game's in its console or its log."""
    problems = [line for page in browser.pages for line in page.problems()]
    for line in problems:
        print("  " + line)
    check(not problems, "no errors or warnings of the page's or the game's in the browser's "
          "console")


def serve(root, gzip_content=False):
    """Serves a folder on a free port of 127.0.0.1; with gzip_content, the
    packed content goes out as some hosts send it, with Content-Encoding: gzip."""
    handler = functools.partial(Quiet, directory=root)
    server = Server(("127.0.0.1", 0), handler)
    server.gzip_content = gzip_content
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def address(server, path=""):
    return "http://127.0.0.1:%d/%s" % (server.server_address[1], path)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        """A page that stops reading (one that stops at a damaged part) is no error."""
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".mp3": "audio/mpeg",
                             ".webmanifest": "application/manifest+json"})

    def end_headers(self):
        if self.server.gzip_content and self.path.endswith(".pack"):
            self.send_header("Content-Encoding", "gzip")
        super().end_headers()

    def log_message(self, *args):
        pass


def native_first_frame(tool, data, progress=None):
    """The first main-menu frame of the native game in a fresh folder, and the
    files it saved there."""
    folder = tempfile.mkdtemp(prefix="zyndrax-native-")
    try:
        os.mkdir(os.path.join(folder, "data"))
        for part in ("gfx", "sound", "levels"):
            os.symlink(os.path.join(data, part), os.path.join(folder, "data", part))
        if progress is not None:
            with open(os.path.join(folder, "data", "progress.dat"), "wb") as f:
                f.write(progress)
        subprocess.run([tool, "first.png"], cwd=folder, check=True)
        with open(os.path.join(folder, "first.png"), "rb") as f:
            frame = png.read(f.read())[2]
        with open(os.path.join(folder, "data", "progress.dat"), "rb") as f:
            saved = f.read()
        return frame, saved
    finally:
        shutil.rmtree(folder)


def rgba_rows(data):
    return [[tuple(data[(y * 800 + x) * 4:(y * 800 + x) * 4 + 3]) for x in range(800)]
            for y in range(480)]


def differing_pixels(a, b):
    return sum(1 for y in range(480) for x in range(800) if a[y][x] != b[y][x])


def first_frame(page):
    page.wait_for("window.zyndraxFrames && zyndraxFrames.count > 0", 30, "the first frame")
    encoded = page.evaluate("""(() => {
        const f = zyndraxFrames.first; let s = '';
        for (let i = 0; i < f.length; i += 32768)
          s += String.fromCharCode.apply(null, f.subarray(i, i + 32768));
        return btoa(s); })()""")
    return rgba_rows(base64.b64decode(encoded)), page.evaluate("zyndraxFrames.firstAt")


def canvas_now(page):
    encoded = page.evaluate("""(() => {
        const c = document.getElementById('screen');
        const f = c.getContext('2d').getImageData(0, 0, 800, 480).data; let s = '';
        for (let i = 0; i < f.length; i += 32768)
          s += String.fromCharCode.apply(null, f.subarray(i, i + 32768));
        return btoa(s); })()""")
    return rgba_rows(base64.b64decode(encoded))


# The page's messages, empty while the page has not made them yet.
MESSAGES = "((document.getElementById('messages') || {}).innerText || '')"


def messages(page):
    return page.evaluate(MESSAGES)


def says(page, text, seconds=10):
    """Whether the page's messages come to hold the text within the time."""
    try:
        page.wait_for("%s.includes(%s)" % (MESSAGES, json.dumps(text)), seconds)
        return True
    except AssertionError:
        return False


def press(page, name, hold=0.08):
    key, code, vk, text = KEYS[name]
    down = dict(type="keyDown" if text else "rawKeyDown", key=key, code=code,
                windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)
    if text:
        down["text"] = text
    page.send("Input.dispatchKeyEvent", **down)
    page.pump(hold)
    page.send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
              windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)


def step(page, *names, wait=0.9):
    """Keys pressed one by one; then the screen is given time to change, as
    each screen of the game waits for the keys of the one before."""
    for name in names:
        press(page, name)
        page.pump(0.25)
    page.pump(wait)


def canvas_pixel(page, shot, cx, cy):
    r = page.evaluate("""(() => { const b = document.getElementById('screen')
        .getBoundingClientRect(); return [b.x, b.y, b.width, b.height,
        window.devicePixelRatio]; })()""")
    x = int((r[0] + (cx + 0.5) * r[2] / 800) * r[4])
    y = int((r[1] + (cy + 0.5) * r[3] / 480) * r[4])
    return shot[y][x]


def box_outline_black(frame):
    """The menus' black box, 150,50 to 650,400, is there all round."""
    edges = [frame[y][x] for x in range(150, 651) for y in (50, 400)]
    edges += [frame[y][x] for y in range(50, 401) for x in (150, 650)]
    return all(p == (0, 0, 0) for p in edges)


def read_save(page, name):
    value = page.evaluate("""(() => { try { return Array.from(Module.FS.readFile('/saves/%s')); }
        catch (e) { return []; } })()""" % name)
    return bytes(value)


def write_save(page, name, data):
    """A file of the saves written as the game would, and stored."""
    page.evaluate("""new Promise(done => { Module.FS.writeFile('/saves/%s', new Uint8Array(%s));
        Module.FS.syncfs(false, done); })""" % (name, list(data)))


def load(page, url):
    page.send("Page.navigate", url=url)
    return first_frame(page)


def stored(page, name):
    """A file of the saves as the browser's storage holds it now (IndexedDB,
    read apart from the game), or None."""
    value = page.evaluate("""new Promise(done => {
        const open = indexedDB.open('/saves');
        open.onerror = () => done(null);
        open.onsuccess = () => {
          const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA')
            .get('/saves/%s');
          get.onsuccess = () => {
            const c = get.result && get.result.contents;
            done(c ? Array.from(new Uint8Array(c.buffer, c.byteOffset, c.byteLength)) : null);
          };
          get.onerror = () => done(null);
        };
      })""" % name)
    return None if value is None else bytes(value)


def box(page, selector):
    """An element's box on the page: x, y, width, height in CSS pixels."""
    return page.evaluate("""(() => { const b = document.querySelector(%s)
        .getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; })()"""
                         % json.dumps(selector))


def on_canvas(page, x, y):
    """Where the game's pixel x, y is on the page."""
    r = box(page, "#screen")
    return r[0] + (x + 0.5) * r[2] / 800, r[1] + (y + 0.5) * r[3] / 480


def touch(page, x, y, hold=0.1):
    page.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    page.pump(hold)
    page.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def touch_element(page, selector, hold=0.1):
    r = box(page, selector)
    touch(page, r[0] + r[2] / 2, r[1] + r[3] / 2, hold)


def click(page, selector):
    page.evaluate("document.querySelector(%s).click()" % json.dumps(selector))


def shown(page, selector):
    return page.evaluate("""(() => { const e = document.querySelector(%s);
        return !!e && !e.closest('.hide'); })()""" % json.dumps(selector))

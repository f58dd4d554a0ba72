"""The site as hosts serve it: from a subfolder, its content with
Content-Encoding: gzip, a part missing, opened as a file; kept by its service
worker, so that it starts with the network cut after one visit; quiet while out
of sight; and its frames 25 ms apart."""

import os
import shutil
import tempfile

from pages import FRAME_HOOK, address, first_frame, load, messages, press, says, serve

# Every Web Audio context the page makes, and every element it plays, for a look
# at whether anything sounds.
SOUND_HOOK = """
(() => {
  const made = window.zyndraxSound = {contexts: [], elements: []};
  const Context = window.AudioContext;
  window.AudioContext = function (options) {
    const c = new Context(options);
    made.contexts.push(c);
    return c;
  };
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () {
    made.elements.push(this);
    return play.apply(this, arguments);
  };
})();
"""
SOUNDING = """zyndraxSound.contexts.some(c => c.state == 'running') ||
    zyndraxSound.elements.some(e => !e.paused)"""


def site_copy(site, root, folder, leave_out=()):
    """The site's files linked into root/folder, some left out."""
    where = os.path.join(root, folder)
    os.makedirs(where)
    for name in os.listdir(site):
        if name not in leave_out:
            os.symlink(os.path.join(site, name), os.path.join(where, name))
    return where


def damaged_parts(site):
    """Parts a host may send in the game's place: its own page for a file it
    lacks, a download cut short, a file of another build; with what the page
    must say."""
    def read(name, size=None):
        with open(os.path.join(site, name), "rb") as f:
            return f.read(size)
    return (("zyndrax.pack", read("index.html"), "zyndrax.pack came damaged"),
            ("zyndrax.wasm", read("zyndrax.wasm", 1000), "zyndrax.wasm came damaged"),
            ("zyndrax.wasm", read("zyndrax-run.wasm"), "may be of different builds"))


def hosting(browser, site, fresh, check):
    root = tempfile.mkdtemp(prefix="zyndrax-host-")
    server = serve(root, gzip_content=True)
    plain = serve(root)
    try:
        site_copy(site, root, "games/zyndrax")
        page = browser.new_page([FRAME_HOOK])
        # The part left out, and every part of a page opened as a file.
        page.expect("Failed to load resource", "blocked by CORS policy")
        try:
            frame, _ = load(page, address(server, "games/zyndrax/"))
        except AssertionError:
            frame = None
        check(frame == fresh, "from a subfolder, its content sent with Content-Encoding: gzip, "
              "the page's first frame is the native game's")
        site_copy(site, root, "broken", leave_out=("zyndrax.wasm",))
        page.send("Page.navigate", url=address(server, "broken/"))
        check(says(page, "zyndrax.wasm is missing from this site") and
              "copy every file of build-web/" in messages(page),
              "a part missing from the site is named, with what to do")
        where = site_copy(site, root, "songless", leave_out=("music",))
        os.mkdir(os.path.join(where, "music"))
        for song in ("song2.mp3", "song3.mp3"):
            os.symlink(os.path.join(site, "music", song), os.path.join(where, "music", song))
        page.expect("song1.mp3")
        page.send("Page.navigate", url=address(plain, "songless/"))
        check(says(page, "music/song1.mp3 could not be played") and first_frame(page),
              "a song missing from the site is named, and the game plays without it")
        # Stopped before it runs the game, the page leaves zyndrax.js unused.
        page.expect("came damaged", "was preloaded using link preload but not used")
        for i, (name, sent, said) in enumerate(damaged_parts(site)):
            where = site_copy(site, root, "damaged%d" % i, leave_out=(name,))
            with open(os.path.join(where, name), "wb") as f:
                f.write(sent)
            page.send("Page.navigate", url=address(plain, "damaged%d/" % i))
            check(says(page, said) and "copy every file of build-web/" in messages(page),
                  "a damaged part is named, with what to do (%s)" % said)
        page.send("Page.navigate", url="file://" + os.path.join(site, "index.html"))
        check(says(page, "serve its folder over HTTP"),
              "opened as a file, the page says how to serve it instead")
    finally:
        for each in (server, plain):
            each.shutdown()
            each.server_close()
        shutil.rmtree(root)


def offline(browser, site, fresh, check):
    """One visit: the page is installable; then the server stopped and the
    network cut: the game starts."""
    server = serve(site)
    url = address(server)
    page = browser.new_page([FRAME_HOOK])
    page.expect("net::ERR_INTERNET_DISCONNECTED")
    load(page, url)
    try:
        kept = page.wait_for("""navigator.serviceWorker.ready.then(r => caches.keys()).then(
            keys => keys.length == 1 && caches.open(keys[0]).then(c => c.keys()))
            .then(k => k && k.length)""", 30, "the service worker's cache")
    except AssertionError:
        kept = 0
    missing = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
    manifest = page.send("Page.getAppManifest")
    check(not missing and not manifest["errors"] and manifest["url"].endswith(".webmanifest"),
          "the page is installable as an app (%s)" % (missing + manifest["errors"]))
    server.shutdown()
    server.server_close()
    page.send("Network.enable")
    page.send("Network.emulateNetworkConditions", offline=True, latency=0,
              downloadThroughput=-1, uploadThroughput=-1)
    page.evaluate("zyndraxFrames.count = 0")
    page.send("Page.reload")
    try:
        frame, _ = first_frame(page)
    except AssertionError:
        frame = None
    check(kept > 10 and frame == fresh,
          "after one visit the game starts with the network cut (%d files kept)" % kept)
    page.send("Network.emulateNetworkConditions", offline=False, latency=0,
              downloadThroughput=-1, uploadThroughput=-1)


def cpu_seconds(page):
    metrics = page.send("Performance.getMetrics")["metrics"]
    return sum(m["value"] for m in metrics if m["name"] in ("TaskDuration",))


def out_of_sight(browser, url, check):
    """The page hidden behind another tab draws nothing, sounds nothing and
    takes almost no time; back in sight it goes on. Gives the share of a core."""
    page = browser.new_page([FRAME_HOOK, SOUND_HOOK])
    load(page, url)
    press(page, "Down")
    page.pump(1.0)
    check(page.evaluate(SOUNDING), "in sight, after a key, the page sounds")
    page.send("Performance.enable")
    other = browser.new_page([])
    other.send("Page.navigate", url="about:blank")
    page.pump(1.0)
    frames, cpu = page.evaluate("zyndraxFrames.count"), cpu_seconds(page)
    page.pump(5.0)
    drawn = page.evaluate("zyndraxFrames.count") - frames
    share = (cpu_seconds(page) - cpu) / 5.0
    print("out of sight: %d frames drawn in 5 s, %.1f %% of a core" % (drawn, 100 * share))
    check(page.evaluate("document.hidden") and drawn == 0 and not page.evaluate(SOUNDING),
          "out of sight the page draws nothing and sounds nothing")
    check(share < 0.02, "out of sight the page takes %.1f %% of a core, under 2 %%" % (100 * share))
    page.send("Page.bringToFront")
    page.pump(1.0)
    check(page.evaluate("zyndraxFrames.count") > frames + drawn and page.evaluate(SOUNDING),
          "back in sight the page draws and sounds again")
    other.close()
    return share


def frame_rate(page, check, seconds=4.0, tries=3):
    """Frames shown per second while a replay is watched: 40 within 1 %, in the
    best of a few spans (the machine is shared: a span may lose frames to others)."""
    page.pump(1.0)
    rates = []
    for _ in range(tries):
        start = page.evaluate("performance.now()")
        page.pump(seconds)
        rates.append(page.evaluate("""(() => {
            const t = zyndraxFrames.times.filter(t => t >= %f);
            return (t.length - 1) * 1000 / (t[t.length - 1] - t[0]); })()""" % start))
        if abs(rates[-1] - 40) <= 0.4:
            break
    best = min(rates, key=lambda r: abs(r - 40))
    check(abs(best - 40) <= 0.4, "a replay is shown at %s frames a second, 40 within 1 %%" %
          ", ".join("%.2f" % r for r in rates))
    return best


def replay_at(browser, site, check, replay):
    """A replay's link naming the address of a .zyr on the same host."""
    root = tempfile.mkdtemp(prefix="zyndrax-host-")
    server = serve(root)
    try:
        site_copy(site, root, "zyndrax")
        os.mkdir(os.path.join(root, "runs"))
        with open(os.path.join(root, "runs", "level01.zyr"), "wb") as f:
            f.write(replay)
        page = browser.new_page([FRAME_HOOK])
        page.expect("runs/none.zyr")
        page.send("Page.navigate", url=address(server, "zyndrax/#replay-url=../runs/level01.zyr"))
        first_frame(page)
        page.pump(1.0)
        press(page, "Escape")
        check(says(page, "The replay has ended"), "a link to a replay's address plays it")
        page.send("Page.navigate", url="about:blank")
        page.send("Page.navigate", url=address(server, "zyndrax/#replay-url=../runs/none.zyr"))
        check(says(page, "could not be downloaded (the server answered 404)"),
              "a link to a replay that is not there says so")
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(root)

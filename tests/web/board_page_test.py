"""The browser page served by the board (zyndrax-board serve --site): it lists
a level's records, each with a link, and the link opens the page watching the
run in the game, to its end; the game on that page, online records turned on
in its options, sends a run to the board it came from through the page's fetch.

  board_page_test.py BOARD RUNNER SITE

BOARD is the native zyndrax-board, RUNNER the native zyndrax-run (to record a
run of level 1 from its key script), SITE build-web/. Run from the
repository's root (the board reads data/). Exits 1 with a line for each
failure."""

import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

import cdp
from browser_test import FRAME_HOOK, Failures, KEYS, check_console, first_frame, says, step

TOKEN = "browser-page-token-0001"
# From the top of the help screen: its six options, the key bindings and the
# page of the ghosts, then the page of the online records.
TO_ONLINE_PAGE = ["Down"] * 8 + ["Enter"]


def start_board(board, site, folder):
    log = open(os.path.join(folder, "board.log"), "w")
    process = subprocess.Popen([board, "serve", "--listen", "127.0.0.1:0", "--db",
                                os.path.join(folder, "board.db"), "--site", site],
                               stdout=subprocess.PIPE, stderr=log, text=True)
    line = process.stdout.readline()
    if "listening on" not in line:
        raise RuntimeError("the board did not start: " + line)
    return process, line.split("listening on ", 1)[1].strip()


def api(url, body=None):
    request = urllib.request.Request(url, data=body, method="POST" if body else "GET")
    if body:
        request.add_header("Authorization", "Bearer " + TOKEN)
    with urllib.request.urlopen(request, timeout=5) as r:
        return json.load(r)


def verified_run(board_url, runner, folder):
    """Run 1: level 1 as its key script plays it, verified; marked clocked in
    the board's file, as if it had been played in real time."""
    replay = os.path.join(folder, "level01.zyr")
    subprocess.run([runner, "--level", "1", "--keys", "tests/replays/level01.keys", "--grace",
                    "0", "--record", replay], check=True, stdout=subprocess.DEVNULL)
    with open(replay, "rb") as f:
        run = api(board_url + "api/v1/runs?name=PAGE", f.read())
    for _ in range(100):
        if api(board_url + "api/v1/runs/%d" % run["id"])["state"] != "queued":
            break
        time.sleep(0.1)
    with sqlite3.connect(os.path.join(folder, "board.db")) as db:
        db.execute("UPDATE runs SET clocked = 1 WHERE id = ?", (run["id"],))
    return api(board_url + "api/v1/runs/%d" % run["id"])


def sent_by_the_game(browser, url, runner, folder, check):
    """The game on the board's page: online records turned on in its options,
    a run of level 2 waiting in its replays/online/ is sent to the page's own
    board, which verifies it under the game's name."""
    replay = os.path.join(folder, "level02.zyr")
    subprocess.run([runner, "--level", "2", "--keys", "tests/replays/level02.keys", "--grace",
                    "100", "--record", replay], check=True, stdout=subprocess.DEVNULL)
    with open(replay, "rb") as f:
        data = list(f.read())
    page = browser.new_page([FRAME_HOOK])
    page.send("Page.navigate", url=url)
    first_frame(page)
    step(page, "F1", *TO_ONLINE_PAGE, "Right", "Escape", "Escape")
    page.evaluate("""(function () {
        ['/saves/replays', '/saves/replays/online'].forEach(function (f) {
          try { Module.FS.mkdir(f); } catch (e) {}
        });
        Module.FS.writeFile('/saves/replays/online/level02-20261221-120000.zyr',
                            new Uint8Array(%s));
      })()""" % data)
    run = {}
    for _ in range(100):
        page.pump(0.1)
        try:
            run = api(url + "api/v1/runs/2")
        except urllib.error.HTTPError:
            continue
        if run.get("state") != "queued":
            break
    check(run.get("state") == "verified" and run.get("name") == "PLAYER" and
          run.get("levelNumber") == 2,
          "the game on the page sent its run of level 2 to the board, verified (%s)" % run)
    gone = page.evaluate("""(function () {
        try { return Module.FS.readdir('/saves/replays/online').length == 2; }
        catch (e) { return false; } })()""")
    check(gone, "the run sent is no longer waiting in the game's replays/online/")


def main():
    board, runner, site = sys.argv[1:4]
    failures = Failures()
    folder = tempfile.mkdtemp(prefix="zyndrax-board-page-")
    process, url = start_board(board, site, folder)
    browser = cdp.Browser()
    try:
        run = verified_run(url, runner, folder)
        failures.check(run["state"] == "verified", "the run of level 1 is verified")
        page = browser.new_page([FRAME_HOOK])
        page.send("Page.navigate", url=url)
        first_frame(page)
        page.wait_for("!!document.querySelector('#record-list a')", 10, "the records' list")
        row = page.evaluate("document.querySelector('#record-list tr').innerText")
        failures.check("PAGE" in row and str(run["score"]) in row,
                       "the page lists the run with its name and score (%r)" % row)
        link = page.evaluate("document.querySelector('#record-list a').href")
        failures.check(link == url + "?watch=%d" % run["id"], "its link watches it (%s)" % link)

        # The link: the game watches the run, Right held to play it four times faster.
        page.evaluate("zyndraxFrames.count = 0")
        page.send("Page.navigate", url=link)
        first_frame(page)
        key, code, vk, _ = KEYS["Right"]
        page.send("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=code,
                  windowsVirtualKeyCode=vk)
        watched = says(page, "The replay has ended", 60)
        frames = page.evaluate("zyndraxFrames.count")
        failures.check(watched and frames > run["frames"] // 4,
                       "the game watched the run to its end (%d frames shown)" % frames)
        failures.check("cannot" not in page.evaluate("document.body.innerText"),
                       "the page has no word of a run that cannot be watched")
        sent_by_the_game(browser, url, runner, folder, failures.check)
        check_console(browser, failures.check)
    finally:
        browser.close()
        process.terminate()
        process.wait(timeout=30)
        shutil.rmtree(folder, ignore_errors=True)
    return failures.summary()


if __name__ == "__main__":
    sys.exit(main())

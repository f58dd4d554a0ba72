"""The game in a real browser: serves build-web/ and drives it in headless
Chromium over the DevTools protocol, against the native game's own frames;
and the level editor there, with the keyboard.

  browser_test.py SITE BUILD DATA

SITE is build-web/, BUILD the native build (its zyndrax-menu-frame and
zyndrax-run), DATA the repository's data/. Exits 1 with a line for each failure."""

import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

import cdp
import png
from pages import (FRAME_HOOK, KEYS, Failures, address, box_outline_black, canvas_now,
                   canvas_pixel, check_console, differing_pixels, first_frame, load, messages,
                   native_first_frame, press, read_save, says, serve, step, write_save)
import saves_checks
import site_checks
import touch_checks

NO_STORAGE = "Object.defineProperty(window, 'indexedDB', {get: () => undefined});"
NO_AUDIO = "delete window.AudioContext; delete window.webkitAudioContext;"
NO_WASM = "delete window.WebAssembly;"
# As over plain HTTP from another machine.
NO_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});"
# A game pad with the standard layout whose buttons the test presses.
FAKE_PAD = """
(() => {
  const pad = window.zyndraxPad = {connected: true, mapping: 'standard', id: 'test pad',
    index: 0, timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  navigator.getGamepads = () => [pad];
})();
"""

FUEL_RED = (255, 0, 0)
HEALTH_GREEN = (0x88, 0xFF, 0x88)
SHIP_PALEST = (0xE8, 0xEC, 0xF4)  # the ship picture's palest colour
BEHIND_RED = (0xFF, 0x40, 0x40)  # a split's time behind the ghost
SEEDED_PROGRESS = b"17\r\n 5\r\n"
SITE_LIMIT = 8 * 1024 * 1024


def play_and_save(browser, url, fresh, seeded, saved_fresh, check):
    page = browser.new_page([FRAME_HOOK])
    frame, first_at = load(page, url)
    print("first menu frame %d ms after the page was asked for" % first_at, flush=True)
    check(differing_pixels(frame, fresh) == 0,
          "the page's first menu frame equals the native game's, pixel for pixel")
    check("Press a key or click" in messages(page), "the page says how to start the sound")

    # Progress kept in the browser's storage is what a reload shows.
    write_save(page, "progress.dat", SEEDED_PROGRESS)
    page.evaluate("zyndraxFrames.count = 0")
    page.send("Page.reload")
    frame, _ = first_frame(page)
    check(differing_pixels(frame, seeded) == 0,
          "after a reload the first frame shows the stored progress, as the native game does")

    # New Game: the score carried (5) goes to the high-score table first.
    step(page, "Down", "Enter")
    check("Press a key or click" not in messages(page), "the first key started the sound")
    step(page, "A", "C", "E", "Enter")
    step(page, "Enter", wait=1.5)
    key, code, vk, _ = KEYS["Up"]
    page.send("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=code,
              windowsVirtualKeyCode=vk)
    page.pump(1.0)
    page.send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
              windowsVirtualKeyCode=vk)
    shot = png.read(base64.b64decode(page.send("Page.captureScreenshot")["data"]))[2]
    check(canvas_pixel(page, shot, 12, 20) == FUEL_RED, "the fuel bar is red on the screen")
    check(canvas_pixel(page, shot, 24, 20) == HEALTH_GREEN, "the health bar is green on the screen")
    press(page, "F12")
    page.pump(0.5)

    # Leaving the page pauses play; Continue Game plays on.
    check(not box_outline_black(canvas_now(page)), "play shows no menu box")
    page.evaluate("window.dispatchEvent(new Event('blur')), window.dispatchEvent(new Event('focus'))")
    page.pump(0.9)
    check(box_outline_black(canvas_now(page)), "the page losing the focus opens the pause menu")
    step(page, "Enter")
    check(not box_outline_black(canvas_now(page)), "Continue Game goes back to play")

    step(page, "Escape")
    check(box_outline_black(canvas_now(page)), "Escape opens the pause menu")
    step(page, "Down", "Enter", wait=2.0)
    step(page, "Down", "Down", "Down", "Enter", wait=1.0)
    check(says(page, "The game has ended"), "Quit in the main menu ends the game, as the page says")

    page.evaluate("zyndraxFrames.count = 0")
    page.send("Page.reload")
    frame, _ = first_frame(page)
    check(differing_pixels(frame, fresh) == 0,
          "after Quit and a reload the menu shows the progress saved (level 1, score 0)")
    check(read_save(page, "progress.dat") == saved_fresh,
          "progress.dat in the browser's storage has the native game's bytes")
    check(b"ACE" in read_save(page, "highscores.dat").upper(),
          "highscores.dat in the browser's storage holds the name typed")
    return page


def check_download(folder, check):
    names = [n for n in os.listdir(folder) if n.startswith("zyndrax-") and n.endswith(".png")]
    check(len(names) == 1, "F12 offered one screenshot as a download (%s)" % names)
    if len(names) != 1:
        return
    with open(os.path.join(folder, names[0]), "rb") as f:
        width, height, rows = png.read(f.read())
    check((width, height) == (800, 480) and rows[20][12] == FUEL_RED and
          rows[20][24] == HEALTH_GREEN, "the screenshot is the game's 800 x 480 frame, bars and all")


def pad_press(page, button):
    for pressed in ("true", "false"):
        page.evaluate("zyndraxPad.buttons[%d].pressed = %s, zyndraxPad.buttons[%d].value = %s"
                      % (button, pressed, button, 1 if pressed == "true" else 0))
        page.pump(0.15)
    page.pump(0.8)


def shipped_level1_run(runner, data):
    """The run of the shipped level 1 with its key script, recorded by the
    native runner: the browser's game plays it back the same."""
    folder = tempfile.mkdtemp(prefix="zyndrax-run-")
    try:
        os.mkdir(os.path.join(folder, "data"))
        for part in ("gfx", "sound", "levels"):
            os.symlink(os.path.join(data, part), os.path.join(folder, "data", part))
        keys = os.path.join(data, os.pardir, "tests", "replays", "level01.keys")
        subprocess.run([runner, "--level", "1", "--keys", keys, "--record", "level01.zyr"],
                       cwd=folder, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "level01.zyr"), "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(folder)


def count_in_screenshot(page, shot, colour, left, top, right, bottom):
    """How many of the canvas's pixels in the rectangle show the colour in a screenshot."""
    r = page.evaluate("""(() => { const b = document.getElementById('screen')
        .getBoundingClientRect(); return [b.x, b.y, b.width, b.height,
        window.devicePixelRatio]; })()""")
    def at(cx, cy):
        return shot[int((r[1] + (cy + 0.5) * r[3] / 480) * r[4])][
            int((r[0] + (cx + 0.5) * r[2] / 800) * r[4])]
    return sum(1 for y in range(top, bottom) for x in range(left, right) if at(x, y) == colour)


def key_held(page, name, down):
    key, code, vk, _ = KEYS[name]
    page.send("Input.dispatchKeyEvent", type="rawKeyDown" if down else "keyUp", key=key,
              code=code, windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)


def check_ghost(browser, url, replay, check):
    """The shipped level 1's run put among the game's best runs (in the
    browser's storage, where the game keeps replays) is offered as the ghost before the
    level, drawn opaque as the options screen's "Ghosts and splits" page is set
    to: with Right held a second late, its ship is seen ahead of the ship in a
    screenshot, and at the first split the readout shows the time behind it in red."""
    page = browser.new_page([FRAME_HOOK])
    load(page, url)
    page.evaluate("Module.FS.mkdirTree('/saves/replays/best')")
    write_save(page, "replays/best/level01.zyr", replay)
    # F1, then the page after Key bindings, the opacity from 40 to 100 %, and back.
    step(page, "F1", *["Down"] * 7, "Enter", *["Right"] * 6, "Escape", "Escape")
    check(b"ghost_opacity = 100" in read_save(page, "settings.ini"),
          "the options screen sets the ghost's opacity")
    step(page, "Enter")  # Continue Game
    step(page, "Enter", wait=0.1)  # the best run, highlighted
    page.pump(1.0)
    key_held(page, "Right", True)
    page.pump(2.0)
    shot = png.read(base64.b64decode(page.send("Page.captureScreenshot")["data"]))[2]
    ahead = count_in_screenshot(page, shot, SHIP_PALEST, 200, 0, 800, 480)
    check(ahead >= 24, "the ghost's ship is seen ahead of the ship (%d of its pixels)" % ahead)
    red = 0
    for _ in range(150):
        red = sum(1 for row in canvas_now(page)[26:36] for p in row[58:158] if p == BEHIND_RED)
        if red > 10:
            break
        page.pump(0.3)
    key_held(page, "Right", False)
    check(red > 10, "at the first split the readout shows the time behind the ghost in red")
    step(page, "Escape")
    step(page, "Down", "Enter", wait=2.0)
    return page


def check_without(browser, url, fresh, check):
    page = browser.new_page([FRAME_HOOK, NO_STORAGE, NO_AUDIO, FAKE_PAD])
    frame, _ = load(page, url)
    text = messages(page)
    check(differing_pixels(frame, fresh) == 0 and "no storage" in text and "no sound" in text,
          "without storage and audio the game plays, and the page says what is missing")
    # The pad as the desktop maps it: A chooses, B pauses, the D-pad moves.
    pad_press(page, 0)
    check(not box_outline_black(canvas_now(page)), "the pad's A chooses Continue Game")
    pad_press(page, 1)
    check(box_outline_black(canvas_now(page)), "the pad's B opens the pause menu")
    for button in (13, 0, 13, 13, 13, 0):
        pad_press(page, button)
    check(says(page, "The game has ended"), "the pad's D-pad and A choose Quit in both menus")
    page = browser.new_page([FRAME_HOOK, NO_WASM])
    page.send("Page.navigate", url=url)
    check(says(page, "WebAssembly") and page.evaluate("zyndraxFrames.count") == 0,
          "without WebAssembly the page says so instead of staying blank")


def ctrl(page, letter):
    """A letter typed with Ctrl held, as a player types it."""
    control = dict(key="Control", code="ControlLeft", windowsVirtualKeyCode=17)
    key = dict(key=letter.lower(), code="Key" + letter, windowsVirtualKeyCode=ord(letter))
    page.send("Input.dispatchKeyEvent", type="rawKeyDown", modifiers=2, **control)
    page.send("Input.dispatchKeyEvent", type="rawKeyDown", modifiers=2, **key)
    page.pump(0.08)
    page.send("Input.dispatchKeyEvent", type="keyUp", modifiers=2, **key)
    page.send("Input.dispatchKeyEvent", type="keyUp", **control)
    page.pump(0.4)


def click_at(page, cx, cy):
    """A click at a pixel of the game's screen, wherever the canvas stands."""
    r = page.evaluate("""(() => { const b = document.getElementById('screen')
        .getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; })()""")
    at = dict(x=r[0] + (cx + 0.5) * r[2] / 800, y=r[1] + (cy + 0.5) * r[3] / 480)
    page.send("Input.dispatchMouseEvent", type="mouseMoved", **at)
    page.send("Input.dispatchMouseEvent", type="mousePressed", button="left", clickCount=1, **at)
    page.send("Input.dispatchMouseEvent", type="mouseReleased", button="left", clickCount=1,
              **at)
    page.pump(0.4)


def check_editor(browser, url, data, downloads, check):
    """F2 opens the editor on the game's level 1: the keyboard contract (a flame
    placed and undone, saved; placed and saved; F5 plays from the cursor and
    Escape comes back; undone after it), the level kept in the browser's
    storage as the player's own, exported as a download and another imported,
    and a click of the mouse on the scaled canvas."""
    page = browser.new_page([FRAME_HOOK])
    load(page, url)
    with open(os.path.join(data, "levels", "1.dat"), "rb") as f:
        shipped = f.read()
    placed = shipped.replace(b"SPACE: 250\n", b"SPACE: 32\nFLAME: 200\nSPACE: 218\n", 1)
    # The chooser: a new level, a file from this machine, then the game's levels.
    step(page, "F2", "Down", "Down", "Enter")
    step(page, "Right", "Right", "Right", "Right", "Tab", "Enter", wait=0.3)
    ctrl(page, "Z")
    ctrl(page, "S")
    check(read_save(page, "levels/1.dat") == shipped,
          "the editor: a flame placed and undone, saved: level 1 byte for byte, in the storage")
    step(page, "Enter", wait=0.3)
    ctrl(page, "S")
    check(read_save(page, "levels/1.dat") == placed, "the editor: a flame placed at x 32, saved")
    step(page, "F5", wait=1.0)
    check(canvas_now(page)[3][12] == FUEL_RED, "F5 plays from the cursor (and reloads no page)")
    step(page, "Escape", wait=0.6)
    check(canvas_now(page)[3][12] != FUEL_RED, "Escape ends the play, back in the editor")
    ctrl(page, "Z")
    ctrl(page, "S")
    check(read_save(page, "levels/1.dat") == shipped, "undone after the play: the history kept")

    # Proving plays the autopilot between the editor's frames: the page goes on.
    KEYS["P"] = ("p", "KeyP", 80, "p")
    step(page, "P", wait=0.5)
    counted = page.evaluate("zyndraxFrames.count")
    asked = time.time()
    page.evaluate("1")
    answered = time.time() - asked
    page.pump(1.0)
    shown = page.evaluate("zyndraxFrames.count") - counted
    check(shown >= 10 and answered < 0.5,
          "while the autopilot proves the level the page answers (%d frames in a second)" % shown)
    page.wait_for("(() => { try { return Module.FS.stat('/saves/levels/1.zyr').size > 0; }"
                  " catch (e) { return false; } })()", 240, "the proof's replay")
    check(read_save(page, "levels/1.zyr").startswith(b"\x89ZYR"),
          "the proof's replay is kept beside the level, 1.zyr")

    # The menu's last items: export, import, the keys, leave.
    step(page, "F10", "End", "Up", "Up", "Up", "Enter", wait=1.0)
    exported = os.path.join(downloads, "1.dat")
    check(os.path.exists(exported) and open(exported, "rb").read() == shipped,
          "the editor's export offers the level as a download")
    mine = os.path.join(downloads, "mine.dat")
    with open(mine, "wb") as f:
        f.write(b"SPACE: 8\r\nALIEN: 100\r\n")
    page.send("Page.setInterceptFileChooserDialog", enabled=True)
    step(page, "F10", "End", "Up", "Up", "Enter", wait=0.5)
    opened = [e for e in page.events if e["method"] == "Page.fileChooserOpened"]
    check(bool(opened), "the editor's import opens the browser's file chooser")
    if opened:
        page.send("DOM.setFileInputFiles", files=[mine],
                  backendNodeId=opened[-1]["params"]["backendNodeId"])
        page.pump(1.0)
    check(read_save(page, "levels/mine.dat") == b"SPACE: 8\r\nALIEN: 100\r\n",
          "the level imported is kept among the player's own")
    # A click on the canvas places where it is, as the canvas is scaled: the
    # screen's x 150 is the level's 142, 144 on the grid.
    click_at(page, 150, 250)
    ctrl(page, "S")
    check(read_save(page, "levels/mine.dat") ==
          b"SPACE: 8\r\nALIEN: 100\r\nSPACE: 136\r\nBEAMUP: 248\r\n",
          "a click on the scaled canvas places a beam-up at the screen's pixel")
    step(page, "Escape", "Escape")
    check(box_outline_black(canvas_now(page)), "Escape leaves the editor and the chooser")
    page.evaluate("zyndraxFrames.count = 0")
    page.send("Page.reload")
    first_frame(page)
    check(read_save(page, "levels/mine.dat").endswith(b"BEAMUP: 248\r\n") and
          read_save(page, "levels/1.dat") == shipped, "after a reload the storage keeps the levels")
    return page


def site_size(site):
    """The bytes of the site's files, the runner for node left out."""
    return sum(os.path.getsize(os.path.join(folder, name))
               for folder, _, names in os.walk(site) for name in names
               if not name.startswith("zyndrax-run."))


def checks(browser, site, build, data, url, downloads, check):
    fresh, saved_fresh = native_first_frame(os.path.join(build, "zyndrax-menu-frame"), data)
    seeded, _ = native_first_frame(os.path.join(build, "zyndrax-menu-frame"), data,
                                   SEEDED_PROGRESS)
    done = browser.close_page
    done(play_and_save(browser, url, fresh, seeded, saved_fresh, check))
    check_download(downloads, check)
    check_without(browser, url, fresh, check)
    done(check_editor(browser, url, data, downloads, check))
    level1_run = shipped_level1_run(os.path.join(build, "zyndrax-run"), data)

    done(saves_checks.option_kept(browser, url, check))
    page, quit_replay = saves_checks.replay_kept(browser, url, check, downloads)
    done(page)
    for page in saves_checks.two_tabs(browser, url, check):
        done(page)
    for page in saves_checks.two_tabs(browser, url, check, [NO_LOCKS], " (no Web Locks)"):
        done(page)
    for page in saves_checks.tabs_at_once(browser, url, check, [NO_LOCKS]):
        done(page)
    done(saves_checks.export_import(browser, url, check, downloads, seeded, SEEDED_PROGRESS))

    # Sites of their own, with saves of their own: no score carried into New
    # Game, no best run offered as a ghost before the level.
    touching = serve(site)
    try:
        done(touch_checks.play_by_touch(browser, address(touching), data, check))
        done(touch_checks.name_by_touch(browser, address(touching), check))
        done(touch_checks.menu_by_mouse(browser, address(touching), check))
    finally:
        touching.shutdown()
        touching.server_close()
    ghosting = serve(site)
    try:
        done(check_ghost(browser, address(ghosting), level1_run, check))
    finally:
        ghosting.shutdown()
        ghosting.server_close()

    watching = saves_checks.watch_link(browser, url, check, level1_run, "level01.zyr")
    rate = site_checks.frame_rate(watching, check)
    press(watching, "Escape")
    check(says(watching, "The replay has ended"), "Escape ends the replay, as the page says")
    done(watching)
    if quit_replay:
        site_checks.replay_at(browser, site, check, quit_replay)
    site_checks.hosting(browser, site, fresh, check)
    site_checks.offline(browser, site, fresh, check)
    hidden = site_checks.out_of_sight(browser, url, check)
    return rate, hidden


def main():
    site, build, data = sys.argv[1:4]
    failures = Failures()
    size = site_size(site)
    failures.check(size <= SITE_LIMIT, "the site is %d KB, at most 8 MB" % (size // 1024))
    server = serve(site)
    downloads = tempfile.mkdtemp(prefix="zyndrax-downloads-")
    browser = cdp.Browser()
    try:
        browser.session.send("Browser.setDownloadBehavior", behavior="allow",
                             downloadPath=downloads)
        checks(browser, site, build, data, address(server), downloads, failures.check)
        check_console(browser, failures.check)
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(downloads, ignore_errors=True)
    return failures.summary()


if __name__ == "__main__":
    sys.exit(main())

"""The saves in the browser: an option kept over a reload, the page's smoothing
switch and the game's option as one setting, a level attempt's replay listed
and downloaded, two tabs on one site, the whole save exported and imported into
a fresh profile, and a replay watched from a link."""

import base64
import glob
import io
import os
import tarfile
import time

import cdp
from pages import (FRAME_HOOK, box_outline_black, canvas_now, click, first_frame, load,
                   messages, read_save, says, shown, step, stored, write_save)

HIGH_SCORES = b"ACE\r\n 900\r\nBOB\r\n 40\r\n" + b"\r\n 0\r\n" * 6


def listed(page):
    """The replays the page lists, as it names them."""
    return page.evaluate("Array.from(document.querySelectorAll('#replays tr'), "
                         "r => r.cells[0].textContent)")


def volume(settings, which="music"):
    """A volume the settings hold, 100 (the game's own) when they hold none."""
    for line in (settings or b"").decode().splitlines():
        if line.startswith(which + "_volume = "):
            return int(line.split("=")[1])
    return 100


def reload(page):
    page.evaluate("zyndraxFrames.count = 0")
    page.send("Page.reload")
    return first_frame(page)[0]


def front(page):
    """The tab in sight: a hidden page draws nothing and its game waits."""
    page.send("Page.bringToFront")
    page.pump(0.3)


def wait_for_file(folder, pattern, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        found = [f for f in glob.glob(os.path.join(folder, pattern))
                 if not f.endswith(".crdownload")]
        if found:
            time.sleep(0.2)
            with open(found[0], "rb") as f:
                return os.path.basename(found[0]), f.read()
        time.sleep(0.1)
    return None, None


def option_kept(browser, url, check):
    page = browser.new_page([FRAME_HOOK])
    load(page, url)
    page.pump(0.3)
    check(not shown(page, "#loading") and
          page.evaluate("document.querySelector('#loading div').style.width") == "100%",
          "the loading bar fills, and is gone once the game runs")
    # F1, then Left on the first option: the music at 90.
    step(page, "F1", "Left", "Escape")
    check(b"music_volume = 90" in (stored(page, "settings.ini") or b""),
          "an option changed is in the browser's storage at once")
    reload(page)
    check(b"music_volume = 90" in read_save(page, "settings.ini"),
          "an option changed survives a reload")

    # The page's switch is the game's Smoothing option, kept as it is. Tab
    # reaches it; there Space is the switch's, and Escape gives the keys back.
    step(page, "Tab")
    focused = page.evaluate("document.activeElement.id")
    step(page, "Space", "Escape")
    check(focused == "smooth" and page.evaluate("document.activeElement == document.body"),
          "Tab reaches the page's controls, Escape leaves them")
    check(b"smoothing = smooth" in (stored(page, "settings.ini") or b""),
          "the page's smoothing switch is kept as the game's setting")
    reload(page)
    smooth = page.evaluate("[document.getElementById('smooth').checked, "
                           "document.getElementById('screen').classList.contains('sharp')]")
    check(smooth == [True, False], "after a reload the page shows the game's smoothing (%s)" % smooth)
    step(page, "F1", "Down", "Down", "Down", "Down", "Enter", "Escape")
    check(not page.evaluate("document.getElementById('smooth').checked") and
          b"smoothing = sharp" in (stored(page, "settings.ini") or b""),
          "the game's Smoothing option turns the page's switch off")

    # A line of the settings the game cannot read: its warning on the game's
    # stderr is one the console check catches. The settings are put back after.
    kept = read_save(page, "settings.ini")
    write_save(page, "settings.ini", b"music_volume = loud\n")
    reload(page)
    warned = [line for line in page.problems() if line.startswith("console.warning")]
    check(len(warned) == 1 and "settings.ini" in warned[0] and "music_volume" in warned[0],
          "a settings line the game cannot read is its one warning, caught (%s)" % warned)
    page.expect("settings.ini")
    write_save(page, "settings.ini", kept)
    return page


def replay_kept(browser, url, check, downloads):
    """A level attempt (New Game, then Quit in the pause menu) and its replay
    after a reload; gives the replay's bytes."""
    page = browser.new_page([FRAME_HOOK])
    load(page, url)
    before = set(listed(page))
    step(page, "Down", "Enter", wait=1.5)
    step(page, "Escape")
    step(page, "Down", "Enter", wait=1.5)
    reload(page)
    click(page, "#show-saves")
    page.pump(0.3)
    rows = listed(page)
    quits = [r for r in rows if r not in before and r.startswith("level01-quit-")]
    check(len(quits) == 1 and rows.index(quits[0]) == 0,
          "after a reload the page lists the attempt's replay first (%s)" % rows)
    if len(quits) != 1:
        return page, None
    page.evaluate("document.querySelector('#replays tr button:nth-of-type(2)').click()")
    name, downloaded = wait_for_file(downloads, "level01-quit-*.zyr")
    kept = stored(page, "replays/" + quits[0])
    check(downloaded is not None and downloaded == kept and downloaded.startswith(b"\x89ZYR"),
          "the listed replay downloads as the replay kept (%s)" % name)
    if downloaded:
        page.evaluate("zyndraxFrames.count = 0")
        pick_file(page, "#watch-file", downloads, name, downloaded)
        page.pump(1.0)
        first_frame(page)
        check(watching(page) and "#replay=" in page.evaluate("location.hash"),
              "a replay file picked on the page is watched")
    return page, downloaded


def two_tabs(browser, url, check, scripts=(), how=""):
    """A second tab, a third and a take-over; with scripts, every tab runs them
    first (the browser then told to give the page no Web Locks, say)."""
    scripts = [FRAME_HOOK] + list(scripts)

    def check(ok, what, said=check):
        said(ok, what + how)

    first = browser.new_page(scripts)
    load(first, url)
    second = browser.new_page(scripts)
    second.send("Page.navigate", url=url)
    check(says(second, "open in another tab"), "a second tab says the game is open in another")
    second.pump(1.5)
    check(second.evaluate("zyndraxFrames.count") == 0, "the second tab does not start the game")

    # The first tab plays on and keeps its saves: the effects 10 lower.
    front(first)
    effects = volume(stored(first, "settings.ini"), "effects") - 10
    step(first, "F1", "Down", "Left", "Escape")
    kept = stored(first, "settings.ini") or b""
    check(volume(kept, "effects") == effects,
          "the first tab keeps its saves with a second one open")

    # Taken over, the first stops and keeps nothing more.
    front(second)
    click(second, "#messages button")
    first_frame(second)
    check(volume(read_save(second, "settings.ini"), "effects") == effects,
          "the tab that takes the game over plays with the other's last saves")
    check(says(first, "now plays in another tab"), "the tab taken over says so")
    step(second, "F1", "Left", "Escape")
    taken = stored(second, "settings.ini")
    check(volume(taken) == volume(kept) - 10,
          "the tab that took the game over keeps its saves")

    # A third tab plays without saving.
    third = browser.new_page(scripts)
    third.send("Page.navigate", url=url)
    says(third, "open in another tab")
    third.evaluate("document.querySelectorAll('#messages button')[1].click()")
    first_frame(third)
    step(third, "F1", "Left", "Escape")
    check(says(third, "plays without saving") and stored(third, "settings.ini") == taken,
          "a tab may play without saving, and keeps nothing")
    browser.close_page(third)

    # The first tab's older saves never overwrite the newer ones.
    front(first)
    step(first, "F1", "Left", "Escape")
    first.evaluate("Module.zyndraxSaves.store()")
    first.pump(0.5)
    check(stored(second, "settings.ini") == taken and
          first.evaluate("document.getElementById('game').classList.contains('away')"),
          "the tab taken over writes nothing and shows nothing")
    return first, second


def tabs_at_once(browser, url, check, scripts):
    """Three tabs opened together, as a browser restores them: one holds the
    game, the others say so."""
    pages = [browser.new_page([FRAME_HOOK] + list(scripts)) for _ in range(3)]
    for page in pages:
        page.send("Page.navigate", url=url)
    for page in pages:
        page.pump(2.0)
    held = [page.evaluate("!!window.Module && !!Module.zyndraxSaves && Module.zyndraxSaves.stored")
            for page in pages]
    told = [says(page, "open in another tab", 0.2) for page in pages]
    check(sorted(zip(held, told)) == [(False, True), (False, True), (True, False)],
          "of three tabs opened at once, one holds the game and the others say so (%s)" % held)
    return pages


def export_import(browser, url, check, downloads, seeded, progress):
    """The save exported from one profile and imported into a fresh one."""
    page = browser.new_page([FRAME_HOOK])
    load(page, url)
    page.evaluate("""new Promise(done => {
        Module.FS.writeFile('/saves/progress.dat', new Uint8Array(%s));
        Module.FS.writeFile('/saves/highscores.dat', new Uint8Array(%s));
        Module.FS.syncfs(false, done); })""" % (list(progress), list(HIGH_SCORES)))
    reload(page)
    click(page, "#show-saves")
    click(page, "#export")
    name, tar = wait_for_file(downloads, "zyndrax-saves-*.tar")
    names = []
    if tar:
        with tarfile.open(fileobj=io.BytesIO(tar)) as t:
            names = t.getnames()
    check("progress.dat" in names and "highscores.dat" in names and "settings.ini" in names,
          "the save exports as one tar file with the desktop's names (%s)" % names)
    if not tar:
        return page
    other = cdp.Browser()
    try:
        fresh = other.new_page([FRAME_HOOK])
        load(fresh, url)
        hostile = [
            ("a file of another name", {"progress.dat": progress, "bin/sh": b"x"},
             "bin/sh is not part of a Zyndrax save"),
            ("a name leading out", {"../progress.dat": progress}, "../progress.dat leads out"),
            ("another kind of file", b"not a tar file" * 100, "it is not a tar file"),
        ]
        for what, files, line in hostile:
            data = files if isinstance(files, bytes) else tar_of(files)
            said = import_file(fresh, downloads, "bad.tar", data)
            check(line in said and "Nothing was changed" in said and
                  stored(fresh, "progress.dat") is None,
                  "an import with %s is refused whole, in one line" % what)
        asked = import_file(fresh, downloads, name, tar)
        check("Replace the progress" in asked,
              "an import asks before it replaces the saves (%s)" % asked)
        fresh.evaluate("zyndraxFrames.count = 0")
        fresh.evaluate("document.querySelectorAll('#messages p[data-topic=saves] button')[0]"
                       ".click()")
        fresh.pump(1.0)
        frame = first_frame(fresh)[0]
        check(frame == seeded and read_save(fresh, "highscores.dat") == HIGH_SCORES,
              "the import into a fresh profile restores the progress and the high scores")
        problems = fresh.problems()
        check(not problems, "no errors in the fresh profile's console (%s)" % problems)
    finally:
        other.close()
    return page


def tar_of(files):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.USTAR_FORMAT) as t:
        for name, data in files.items():
            info = tarfile.TarInfo(name)
            info.size = len(data)
            t.addfile(info, io.BytesIO(data))
    return out.getvalue()


def pick_file(page, selector, folder, name, data):
    """A file picked in one of the page's file fields."""
    path = os.path.join(folder, "picked-" + name)
    with open(path, "wb") as f:
        f.write(data)
    document = page.send("DOM.getDocument")["root"]["nodeId"]
    node = page.send("DOM.querySelector", nodeId=document, selector=selector)["nodeId"]
    page.send("DOM.setFileInputFiles", nodeId=node, files=[path])


def import_file(page, folder, name, data):
    """Picks a file for the page's import; gives the page's messages after."""
    pick_file(page, "#import", folder, name, data)
    page.pump(0.5)
    return messages(page)


def watch_link(browser, url, check, replay, name):
    """A replay's link opens the page watching it; gives the page, watching."""
    link = url + "#replay=" + base64.urlsafe_b64encode(replay).decode().rstrip("=") + \
        "&name=" + name
    page = browser.new_page([FRAME_HOOK])
    page.send("Page.navigate", url=link)
    first_frame(page)
    check(watching(page), "a replay's link opens the page watching it, its caption at the foot")
    return page


def watching(page):
    """Whether the screen shows a replay: play with the caption's black box at
    the foot of the screen, white letters in it."""
    page.pump(1.0)
    frame = canvas_now(page)
    caption = [frame[y][400] for y in range(467, 479)]
    return (not box_outline_black(frame) and (0, 0, 0) in caption and
            (255, 255, 255) in [frame[y][x] for y in range(467, 479) for x in range(250, 550)])

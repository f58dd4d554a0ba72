"""A level pack added on the page, from a file and from a URL of another site:
installed in the browser's storage, played with its own progress and replays,
the game's own saves left as they were."""

import functools
import json
import os
import threading
import time

from pages import (FRAME_HOOK, Quiet, Server, address, canvas_now, first_frame, load,
                   read_save, says, step)


class AnyOrigin(Quiet):
    """A host of packs that lets pages of other sites fetch them."""

    def end_headers(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()


def serve_packs(folder):
    handler = functools.partial(AnyOrigin, directory=folder)
    server = Server(("127.0.0.1", 0), handler)
    server.gzip_content = False
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def save_exists(page, path):
    return page.evaluate("Module.FS.analyzePath(%s).exists" % json.dumps(path))


def all_names(page, folder):
    """The names in a folder of the game's files, those starting with '.' too."""
    return page.evaluate("""(() => { try { return Module.FS.readdir(%s).filter(
        n => n != '.' && n != '..'); } catch (e) { return []; } })()""" % json.dumps(folder))


def save_names(page, folder):
    return page.evaluate("""(() => { try { return Module.FS.readdir(%s).filter(n => n[0] != '.'); }
        catch (e) { return []; } })()""" % json.dumps(folder))


def sky_is_red(page):
    """The sky over the middle of the screen, where the game's own is blue."""
    frame = canvas_now(page)
    pixels = [frame[y][x] for y in range(60, 100, 4) for x in range(300, 500, 10)]
    red = sum(p[0] for p in pixels) / len(pixels)
    blue = sum(p[2] for p in pixels) / len(pixels)
    return red > blue + 40


def add_pack(browser, url, pack, check):
    """Add a pack on the page: the game installs it at its main menu, in the
    browser's storage; chosen on the packs screen, its level 1 plays under its
    own sky, with its own progress and replays; the game's own saves stay."""
    page = browser.new_page([FRAME_HOOK])
    load(page, url)
    own = (read_save(page, "progress.dat"), read_save(page, "highscores.dat"))
    root = page.send("DOM.getDocument")["root"]["nodeId"]
    node = page.send("DOM.querySelector", nodeId=root, selector="#add-pack")["nodeId"]
    page.send("DOM.setFileInputFiles", files=[pack], nodeId=node)
    try:
        page.wait_for("Module.FS.analyzePath('/saves/packs/red-dawn/current').exists", 60,
                      "the pack installed")
    except AssertionError as e:
        check(False, str(e))
        return page
    check(says(page, "red-dawn.zyp is handed to the game"), "the page says the pack is handed over")
    page.pump(1.0)
    step(page, "Enter")  # the pack, highlighted once installed: its levels
    step(page, "Escape", "Escape")
    step(page, "Enter", wait=3.0)  # Continue Game: the pack's level 1
    check(sky_is_red(page), "the pack's level 1 plays under the pack's own red sky")
    step(page, "Escape")
    step(page, "Down", "Enter", wait=2.0)
    step(page, "Down", "Down", "Down", "Enter", wait=1.0)
    check(says(page, "The game has ended"), "Quit ends the game after the pack's level")
    check(read_save(page, "packs/red-dawn/progress.dat") == b" 1\r\n 0\r\n",
          "the pack's progress is its own, in the browser's storage")
    replays = [n for n in save_names(page, "/saves/packs/red-dawn/replays") if n.endswith(".zyr")]
    check(len(replays) == 1 and replays[0].startswith("level01-quit-"),
          "the pack's level 1 left its replay in the pack's folder (%s)" % replays)
    check((read_save(page, "progress.dat"), read_save(page, "highscores.dat")) == own,
          "the game's own progress and high scores are byte for byte as they were")
    page.evaluate("zyndraxFrames.count = 0")
    page.send("Page.reload")
    first_frame(page)
    check(save_exists(page, "/saves/packs/red-dawn/v1/levels/2.dat"),
          "after a reload the pack is still installed")
    add_pack_from_url(page, pack, check)
    return page


def warned(page, text, seconds=20):
    """Whether the game's console warnings come to hold the text within the time."""
    end = time.time() + seconds
    while time.time() < end:
        for e in page.events:
            p = e.get("params", {})
            if e["method"] == "Runtime.consoleAPICalled" and p["type"] == "warning" and \
                    any(text in str(a.get("value")) for a in p["args"]):
                return True
        page.pump(0.1)
    return False


def add_pack_from_url(page, pack, check):
    """Add a pack from a URL of another site: an address the host does not
    have is said so; the pack there, added again, replaces the installed one
    whole (its files anew, its progress kept); a file that is no pack is
    refused in one line, and changes nothing."""
    host = serve_packs(os.path.dirname(pack))
    try:
        page.expect(address(host, "none.zyp"), "junk.zyp: refused")
        page.evaluate("zyndraxPage.addPackFrom(%s)" % json.dumps(address(host, "none.zyp")))
        check(says(page, "none.zyp could not be fetched (the host answers 404"),
              "the page says a pack's address the host does not have")
        page.evaluate("zyndraxPage.addPackFrom(%s)" %
                      json.dumps(address(host, os.path.basename(pack))))
        try:
            page.wait_for("Module.FS.analyzePath('/saves/packs/red-dawn/v2/levels/2.dat').exists"
                          " && !Module.FS.analyzePath('/saves/packs/red-dawn/v1').exists", 60,
                          "the pack from the URL installed over the first")
        except AssertionError as e:
            check(False, str(e))
            return
        check(read_save(page, "packs/red-dawn/current") == b"v2\n",
              "the pack from the URL is the one in force")
        check(read_save(page, "packs/red-dawn/progress.dat") == b" 1\r\n 0\r\n",
              "the pack's progress is kept through its update")
        before = (all_names(page, "/saves/packs"), all_names(page, "/saves/packs/red-dawn"))
        with open(os.path.join(os.path.dirname(pack), "junk.zyp"), "wb") as f:
            f.write(b"not a zip archive at all")
        page.evaluate("zyndraxPage.addPackFrom(%s)" % json.dumps(address(host, "junk.zyp")))
        check(warned(page, "junk.zyp: refused: it is not a zip archive"),
              "the game refuses a pack that is no zip archive, saying why")
        step(page, "Enter")  # the notice that says why
        after = (all_names(page, "/saves/packs"), all_names(page, "/saves/packs/red-dawn"))
        check(after == before, "the refused pack changed nothing (%s, then %s)" % (before, after))
    finally:
        host.shutdown()
        host.server_close()

"""Touch and the mouse in the browser, driven by the DevTools protocol's touch
events: a tap on a menu item starts a game, a finger held on the left half
climbs, the pause button pauses, the menus' pad chooses, the on-screen keyboard
types a name, a key hides the controls; a mouse click chooses a menu item."""

import base64
import os
import struct

from pages import (FRAME_HOOK, box_outline_black, canvas_now, load, messages, on_canvas, press,
                   says, shown, stored, touch, touch_element)
from saves_checks import reload

# The menus' item rows: item i's text at y = 100 + 16 i.
NEW_GAME_Y = 136
QUIT_Y = 166


def read_bmp(path):
    """A 24-bit BMP as rows of (r, g, b), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        at = offset + (abs(height) - 1 - y if height > 0 else y) * stride
        rows.append([(data[at + 3 * x + 2], data[at + 3 * x + 1], data[at + 3 * x])
                     for x in range(width)])
    return rows


SHIP_LEFT, SHIP_BAND = 126, 64


def ship_band(page):
    """The columns of the screen the ship flies in, as rows of (r, g, b)."""
    encoded = page.evaluate("""(() => {
        const f = document.getElementById('screen').getContext('2d')
          .getImageData(%d, 0, %d, 480).data;
        let s = '';
        for (let i = 0; i < f.length; i += 32768)
          s += String.fromCharCode.apply(null, f.subarray(i, i + 32768));
        return btoa(s); })()""" % (SHIP_LEFT, SHIP_BAND))
    data = base64.b64decode(encoded)
    return [[tuple(data[(y * SHIP_BAND + x) * 4:(y * SHIP_BAND + x) * 4 + 3])
             for x in range(SHIP_BAND)] for y in range(480)]


def ship_y(band, ship):
    """Where the ship is drawn: the top row at which nine in ten of its pixels
    (those not of the colour key) are found, near its fixed x; None when it is
    nowhere (gone in an explosion)."""
    solid = [(x, y, p) for y, row in enumerate(ship) for x, p in enumerate(row)
             if p != (255, 0, 255)]
    probe = solid[::max(1, len(solid) // 16)]
    for left in range(0, SHIP_BAND - len(ship[0])):
        for top in range(0, 480 - len(ship) + 1):
            if sum(band[top + y][left + x] == p for x, y, p in probe) < len(probe) - 2:
                continue
            if sum(band[top + y][left + x] == p for x, y, p in solid) >= 0.9 * len(solid):
                return top
    return None


def play_by_touch(browser, url, data, check):
    page = browser.new_page([FRAME_HOOK])
    page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    load(page, url)
    touch(page, *on_canvas(page, 300, NEW_GAME_Y))
    page.pump(0.5)
    check(not box_outline_black(canvas_now(page)) and shown(page, "#touch .fire") and
          not shown(page, "#touch .enter"),
          "a tap on New Game starts a game, and the touch controls of play show")
    check("to start the sound" not in messages(page), "the first tap started the sound")

    # Let go, the ship only falls; held, it turns upwards.
    ship = read_bmp(os.path.join(data, "gfx", "misc", "player.bmp"))
    x, y = on_canvas(page, 150, 300)
    page.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    heights = []
    for _ in range(6):
        heights.append(ship_y(ship_band(page), ship))
        page.pump(0.25)
    page.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    found = [h for h in heights if h is not None]
    rose = any(later < earlier - 10 for i, earlier in enumerate(found) for later in found[i + 1:])
    check(len(found) >= 4 and rose,
          "a finger held on the left half climbs (the ship at y %s)" % heights)

    touch_element(page, "#touch .pause")
    page.pump(0.8)
    check(box_outline_black(canvas_now(page)) and shown(page, "#touch .enter"),
          "the pause button opens the pause menu, and the menus' pad shows")
    touch_element(page, "#touch .enter")
    page.pump(0.8)
    check(not box_outline_black(canvas_now(page)), "the pad's OK chooses Continue Game")
    press(page, "Escape")
    page.pump(0.8)
    check(box_outline_black(canvas_now(page)) and not shown(page, "#touch .enter"),
          "a key pauses as ever, and hides the touch controls")
    return page


def name_by_touch(browser, url, check):
    """New Game with a score carried: the name screen, typed on the on-screen keyboard."""
    page = browser.new_page([FRAME_HOOK])
    page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    load(page, url)
    page.evaluate("""new Promise(done => {
        Module.FS.writeFile('/saves/progress.dat', new Uint8Array([51, 13, 10, 32, 55, 13, 10]));
        Module.FS.syncfs(false, done); })""")
    reload(page)
    touch(page, *on_canvas(page, 300, NEW_GAME_Y))
    page.pump(1.0)
    touch_element(page, "#touch .type")
    focused = page.evaluate("document.activeElement.id")
    page.send("Input.insertText", text="ZED")
    page.pump(0.5)
    touch_element(page, "#touch .enter")
    page.pump(0.8)
    check(focused == "typing" and b"ZED" in (stored(page, "highscores.dat") or b""),
          "the name screen takes a name from the on-screen keyboard, kept at once")
    return page


def menu_by_mouse(browser, url, check):
    page = browser.new_page([FRAME_HOOK])
    load(page, url)
    x, y = on_canvas(page, 300, QUIT_Y)
    for kind in ("mousePressed", "mouseReleased"):
        page.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
    check(says(page, "The game has ended") and not shown(page, "#touch .enter"),
          "a mouse click on Quit chooses it, and shows no touch controls")
    return page

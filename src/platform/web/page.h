// The page's side of the browser backend: functions in JavaScript
// (zyndrax-library.js beside it) that the backend calls.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Requests over HTTP through the page's fetch, by number: the status once the
// answer has come (-1 until then, 0 for none), the body's length (or the
// error's when none came), and the body copied out, the request forgotten.
void zyndraxFetch(int id, const char* method, const char* url, const char* authorization,
                  const char* body, int length);
int zyndraxFetchStatus(int id);
int zyndraxFetchLength(int id);
void zyndraxFetchTake(int id, char* into);
// The page's origin when the board served it (its cookie says so), else "".
void zyndraxBoardOrigin(char* into, int capacity);

// The canvas: whether the page has one to draw on, and a frame of 800 x 480
// pixels as RGBA bytes put on it.
int zyndraxCanvasReady();
void zyndraxPresent(const uint8_t* rgba);
// Fullscreen on and off (in a key's own event, as browsers require).
void zyndraxToggleFullscreen();
// The display's settings: fullscreen asked for (a browser may refuse it outside a
// key's own event), the canvas at whole multiples of 800 x 480 or fitted, sharp
// or smooth pixels; and whether the page is in fullscreen now.
void zyndraxSetDisplay(int fullscreen, int wholeMultiples, int smooth);
int zyndraxIsFullscreen();
// Offers a file to the player as a download.
void zyndraxDownload(const char* name, const uint8_t* bytes, size_t length);
// The player's file chooser opened; once the chosen file is read, its size
// (-1 until then), and its name and, when copy is set, its bytes taken (once).
void zyndraxAskForFile();
int zyndraxChosenFileSize();
void zyndraxTakeChosenFile(char* name, int nameCapacity, uint8_t* bytes, int copy);
// The game has ended: the page says so.
void zyndraxGameEnded();

// Sleeps ms milliseconds, the browser having its turn meanwhile; 0 only gives
// it its turn. Once the page has stopped the game (another tab took it over),
// it never wakes again.
void zyndraxSleep(int ms);
// Whether the page is out of sight: nothing is drawn then, and nothing sounds.
int zyndraxPageHidden();
// Whether one of the page's own controls (a button, a switch) has the keyboard.
int zyndraxPageControlFocused();
// The page's touch controls: those of play, or those of the menus.
void zyndraxShowTouchControls(int inPlay);
// A game pad was used: the page hides its touch controls.
void zyndraxPadUsed();

// Sound through Web Audio. Open gives 0 when the browser has none; handles
// count from 1, 0 being the empty handle.
int zyndraxAudioOpen();
void zyndraxAudioClose();
int zyndraxLoadEffect(const char* path);
// The loudness of the effects and of the music, 0 to 100.
void zyndraxSetVolumes(int effects, int music);
void zyndraxPlayEffect(int effect);
int zyndraxLoadSong(const char* url);
void zyndraxPlaySong(int song);
void zyndraxStopSongs();
// 1 while the song sounds (or waits for the player's first key to sound), 2
// once it has played to its end or could not be played, 0 otherwise.
int zyndraxSongState(int song);
}

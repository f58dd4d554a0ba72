// Sound: the four effects, heard when their point is on or near the screen, and
// the music playlist, which moves to a random song whenever one ends.
#pragma once

#include <string>

namespace Sound {

constexpr int songCapacity = 8;

// The four effects, each telling the player something: a pick-up, an
// explosion, a missile fired, a hit.
enum Effect { bonus, explode, fire, hit };

// Effect handles, loaded by start().
extern int bonusSample, explodeSample, fireSample, hitSample;

// Opens the sound device and loads the effects and the playlist. False when no
// device could be opened, or none was to be (the game then plays in silence).
bool start(bool openDevice = true);
// Forgets the effects, the playlist, the song last started and the frame's
// cue, as before start(); start() begins so.
void reset();
// Adds the songs a playlist's text names, as start() reads the playlist file.
void readPlaylist(const std::string& text);
// Plays an effect if worldX is on the screen or up to 100 pixels beyond either
// side, and notes the frame it was heard in, for its visual cue.
void playEffect(Effect effect, int worldX);
// Starts song n of the playlist unless it is already playing; a song that
// did not load (and a number beyond the playlist) changes nothing.
void playSong(int n);
// The song number that a random number r in [0, 1) picks from count songs:
// 1 to count, and 1 when there are none.
int songChoice(double r, int count);
// Once per frame, the last update of the frame: whether a new song is due (the
// one playing has finished, or the 0 key is held) and which, kept as the
// frame's cue. Level play then shows the song's number, stands still for two
// seconds while the 0 key is held, and starts the song.
void updateMusic();
struct MusicCue {
    bool due;
    int song;
    bool pause;
};
const MusicCue& musicCue();
void stop();

// While one lives, the games played on its thread are not heard: no effect is
// played and no song is cued. The autopilot's trials play on worlds nobody
// watches, on threads of their own or between the editor's frames.
struct Unheard {
    Unheard();
    ~Unheard();
    Unheard(const Unheard&) = delete;
    Unheard& operator=(const Unheard&) = delete;
    bool wasHeard;
};

// The playlist as read, and the song last started (0 before the first).
int songCount();
int currentSong();

} // namespace Sound

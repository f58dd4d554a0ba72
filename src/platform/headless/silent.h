// The silent sound device keeps a log of the calls made to it, for tests (one
// log for each thread). It loads every file that passes the checks of files
// from outside (files.h), the empty handle for one that does not, and plays
// nothing: a song sounds until finishSong ends it.
#pragma once

#include <string>

namespace Silent {

enum class Call {
    open,
    close,
    loadEffect,
    loadSong,
    playEffect,
    playSong,
    stopSongs,
    setEffectsVolume,
    setMusicVolume
};

struct Record {
    Call call;
    int handle; // the handle passed or given back; a volume's percent
};

// Forgets every call (of this thread) and every loaded file; songs stop.
void reset();
int callCount();
const Record& call(int i);
// How many times an effect with this handle was played.
int playsOf(int effect);
// The path a handle was loaded from ("" for none).
std::string pathOf(int handle);
// Makes the song in the music stream end, as if it had played to its end.
void finishSong();
// Whether the device opens (it does, after reset).
void setDeviceAvailable(bool available);
// The volumes last set, in percent (100 after reset).
int effectsVolume();
int musicVolume();

} // namespace Silent

// The sound device: effects and songs by handle, 0 being the empty handle, which
// every call accepts and ignores. Two backends: SDL2_mixer (sdl/sdl_sound_device.cpp) and
// a silent one that records the calls (headless/silent_sound_device.cpp).
#pragma once

#include <string>

namespace SoundDevice {

// Opens the device; false when there is none.
bool open();
void close();

// The empty handle when the file cannot be loaded (or the device is not open).
int loadEffect(const std::string& path);
int loadSong(const std::string& path);

// Plays an effect once at full volume on a free channel, if there is one.
void playEffect(int effect);

// There is one song at a time: starting one stops the one before.
void playSong(int song);
void stopSongs();
// Whether this song is the one in the music stream and still sounding.
bool songPlaying(int song);
// Whether this song is the one in the music stream and has played to its end;
// a song stopped or replaced before its end has not finished.
bool songFinished(int song);

// How loud the effects and the music are, from 0 (silent) to 100 (full, as at
// start); a value takes effect at once, also on what is sounding, and is kept
// while the device is closed.
void setEffectsVolume(int percent);
void setMusicVolume(int percent);

} // namespace SoundDevice

// The sound device: effects and songs by handle, 0 being the empty handle, which
// every call accepts and ignores. Two backends: SDL2_mixer (sdl_audio.cpp) and a
// silent one that records the calls (silent_audio.cpp).
#pragma once

#include <string>

namespace Audio {

// Opens the device; false when there is none.
bool open();
void close();

int loadEffect(const std::string& path);
int loadSong(const std::string& path);

// Plays an effect once at full volume on a free channel, if there is one.
void playEffect(int effect);

// There is one song at a time: starting one stops the one before.
void playSong(int song);
void stopSongs();
// Whether this song is the one in the music stream and still sounding.
bool songPlaying(int song);
// Whether this song was started and has since played to its end.
bool songFinished(int song);

} // namespace Audio

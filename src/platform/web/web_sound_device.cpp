// The sound device over Web Audio. The effects are decoded by the browser from
// the packed files. No browser plays tracker modules, so a song is played from
// the audio file rendered from it beside the page: music/NAME.mp3 for
// data/sound/music/NAME.xm. A browser without Web Audio gets a silent device
// whose files never load: play goes on without sound.
#include "page.h"
#include "platform/sound_device.h"

namespace {

// The page's file for a song of the playlist.
std::string songUrl(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return "music/" + (dot == std::string::npos ? name : name.substr(0, dot)) + ".mp3";
}

int streamSong = 0; // the song last started, until stopped
bool opened = false, sounding = false;
int effectsVolume = 100, musicVolume = 100; // kept while the device is closed

void applyVolumes() {
    if (sounding) zyndraxSetVolumes(effectsVolume, musicVolume);
}

} // namespace

namespace SoundDevice {

bool open() {
    if (!opened) sounding = zyndraxAudioOpen() != 0;
    opened = true;
    applyVolumes();
    return true;
}

void close() {
    if (sounding) zyndraxAudioClose();
    opened = sounding = false;
    streamSong = 0;
}

int loadEffect(const std::string& path) {
    return sounding ? zyndraxLoadEffect(path.c_str()) : 0;
}

int loadSong(const std::string& path) {
    return sounding ? zyndraxLoadSong(songUrl(path).c_str()) : 0;
}

void playEffect(int effect) {
    if (effect != 0) zyndraxPlayEffect(effect);
}

void playSong(int song) {
    if (song == 0) return;
    streamSong = song;
    zyndraxPlaySong(song);
}

void stopSongs() {
    if (sounding) zyndraxStopSongs();
    streamSong = 0;
}

bool songPlaying(int song) {
    return song != 0 && streamSong == song && zyndraxSongState(song) == 1;
}

bool songFinished(int song) {
    return song != 0 && streamSong == song && zyndraxSongState(song) == 2;
}

void setEffectsVolume(int percent) {
    effectsVolume = percent;
    applyVolumes();
}

void setMusicVolume(int percent) {
    musicVolume = percent;
    applyVolumes();
}

} // namespace SoundDevice

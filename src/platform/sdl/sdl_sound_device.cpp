// The sound device over SDL2_mixer: effects as chunks, songs as music. The
// music stream holds one song at a time, so we keep track of which one it is:
// a song we stopped or replaced is neither playing nor finished, and the one in
// the stream has finished once the mixer stops playing it.
#include "io/files.h"
#include "platform/sound_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int channelCount = 32;

struct State {
    std::vector<Mix_Chunk*> effects; // handle - 1
    std::vector<Mix_Music*> songs;   // handle - 1
    int streamSong = 0;              // the song last started, until stopped
    bool opened = false;
};

struct Volumes {
    int effects = MIX_MAX_VOLUME, music = MIX_MAX_VOLUME;
};

State s;
Volumes volumes; // outlive the device

int mixerVolume(int percent) {
    return (std::clamp(percent, 0, 100) * MIX_MAX_VOLUME + 50) / 100;
}

template <class T> T* byHandle(const std::vector<T*>& list, int handle) {
    return handle >= 1 && handle <= static_cast<int>(list.size()) ? list[handle - 1] : nullptr;
}

template <class T> int addHandle(std::vector<T*>& list, T* loaded) {
    if (!loaded) return 0;
    list.push_back(loaded);
    return static_cast<int>(list.size());
}

// Without a sound card ALSA writes several lines of its own to stderr; the game
// says so in one line instead. Gives back the stream to restore, or -1.
int quietStderr() {
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
    return saved;
}

void restoreStderr(int saved) {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    ::close(saved);
}

// The mixer reads only what our checks let through (a regular file within its
// kind's size), from the stream they opened, never the path again.
SDL_RWops* openChecked(const std::string& path, FileKind kind) {
    std::FILE* f = openFile(path, kind);
    SDL_RWops* file = f ? SDL_RWFromFP(f, SDL_TRUE) : nullptr;
    if (f && !file) std::fclose(f);
    return file;
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_MOD);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

} // namespace

namespace SoundDevice {

bool open() {
    if (s.opened) return true;
    int saved = quietStderr();
    s.opened = openDevice();
    restoreStderr(saved);
    if (!s.opened) return false;
    Mix_AllocateChannels(channelCount);
    Mix_Volume(-1, volumes.effects);
    Mix_VolumeMusic(volumes.music);
    return true;
}

void close() {
    if (!s.opened) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : s.effects) Mix_FreeChunk(c);
    for (Mix_Music* m : s.songs) Mix_FreeMusic(m);
    s = State{};
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Mix_LoadWAV decodes MP3 and Ogg as well as WAV, all at once. We close the
// file ourselves: this SDL2_mixer leaks it when the format is not one it knows.
int loadEffect(const std::string& path) {
    if (!s.opened) return 0;
    SDL_RWops* file = openChecked(path, FileKind::sound);
    if (!file) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
    return addHandle(s.effects, chunk);
}

// A song is read as it plays, from the file we checked and opened.
int loadSong(const std::string& path) {
    if (!s.opened) return 0;
    SDL_RWops* file = openChecked(path, FileKind::song);
    return file ? addHandle(s.songs, Mix_LoadMUS_RW(file, 1)) : 0;
}

void playEffect(int effect) {
    Mix_Chunk* chunk = byHandle(s.effects, effect);
    if (chunk) Mix_PlayChannel(-1, chunk, 0);
}

// A song the mixer refuses to start still takes the stream, silent: it counts
// as finished at once, so the playlist moves on instead of waiting forever.
void playSong(int song) {
    Mix_Music* music = byHandle(s.songs, song);
    if (!music) return;
    Mix_HaltMusic();
    s.streamSong = song;
    Mix_VolumeMusic(volumes.music);
    Mix_PlayMusic(music, 0);
}

void stopSongs() {
    if (s.opened) Mix_HaltMusic();
    s.streamSong = 0;
}

bool songPlaying(int song) {
    return song != 0 && s.streamSong == song && Mix_PlayingMusic();
}

bool songFinished(int song) {
    return song != 0 && s.streamSong == song && !Mix_PlayingMusic();
}

void setEffectsVolume(int percent) {
    volumes.effects = mixerVolume(percent);
    if (s.opened) Mix_Volume(-1, volumes.effects);
}

void setMusicVolume(int percent) {
    volumes.music = mixerVolume(percent);
    if (s.opened) Mix_VolumeMusic(volumes.music);
}

} // namespace SoundDevice

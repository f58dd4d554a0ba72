// The sound device over SDL2_mixer: effects as chunks, songs as music. The
// music stream holds one song at a time, so we keep track of which one it is.
#include "audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <vector>

namespace {

struct State {
    std::vector<Mix_Chunk*> effects; // handle - 1
    std::vector<Mix_Music*> songs;   // handle - 1
    int currentSong = 0;             // the song last started, until stopped
    bool opened = false;
};

State s;

template <class T> T* byHandle(const std::vector<T*>& list, int handle) {
    return handle >= 1 && handle <= static_cast<int>(list.size()) ? list[handle - 1] : nullptr;
}

} // namespace

namespace Audio {

bool open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_MOD);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(32);
    s.opened = true;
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

// A file that does not load still takes a handle, an empty one.
int loadEffect(const std::string& path) {
    s.effects.push_back(s.opened ? Mix_LoadWAV(path.c_str()) : nullptr);
    return static_cast<int>(s.effects.size());
}

int loadSong(const std::string& path) {
    s.songs.push_back(s.opened ? Mix_LoadMUS(path.c_str()) : nullptr);
    return static_cast<int>(s.songs.size());
}

void playEffect(int effect) {
    Mix_Chunk* chunk = byHandle(s.effects, effect);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, MIX_MAX_VOLUME);
}

void playSong(int song) {
    Mix_Music* music = byHandle(s.songs, song);
    if (!music) return;
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    if (Mix_PlayMusic(music, 1) == 0) s.currentSong = song;
}

void stopSongs() {
    Mix_HaltMusic();
    s.currentSong = 0;
}

bool songPlaying(int song) {
    return song != 0 && s.currentSong == song && Mix_PlayingMusic();
}

bool songFinished(int song) {
    return song != 0 && s.currentSong == song && !Mix_PlayingMusic();
}

} // namespace Audio

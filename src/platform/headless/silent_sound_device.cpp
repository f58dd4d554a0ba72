// The silent sound device: plays nothing and records every call.
#include "io/files.h"
#include "platform/sound_device.h"
#include "silent.h"

#include <vector>

namespace {

// Imitates a sound device by logging calls and tracking which song is current. The SoundDevice
// functions record the call and change the state; the Silent functions read both back or steer
// them. The log belongs to the calling thread, while the state is one object for the whole
// process. A load gives a handle other than 0 only after open has succeeded.
constexpr int logCapacity = 65536;

// Each thread that plays keeps its own log: the calls of games played at once
// on other threads (the autopilot's) do not mix.
struct Log {
    Silent::Record records[logCapacity];
    int count = 0;
};

// constinit makes the compiler reject an initialiser that would have to run at run time in each
// new thread.
thread_local constinit Log calls{};

struct State {
    std::vector<std::string> paths; // handle - 1 to path, filled at start-up only
    int currentSong = 0;
    // Has meaning only while currentSong is not 0; playSong clears it.
    bool finished = false;
    bool available = true;
    bool opened = false;
    int effectsVolume = 100, musicVolume = 100;
};

State& state() {
    static State s;
    return s;
}

void record(Silent::Call call, int handle) {
    // Once the log is full, further calls are dropped and the count stays at 65536.
    if (calls.count < logCapacity) calls.records[calls.count++] = {call, handle};
}

// Any file that passes the checks of every file from outside loads; what it
// holds is not looked at.
bool loadable(const std::string& path, FileKind kind) {
    // With the device closed, the file is not checked at all.
    return state().opened && fileReadable(path, kind);
}

int load(Silent::Call call, const std::string& path, FileKind kind) {
    State& s = state();
    int handle = 0;
    if (loadable(path, kind)) {
        s.paths.push_back(path);
        // The handle is the new size, so the first two files get 1 and 2, and 0 stays free for a
        // failed load. A path loaded twice gets two handles.
        handle = static_cast<int>(s.paths.size());
    }
    // Failed loads are logged too, with handle 0.
    record(call, handle);
    return handle;
}

} // namespace

namespace SoundDevice {

bool open() {
    record(Silent::Call::open, 0);
    state().opened = state().available;
    return state().opened;
}

// The paths stay, so handles given out earlier still resolve in pathOf after closing.
void close() {
    record(Silent::Call::close, 0);
    state().opened = false;
    state().currentSong = 0;
}
int loadEffect(const std::string& path) {
    return load(Silent::Call::loadEffect, path, FileKind::sound);
}
int loadSong(const std::string& path) {
    return load(Silent::Call::loadSong, path, FileKind::song);
}
void playEffect(int effect) {
    record(Silent::Call::playEffect, effect);
}

void playSong(int song) {
    record(Silent::Call::playSong, song);
    // The empty handle is logged but leaves the current song as it was.
    if (song == 0) return;
    state().currentSong = song;
    state().finished = false;
}

void stopSongs() {
    record(Silent::Call::stopSongs, 0);
    state().currentSong = 0;
}

bool songPlaying(int song) {
    return song != 0 && state().currentSong == song && !state().finished;
}

bool songFinished(int song) {
    return song != 0 && state().currentSong == song && state().finished;
}

void setEffectsVolume(int percent) {
    record(Silent::Call::setEffectsVolume, percent);
    state().effectsVolume = percent;
}

void setMusicVolume(int percent) {
    record(Silent::Call::setMusicVolume, percent);
    state().musicVolume = percent;
}

} // namespace SoundDevice

namespace Silent {

void reset() {
    State& s = state();
    // Empties only the calling thread's log; the old records stay in place until overwritten.
    calls.count = 0;
    // Handles count from 1 again, so those from before the reset must not be used.
    s.paths.clear();
    s.currentSong = 0;
    s.finished = false;
    s.available = true;
    s.opened = false;
    s.effectsVolume = s.musicVolume = 100;
}

int callCount() {
    return calls.count;
}
// i must lie from 0 to callCount() - 1; it is not checked here.
const Record& call(int i) {
    return calls.records[i];
}

int playsOf(int effect) {
    int n = 0;
    for (int i = 0; i < calls.count; i++)
        if (calls.records[i].call == Call::playEffect && calls.records[i].handle == effect) n++;
    return n;
}

std::string pathOf(int handle) {
    const State& s = state();
    return handle >= 1 && handle <= static_cast<int>(s.paths.size()) ? s.paths[handle - 1] : "";
}

void finishSong() {
    state().finished = true;
}
void setDeviceAvailable(bool available) {
    state().available = available;
}
int effectsVolume() {
    return state().effectsVolume;
}
int musicVolume() {
    return state().musicVolume;
}

} // namespace Silent

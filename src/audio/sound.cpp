// Sound effects and music.
#include "sound.h"

#include "io/files.h"
#include "io/paths.h"
#include "io/sound_length.h"
#include "platform/sound_device.h"
#include "world/numbers.h"
#include "world/world.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace Sound {

int bonusSample, explodeSample, fireSample, hitSample;

namespace {

int songs[songCapacity + 1]; // 1 to songCount, in playlist order
int songTotal;
int current;
// The frame's cue; each thread updates a world of its own.
thread_local constinit MusicCue cue{};
thread_local constinit bool heard = true;

int songHandle(int n) {
    return n >= 1 && n <= songTotal ? songs[n] : 0;
}

// An effect is decoded whole into memory: one that would last more than ten
// seconds (the game's own last a second or so) is treated as missing before
// it is decoded, as is a file of a kind whose length cannot be told.
constexpr double longestEffect = 10;

int loadEffect(const char* name) {
    std::string path = Paths::content(name), file;
    if (!readFile(path, file, FileKind::sound)) return 0;
    SoundLength length = soundLength(file);
    if (length.kind == SoundKind::unknown)
        return reportUnread(path, FileKind::sound, "it is neither an MP3 nor a WAV file"), 0;
    if (length.seconds > longestEffect) {
        char why[96];
        std::snprintf(why, sizeof why, "it lasts %.0f seconds, more than the %.0f an effect may",
                      length.seconds, longestEffect);
        return reportUnread(path, FileKind::sound, why), 0;
    }
    return SoundDevice::loadEffect(path);
}

void loadPlaylist() {
    std::string text;
    if (readFile(Paths::content("data/sound/music/list.dat"), text, FileKind::list))
        readPlaylist(text);
}

} // namespace

void readPlaylist(const std::string& text) {
    // Every line is a song, an empty or unloadable one too, and one whose name
    // leaves the music folder; the table holds eight.
    forEachLine(text, [](std::string_view line) {
        if (songTotal == songCapacity) return;
        songs[++songTotal] =
            SoundDevice::loadSong(listedFile(Paths::content("data/sound/music"), line, ""));
    });
}

void reset() {
    songTotal = 0;
    current = 0;
    bonusSample = explodeSample = fireSample = hitSample = 0;
    cue = {};
}

bool start(bool openDevice) {
    reset();
    if (!openDevice || !SoundDevice::open()) return false;
    bonusSample = loadEffect("data/sound/fx/bonus.mp3");
    explodeSample = loadEffect("data/sound/fx/explode.mp3");
    fireSample = loadEffect("data/sound/fx/fire.mp3");
    hitSample = loadEffect("data/sound/fx/hit.mp3");
    loadPlaylist();
    return true;
}

void playEffect(Effect effect, int worldX) {
    static int* const handles[] = {&bonusSample, &explodeSample, &fireSample, &hitSample};
    static_assert(std::size(handles) == effectKinds);
    double d = worldX - world.game.cameraX;
    if (d < -100 || d > 899 || !heard) return;
    world.sound.heardFrame[effect] = world.game.frameCount;
    SoundDevice::playEffect(*handles[effect]);
}

void playSong(int n) {
    int song = songHandle(n);
    // A song that failed to load is skipped instead of silencing the music.
    if (song == 0 || SoundDevice::songPlaying(song)) return;
    current = n;
    SoundDevice::stopSongs();
    SoundDevice::playSong(song);
}

int songChoice(double r, int count) {
    return static_cast<int>(std::floor(r * count + 1));
}

// The music takes one random number in every frame, whether a song starts or not.
void updateMusic() {
    int n = songChoice(nextRandom(world.random), songTotal);
    bool zero = world.game.heldKeys & HeldKey::zero;
    bool due = heard && (SoundDevice::songFinished(songHandle(current)) || zero);
    cue = due ? MusicCue{true, n, zero} : MusicCue{};
}

const MusicCue& musicCue() {
    return cue;
}

void stop() {
    SoundDevice::stopSongs();
    SoundDevice::close();
}

Unheard::Unheard() : wasHeard(heard) {
    heard = false;
}

Unheard::~Unheard() {
    heard = wasHeard;
}

int songCount() {
    return songTotal;
}
int currentSong() {
    return current;
}

} // namespace Sound

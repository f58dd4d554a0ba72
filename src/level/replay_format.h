// Replays: a level attempt as where it started and what the player did in each
// frame, with checksums of the world to prove that it plays back exactly. The
// file is small and binary, little-endian:
//   magic "\x89ZYR\r\n\x1a\n", format version (u16), the game's version,
//   level, score carried in, grace frames (i32 each), random state (u64),
//   the level file's SHA-256 (32 bytes; format 1: a u64 hash), the game speed
//   in percent and the assists' bits (u8 each; not in format 1), hashes of the
//   pictures play reads (a name and a u64 each), the outcome (u8), frames,
//   gems, health (i32 each),
//   the frames' input run-length coded (a count, then per run its length as a
//   LEB128 number, the held keys, the key's length and two bytes, the quit flag),
//   a checksum of the world after every 40th frame and one after the last,
//   and a hash of all that comes before it.
#pragma once

#include "io/sha256.h"
#include "world/state.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Replay {

// Written in format 2; format 1 (without the SHA-256, the speed and the
// assists) is read as well.
constexpr int formatVersion = 2;
constexpr int checksumEvery = 40;
// A replay file is at most this big; a level takes some kilobytes.
constexpr size_t maxFileSize = 64u << 20;
constexpr const char* extension = ".zyr";

enum class Outcome : uint8_t { stopped, complete, destroyed, quit };

// The word a file name and a message use for an outcome.
const char* outcomeName(Outcome outcome);

struct PictureHash {
    std::string name;
    uint64_t hash;
};

// What a level attempt changes of the game's own play (world/state.h): the
// player's choice, recorded so that such a run plays back alike and is kept apart.
namespace Assist = ::Assist;

// What a level attempt starts from, and what it plays with.
struct Start {
    std::string gameVersion;
    int level, totalScore, graceFrames;
    uint64_t randomState;
    uint64_t levelHash; // format 1's name of the level's text, not written in format 2
    std::vector<PictureHash> pictures;
    Sha256 levelSha{};      // the level's text's SHA-256; all zero in format 1
    int speedPercent = 100; // the game speed it was played at, 50 to 100
    unsigned assists = 0;   // Assist bits
};

struct Run {
    int frames;
    FrameInput input;
};

struct Record {
    Start start;
    Outcome outcome = Outcome::stopped;
    int frames = 0;
    int gems = 0, health = 0; // the ship's at the end
    std::vector<Run> runs;
    std::vector<uint64_t> checksums; // after frames 40, 80 ...
    uint64_t finalChecksum = 0;      // after the last frame
};

std::string encode(const Record& record);
// False with the reason when the bytes are not a whole replay of this format.
bool decode(std::string_view bytes, Record& record, std::string& error);

// The start of a level attempt now: this game's version, the level, the
// progress and the world as loaded (its assists too), the level file's text
// and the pictures. The speed is the caller's to set.
Start startOfLevel(int level, int totalScore, const std::string& levelText);

// What differs between a recorded start and this game's: the version, the
// level file (by SHA-256, or format 1's hash), a picture; empty when they match.
std::string difference(const Start& recorded, const Start& here);

// Whether the recorded level is this text: by its SHA-256, or format 1's hash.
bool sameLevel(const Start& recorded, std::string_view levelText);

// A completed run's score: its gems and its health at the end.
long long score(const Record& record);
// Whether a completed run is better than another: a higher score, then fewer
// frames.
bool better(const Record& a, const Record& b);

// The outcome of the level in the world now: stopped while it goes on.
Outcome outcomeNow();

// Plays a record's frames in order.
struct Playback {
    const Record& record;
    size_t run = 0;
    int usedOfRun = 0;

    bool done() const { return run >= record.runs.size(); }
    FrameInput next();
    // Whether the world after the given frame (from 1) is the recorded one, as
    // far as the record has checksums for that frame.
    bool matches(int frame) const;
};

// Recording a level attempt while it is played: it keeps the input and the
// checksums in storage of its own, so recording allocates nothing in play.
namespace Recorder {
constexpr int runCapacity = 1 << 16;
constexpr int checksumCapacity = 1 << 15;

// At the level's load, before its first frame.
void begin(const Start& start);
// Each frame: its input before the updates, then the check after them.
void input(const FrameInput& input);
void afterUpdates();
// The attempt as played so far, its outcome and final checksum from the
// world now; false when it outgrew the storage (a very long attempt).
bool take(Record& record);
} // namespace Recorder

} // namespace Replay

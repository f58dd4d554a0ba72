// A ghost: the ship of another run of the level (the player's best, a replay
// file, a record of the board) flying beside the player's. Its path is the
// run's replay played on a world of its own before the level's first frame,
// without drawing; what it leaves behind is the game exactly as it was.
#pragma once

#include "level/replay_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ghost {

// Where a level's ghost comes from: none, the player's best run of it, the
// replay file the command line gives, or the board's record.
enum class Source : uint8_t { none, best, file, board };

struct Point {
    double x, y;
    bool operator==(const Point&) const = default;
};

// Where the ghost's ship is: points[0] as the level is loaded, points[n] after
// frame n; whether its run completed the level, at its last point.
struct Path {
    std::vector<Point> points;
    bool completed = false;
};

// A ghost longer than 40 minutes of play is refused: working it out takes
// time before the level, and its path memory.
constexpr int longestFrames = 96000;

// Why a replay cannot be the ghost of this level, of this text (a run of
// another level, another game, another picture, too long); empty when it can.
std::string refusal(const Replay::Record& record, int level, const std::string& levelText);

// Plays the record from its start on this level, of this text, and keeps its
// ship's path, checking the world against the record's checksums as it goes.
// The world, the progress and the level's message texts are after it as they
// were before; nothing is heard, and no song is cued. False with why when the
// record is refused or plays otherwise in this game.
bool trace(const Replay::Record& record, int level, const std::string& levelText, Path& path,
           std::string& why);

} // namespace Ghost

// Verifying a run: its replay played by this game, headless, on the level's
// text, frame by frame against the replay's checksums, within a budget of
// frames and of time. Only a replay that plays back exactly and completes the
// level is verified, with what it really did.
#pragma once

#include "level/replay_format.h"
#include "store.h"

#include <string>

namespace Verification {

// Half an hour of play at 40 frames a second.
constexpr int frameBudget = 40 * 60 * 30;
constexpr double secondsBudget = 20;

// What keeps a replay from being played at all, read from it alone: another
// version of the game, too many frames, no completed level; "" when it may be
// played. Any thread may ask.
std::string refusal(const Replay::Record& record);
// Whether a replay names its level by format 1's hash instead of its SHA-256.
bool oldFormat(const Replay::Record& record);

// The game's modules, headless, from the content folder (data/ when ""):
// verification plays on the thread that started them, and on no other.
void start(const std::string& contentFolder);
void stop();

// Plays the replay on the level's text.
Store::Verdict play(const Replay::Record& record, const std::string& levelText);
// The same from the replay's bytes.
Store::Verdict playBytes(const std::string& bytes, const std::string& levelText);

} // namespace Verification

// Verifying a run by playing it.
#include "verification.h"

#include "common/headless_game.h"
#include "flow/frame.h"
#include "flow/replay_files.h"
#include "version.h"
#include "world/world.h"

#include <chrono>

namespace Verification {

namespace {

Store::Verdict rejected(const std::string& reason) {
    Store::Verdict v;
    v.reason = reason;
    return v;
}

std::string frameText(int frame) {
    return "it differs from this game at frame " + std::to_string(frame);
}

// The world's own figures at the end, which the replay must have claimed.
Store::Verdict verdictAtEnd(const Replay::Record& record) {
    // Read from the world just played; refusal() has seen only the outcome the record claims.
    if (Replay::outcomeNow() != Replay::Outcome::complete)
        return rejected(std::string("it does not complete the level: its ship ends ") +
                        Replay::outcomeName(Replay::outcomeNow()));
    if (world.player.gems != record.gems || world.player.health != record.health)
        return rejected("its gems and health are not what it played");
    Store::Verdict v;
    v.verified = true;
    v.outcome = Replay::outcomeName(Replay::Outcome::complete);
    // Gems and health can come from the record, since the check above has matched them to the
    // world.
    v.frames = record.frames, v.gems = record.gems, v.health = record.health;
    v.score = Replay::score(record);
    return v;
}

} // namespace

bool oldFormat(const Replay::Record& record) {
    return record.start.levelSha == Sha256{};
}

std::string refusal(const Replay::Record& record) {
    if (record.start.gameVersion != gameVersion)
        return "it was made by Zyndrax " + record.start.gameVersion +
               ", this board plays Zyndrax " + gameVersion;
    // The budget is 40 * 60 * 30 = 72000: a record of 72000 frames is still played, one of 72001
    // is not.
    if (record.frames > frameBudget)
        return "it is longer than the board plays (" + std::to_string(frameBudget) +
               " frames at most)";
    if (record.outcome != Replay::Outcome::complete)
        return std::string("it does not complete the level: it ends ") +
               Replay::outcomeName(record.outcome);
    return {};
}

void start(const std::string& contentFolder) {
    startHeadlessGame(contentFolder);
}

void stop() {
    stopHeadlessGame();
}

Store::Verdict play(const Replay::Record& record, const std::string& levelText) {
    // Asked before the level is loaded, so a refused record costs no loading and no frames.
    std::string refused = refusal(record);
    if (!refused.empty()) return rejected(refused);
    std::string difference = ReplayFiles::loadToPlay(record.start, levelText);
    if (!difference.empty()) return rejected(difference);
    // The time budget starts once the level is loaded, on the steady clock, which a change of the
    // system's time does not move.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondsBudget);
    Replay::Playback playback{record};
    for (int frame = 1; !playback.done(); frame++) {
        runFrame(playback.next());
        if (!playback.matches(frame)) return rejected(frameText(frame));
        // The level may end only with the replay's last frame, so any outcome but stopped is a
        // rejection while frames remain. When it ends on the last one, the loop is left and
        // verdictAtEnd() judges the outcome.
        if (!playback.done() && Replay::outcomeNow() != Replay::Outcome::stopped)
            return rejected("it plays on after its level ended at frame " + std::to_string(frame));
        // The clock is read only in frames that are multiples of checksumEvery, so a slow run may
        // go on that many frames past the deadline.
        if (frame % Replay::checksumEvery == 0 && std::chrono::steady_clock::now() > deadline)
            return rejected("it took longer to play than the board allows");
    }
    return verdictAtEnd(record);
}

Store::Verdict playBytes(const std::string& bytes, const std::string& levelText) {
    Replay::Record record;
    std::string error;
    // Bytes that do not decode end in a verdict with the decoder's message, as any other rejection
    // does.
    if (!Replay::decode(bytes, record, error)) return rejected(error);
    return play(record, levelText);
}

} // namespace Verification

// The autopilot: searches the ship's inputs, span by span, for a key script that
// completes a level without a game over.
#pragma once

#include <memory>
#include <vector>

struct AutopilotSettings {
    int level = 1;
    int graceFrames = 0;               // as zyndrax-run's --grace
    int randomSkip = 0;                // as zyndrax-run's --rng-skip
    long long budgetFrames = 40000000; // frames simulated in all before giving up
    int beamWidth = 128;               // states kept from one span to the next
    int spanFrames = 8;                // frames with one choice of keys
    int maxFrames = 100000;            // as zyndrax-run's --frames
    int jobs = 0; // threads searching at once; 0 for every one the machine runs
    // One-switch play: the keys are the switch's alone (Climb held for whole
    // spans or not at all), and fire comes every so many frames; 0 for the
    // ordinary search of every key.
    int oneSwitchFire = 0;
    unsigned assists = 0; // Assist bits, as zyndrax-run's --assist
};

struct AutopilotResult {
    bool found = false;
    // Keys held in frames 1, 2, ... (bits as in the key script); in one-switch
    // play the switch's alone.
    std::vector<unsigned> keys;
    int frames = 0; // the frame in which the level was complete
    int healthLost = 0;
    int fuel = 0;
    int missiles = 0;
    long long framesSimulated = 0;
    // The search reached the portal but the replay from the start did not: the
    // search's copies of the game went otherwise than one game played through,
    // a fault in the game or the search.
    bool replayDiffered = false;
};

// A search from the world as it stands when made (a level just loaded), one
// span at a time, so that its caller can show how far it got, stop it, or give
// a browser's page its turns between spans. Its trials are never heard. The
// settings' level, grace, random skip and assists are the caller's to have
// loaded.
class AutopilotSearch {
  public:
    explicit AutopilotSearch(const AutopilotSettings& settings);
    ~AutopilotSearch();
    AutopilotSearch(const AutopilotSearch&) = delete;
    AutopilotSearch& operator=(const AutopilotSearch&) = delete;

    // Tries one span from every state kept; false once the search is over,
    // with a way through found or none within the budget.
    bool step();
    // The furthest the ship has got in the states kept, and the frames played.
    double furthest() const;
    long long framesSimulated() const;
    // Once step gave false: what it found, replayed from the start world as
    // zyndrax-run plays it before it counts as found.
    AutopilotResult result();

  private:
    struct Search;
    std::unique_ptr<Search> search;
};

// Loads the settings' level with their grace, random skip and assists, as
// zyndrax-run does, and searches it to the end. The game must be started headless.
AutopilotResult findKeyScript(const AutopilotSettings& settings);

// Plays the keys on a fresh load of the level as zyndrax-run does (frames drawn
// or not go the same), and tells how it went: true when the level was completed
// without a game over.
bool replayKeys(const AutopilotSettings& settings, const std::vector<unsigned>& keys,
                AutopilotResult& result);

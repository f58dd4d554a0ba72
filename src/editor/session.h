// One editing session: the level's lines and their history, what they make,
// the kind in hand, the cursor and the view, and what the player is doing with
// the mouse or a thing picked up. The view draws it; the editor changes it.
#pragma once

#include "edit_history.h"
#include "level_document.h"
#include "level_scene.h"
#include "palette.h"
#include "proof.h"

#include <string>

namespace Editor {

// A thing picked up to move (or a copy of it to put down), and where it is
// held from: its place less the cursor's.
struct Grab {
    bool on = false;
    bool copy = false;
    bool byMouse = false;
    int line = 0;
    int dx = 0, dy = 0;
};

// The left button pressed in the level: where, and on which thing.
struct Press {
    bool on = false;
    int x = 0, y = 0;
    int thing = -1;
};

// How the last play from the cursor went: where it started, where the ship got,
// how many frames it lasted, how it ended.
struct Trial {
    bool played = false;
    int fromX = 0, fromY = 0, toX = 0;
    int frames = 0;
    Replay::Outcome outcome = Replay::Outcome::stopped;
};

struct Session {
    std::string path;       // where saving writes
    std::string name;       // as the status line shows it
    bool copyOfGameLevel = false;
    int levelNumber = 0; // the level a proof's replay names; 0 for a level of another name
    LevelDocument::Lines lines;
    LevelDocument::Style style;
    EditHistory::History history;
    LevelScene::Scene scene;
    Palette::Hand hand;
    int cursorX = 0, cursorY = 0; // in the level
    int viewX = 0;                // the level's x at the screen's left edge
    int step = 8;                 // the cursor's step for the arrows and the pad
    Grab grab;
    Press press;
    long mouseMoves = 0;
    std::string notice;
    double noticeUntil = 0;
    bool leaving = false;
    double lastArrowKey = 0, lastRepeat = 0;
    Proof::Status::State proofState = Proof::Status::idle; // as the last pass saw it
    Trial trial;
};

// The topmost thing under the cursor, or -1.
int underCursor(const Session& s);

} // namespace Editor

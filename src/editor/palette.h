// What the editor places: every directive of the table, in the table's order,
// then the level's background; and the kind in hand with its third field (the
// obstacle's picture, the bonus type, the boss's health, the message's text)
// or the background's name.
#pragma once

#include "level/directives.h"
#include "level_document.h"
#include "world/sprite.h"

#include <string>
#include <vector>

namespace Palette {

int kindCount();
// The kind's directive; nullptr for the background, the last kind.
const Directive* directiveOf(int kind);
// "BEAMUP" ... "MESSAGE", then "BACKGROUND".
const char* keywordOf(int kind);
int kindOf(const Directive* directive);

struct Hand {
    int kind = 0;
    int variant[2 + 1] = {1, 1, 0}; // the obstacle picture, the bonus type, the background
    int bossHealth = 40;
    std::string message;
};

// The names the kind's third field (or the background) can take, and which
// of them the hand holds (from 0); empty for the kinds without such a list.
std::vector<std::string> variantNames(int kind);
int variantOf(const Hand& hand);
void chooseVariant(Hand& hand, int choice);
// The next or the one before, round; the boss's health by 10.
void stepVariant(Hand& hand, int by);

// The third field the hand places ("" for none), and the background's name.
std::string thirdOf(const Hand& hand);
// The kind in hand as the status line says it: "OBSTACLE floor", "BOSS 40" ...
std::string describe(const Hand& hand);
// Its picture; nullptr for a message and the background.
const Sprite* pictureOf(const Hand& hand);
// The line that places it at height y, as the level writes its lines; the
// background's names it.
std::string lineOf(const Hand& hand, const LevelDocument::Style& style, int y);

} // namespace Palette

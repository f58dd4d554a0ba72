// What the editor places.
#include "palette.h"

#include "entities/background.h"
#include "entities/bonuses.h"
#include "world/numbers.h"
#include "world/pictures.h"

#include <algorithm>

namespace Palette {

namespace {

// Which of Hand::variant a kind's list is: obstacles, bonus types, backgrounds.
int listOf(int kind) {
    const Directive* d = directiveOf(kind);
    // No directive means the background, and so does a kind out of range, since directiveOf gives
    // nullptr for both.
    if (!d) return 2;
    if (d->third == ThirdField::obstacleName) return 0;
    if (d->third == ThirdField::bonusType) return 1;
    // Health, message text and no third field have no list, and callers must check for -1 before
    // using it as an index into variant.
    return -1;
}

std::string lowerName(std::string_view name) {
    std::string out(name);
    // Changes only A to Z; every other byte stays as it is.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

int kindCount() {
    return static_cast<int>(allDirectives().size()) + 1;
}

const Directive* directiveOf(int kind) {
    auto all = allDirectives();
    return kind >= 0 && kind < static_cast<int>(all.size()) ? &all[kind] : nullptr;
}

const char* keywordOf(int kind) {
    const Directive* d = directiveOf(kind);
    return d ? d->keyword : "BACKGROUND";
}

int kindOf(const Directive* directive) {
    // The inverse of directiveOf: nullptr comes back as the last kind.
    return directive ? static_cast<int>(directive - allDirectives().data()) : kindCount() - 1;
}

std::vector<std::string> variantNames(int kind) {
    std::vector<std::string> names;
    switch (listOf(kind)) {
    case 0:
        // The names start at index 1, so position 0 in the list is obstacle picture 1. variantOf
        // and chooseVariant make up for that shift.
        for (int k = 1; k <= Pictures::obstacleCount; k++)
            names.push_back(lowerName(Pictures::obstacleNames[k]));
        break;
    case 1:
        for (int type = Bonus::energy; type <= Bonus::missilePack; type++)
            names.push_back(lowerName(Bonuses::typeName(type)));
        break;
    case 2:
        // Standing first, "none" gets position 0 and the themes follow from 1, so a background's
        // variant is its position unchanged.
        names.push_back("none");
        for (const Background::Theme& t : Background::themes()) names.push_back(t.name);
        break;
    default:
        break;
    }
    return names;
}

// Obstacles and bonus types count from 1, the backgrounds' "none" is 0.
int variantOf(const Hand& hand) {
    int list = listOf(hand.kind);
    // An obstacle variant of 3 is position 2 in variantNames, while a background variant of 3 is
    // position 3.
    return list < 0 ? 0 : hand.variant[list] - (list == 2 ? 0 : 1);
}

void chooseVariant(Hand& hand, int choice) {
    int list = listOf(hand.kind);
    // Stores the choice without a range check; thirdOf answers "" for a position outside the list.
    // A kind without a list leaves the hand as it was.
    if (list >= 0) hand.variant[list] = choice + (list == 2 ? 0 : 1);
}

void stepVariant(Hand& hand, int by) {
    const Directive* d = directiveOf(hand.kind);
    if (d && d->third == ThirdField::health) {
        // Health stops at 10 going down and does not wrap: 40 stepped by -5 would be -10 and
        // becomes 10.
        hand.bossHealth = std::max(10, hand.bossHealth + 10 * by);
        return;
    }
    int n = static_cast<int>(variantNames(hand.kind).size());
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. With 5 names, one step back from position 0 gives -1, then 4.
    if (n > 0) chooseVariant(hand, ((variantOf(hand) + by) % n + n) % n);
}

std::string thirdOf(const Hand& hand) {
    const Directive* d = directiveOf(hand.kind);
    if (d && d->third == ThirdField::health) return decimal(hand.bossHealth);
    if (d && d->third == ThirdField::text) return hand.message;
    std::vector<std::string> names = variantNames(hand.kind);
    int v = variantOf(hand);
    if (names.empty() || v < 0 || v >= static_cast<int>(names.size())) return "";
    // The background's "none" turns into an empty name, which LevelEdits::withBackground takes as
    // removing the BACKGROUND lines.
    return !d && v == 0 ? "" : names[v];
}

std::string describe(const Hand& hand) {
    std::string third = thirdOf(hand);
    const Directive* d = directiveOf(hand.kind);
    if (!d && third.empty()) third = "none";
    // The quotes make even an empty message show, as ''.
    if (d && d->third == ThirdField::text) third = "'" + third + "'";
    return std::string(keywordOf(hand.kind)) + (third.empty() ? "" : " " + third);
}

const Sprite* pictureOf(const Hand& hand) {
    const Directive* d = directiveOf(hand.kind);
    // The names in the hand are lower case, so the name is raised to upper case before the
    // directive looks it up.
    return d ? d->pictureFor(upperCase(thirdOf(hand))) : nullptr;
}

std::string lineOf(const Hand& hand, const LevelDocument::Style& style, int y) {
    const Directive* d = directiveOf(hand.kind);
    std::string third = thirdOf(hand);
    // Only names follow the level's case; a message keeps the case it was typed in.
    if (!d || (d->third != ThirdField::text && d->third != ThirdField::health))
        third = LevelDocument::styledName(style, third);
    if (!d) return LevelDocument::formatLine(style, "BACKGROUND", third);
    if (d->third == ThirdField::none)
        return LevelDocument::formatLine(style, d->keyword, decimal(y));
    return LevelDocument::formatLine(style, d->keyword, decimal(y), third);
}

} // namespace Palette

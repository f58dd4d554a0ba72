// The directives a level line can give, one row per keyword: what it places,
// in which pool, with which picture. The loader, the linter and the map read it.
#pragma once

#include "world/sprite.h"

#include <span>
#include <string_view>

// What a line's third field means to its directive.
enum class ThirdField { none, bonusType, obstacleName, health, text };

struct PoolFill {
    int count, capacity;
};

// One entity as the level shows it: a picture, or a message's text, at its place.
struct PlacedEntity {
    double x, y;
    const Sprite* picture; // nullptr for a message
    std::string_view text;

    int width() const { return picture ? picture->width : 8 * static_cast<int>(text.size()); }
    int height() const { return picture ? picture->height : 8; }
};

struct Directive {
    const char* keyword; // upper case, as a line reads after upper-casing
    const char* name;    // what it places, in words
    ThirdField third;
    // Places one entity at distance x and height y, as the loader does.
    void (*place)(int x, int y, std::string_view third);
    PoolFill (*pool)();
    // Entity i of its pool.
    PlacedEntity (*entity)(int i);
    // The picture a line with this third field (upper case) places; nullptr
    // for a message's text, and an empty picture for a name of none.
    const Sprite* (*pictureFor)(std::string_view third);
    // The gems it bursts into at its end, all into the bonus pool.
    int gems = 0;
};

// Every directive that places an entity, in the order the frame stacks what
// they place (the map draws them so). SPACE, which places nothing, is not one.
std::span<const Directive> allDirectives();

// The directive with this keyword; nullptr for SPACE and for unknown keywords.
const Directive* findDirective(std::string_view keyword);

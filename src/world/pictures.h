// The game's pictures, one table of them all (world.h): loaded or made at
// start-up in the table's order (a few only checked there, and decoded as a
// level that shows them loads) and freed at shut-down, never during level play.
#pragma once

#include "sprite.h"
#include "world.h"

#include <string>

namespace Pictures {

// Every picture as loaded, by Pic::Id; tests put pictures of their own here.
extern Sprite sprites[Pic::count];

// The obstacle list as loaded: names in upper case, entries 1 to obstacleCount.
extern std::string obstacleNames[obstaclePictureCapacity + 1];
extern int obstacleCount;

// Loads or makes every picture of the table, in its order; a picture decoded
// when shown is only checked and counted.
void loadAll();
void freeAll();
// Decodes a picture that start-up left to be decoded when shown, once; nothing
// for any other. Never in level play: it allocates.
void decodeWhenShown(Pic::Id id);

// The obstacle pictures a list's text names, as loadAll reads the list file: every
// line is a picture, named as written, nothing trimmed; the first 32 count. A
// name that leaves the obstacles' folder loads nothing.
void loadObstacleList(const std::string& list);

// The pictures the game draws itself: the explosion's disc (and its soft
// form, for reduced flashing), and a bar of the status display in one colour.
Sprite makeExplosion();
Sprite makeSoftExplosion();
Sprite makeBar(uint32_t color);

} // namespace Pictures

// What has no picture: it shows nothing and touches nothing.
inline const Sprite noPicture;

inline const Sprite& picture(Pic::Id id) {
    return Pictures::sprites[id];
}

// Entry k of the obstacle list, from 1; an entry the list does not fill is empty.
inline const Sprite& obstaclePicture(int k) {
    return k >= 1 && k <= obstaclePictureCapacity ? Pictures::sprites[Pic::obstacles + k]
                                                  : noPicture;
}

// The picture of a bonus type; a type that is none of the four has an empty one.
inline const Sprite& bonusPicture(int type) {
    return type >= Bonus::energy && type <= Bonus::missilePack
               ? Pictures::sprites[Pic::energy + type - Bonus::energy]
               : noPicture;
}

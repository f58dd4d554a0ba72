// The end of a level: the result on the screen and the settling of level and score.
#pragma once

// Practice shows the result and its fade but leaves the level, the score and
// the high-score table as they were.
void levelOutcome(bool practice = false);

// The level end's picture: the screen as an opaque grey copy in screenCopy, and
// the four-second fade of the screen towards it, twenty passes 200 ms apart,
// each blending the copy over the screen.
constexpr int fadePasses = 20;
constexpr int fadeOpacity = 40;
constexpr int fadeSleepMs = 200;
void makeGreyCopy();
void fadePass();
void fadeToGrey();

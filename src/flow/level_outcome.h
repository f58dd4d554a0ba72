// The end of a level: the result on the screen and the settling of level and score.
#pragma once

void levelOutcome();

// The level end's picture: the screen as an opaque grey copy in screenCopy, and
// the four-second fade of the screen towards it.
void makeGreyCopy();
void fadeToGrey();

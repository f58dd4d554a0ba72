// The end of a level: the result on the screen and the settling of level and score.
#pragma once

void levelOutcome();

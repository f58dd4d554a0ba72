// Level play: one level from its file to its outcome, in frames of 25 ms.
#pragma once

void playLevel();

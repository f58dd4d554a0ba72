// One frame of the world: every module's update, then every module's drawing,
// each in its fixed order.
#pragma once

void updateAll();
void drawAll();

// Damage marks: scorches left where missiles strike obstacles, fading over
// 120 frames.
#pragma once

namespace DamageMarks {

void spawn(int x, int y);
void update();
void draw();

} // namespace DamageMarks

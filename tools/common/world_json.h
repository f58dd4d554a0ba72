// The world as one JSON object: the frame, the flags, the camera, the ship and
// every pool, each record's fields by their names. Doubles read back exactly.
#pragma once

#include <string>

std::string worldJson();

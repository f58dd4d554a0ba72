// Screenshots: the screen as a PNG file in screenshots/ under the working
// directory, named after the moment it was taken.
#pragma once

#include "image.h"
#include "io/time_stamp.h"

#include <string>

// Writes zyndrax-YYYYMMDD-HHMMSS-mmm.png in screenshots/, making the folder
// when it is missing. An existing file is never overwritten: the next free name
// gets -2, -3 and so on. Returns the path written, or an empty text and why.
std::string saveScreenshot(const Image& picture, const ClockTime& time, std::string& why);

// How long the sound in an effect's file lasts, found from its headers before
// anything is decoded, so that a small file cannot decode into gigabytes: a
// WAV file by its data, an MP3 file by its frames, counted as a decoder finds
// them (past anything between them too).
#pragma once

#include <string_view>

enum class SoundKind { empty, wav, mp3, unknown };

struct SoundLength {
    SoundKind kind;
    double seconds;
};

SoundLength soundLength(std::string_view file);

// Turning doubles into integers and text into numbers, and capitals, the same way everywhere.
#pragma once

#include <climits>
#include <string>
#include <string_view>

// The integer nearest to v, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
// Values beyond the 32-bit range saturate; NaN gives 0. Every contact test rounds
// four positions, so this stays inline: adding 1.5 * 2^52 leaves no fraction bits,
// and the addition itself rounds to the nearest, ties to even.
inline int nearest(double v) {
    constexpr double shift = 6755399441055744.0;
    if (v > INT_MIN && v < INT_MAX) return static_cast<int>((v + shift) - shift);
    return v != v ? 0 : v < 0 ? INT_MIN : INT_MAX;
}

// Half a picture size, rounded down.
inline int half(int size) {
    return size >= 0 ? size / 2 : -((1 - size) / 2);
}

// The longest leading decimal number of text: an optional sign, digits with an
// optional decimal point, an optional exponent. False (and 0) when text does not
// begin with one.
bool leadingNumber(std::string_view text, double& value);
// How many characters that number takes; 0 when text does not begin with one.
size_t numberLength(std::string_view text);

// The leading number of text as the nearest integer; 0 when there is none.
int numberValue(std::string_view text);

// Text with the letters a to z made capitals; every other character passes
// unchanged, so names and level lines compare the same in any case.
std::string upperCase(std::string_view text);

// A number as the game shows it: no leading blank, a minus sign when negative.
std::string decimal(int n);

// A number as the game's files hold it: a blank, or a minus sign when negative.
std::string fileDecimal(int n);

// a + b and a * b without overflow: the result saturates at the 32-bit limits.
int saturatingAdd(int a, int b);
int saturatingMultiply(int a, int b);

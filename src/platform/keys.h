// Keys as the game sees them: held state by PC scan code, and buffered key texts.
#pragma once

namespace Scan {
constexpr int escape = 1;
constexpr int digit1 = 2; // digits 1 to 9 are 2 to 10
constexpr int digit0 = 11;
constexpr int backspace = 14;
constexpr int tab = 15;
constexpr int enter = 28;
constexpr int ctrl = 29;
constexpr int leftShift = 42;
constexpr int rightShift = 54;
constexpr int alt = 56;
constexpr int space = 57;
constexpr int f1 = 59; // F1 to F10 are 59 to 68
constexpr int home = 71;
constexpr int up = 72;
constexpr int pageUp = 73;
constexpr int left = 75;
constexpr int right = 77;
constexpr int end = 79;
constexpr int down = 80;
constexpr int pageDown = 81;
constexpr int insert = 82;
constexpr int del = 83;
constexpr int f11 = 87;
constexpr int f12 = 88;
constexpr int count = 128;

constexpr int functionKey(int n) {
    return f1 + n - 1;
}

// A letter's key, where a PC keyboard has it.
constexpr int letter(char c) {
    constexpr const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr int rowStarts[] = {16, 30, 44};
    for (int r = 0; r < 3; r++)
        for (int i = 0; rows[r][i]; i++)
            if (rows[r][i] == c || rows[r][i] == c - 'a' + 'A') return rowStarts[r] + i;
    return 0;
}
} // namespace Scan

// The modifier keys held when a key was typed, as bits.
namespace Modifier {
constexpr unsigned shift = 1u << 0, ctrl = 1u << 1, alt = 1u << 2;
}

// One key from the buffer: nothing (length 0), one character as typed
// (Backspace 8, Enter 13, Escape 27), or an extended key: 255 then its scan code.
struct KeyText {
    unsigned char bytes[2] = {0, 0};
    int length = 0;

    static KeyText character(unsigned char c) { return {{c, 0}, 1}; }
    static KeyText extended(int scanCode) {
        return {{255, static_cast<unsigned char>(scanCode)}, 2};
    }
    bool empty() const { return length == 0; }
    bool is(unsigned char c) const { return length == 1 && bytes[0] == c; }
    bool isExtended(int scanCode) const {
        return length == 2 && bytes[0] == 255 && bytes[1] == scanCode;
    }
};

namespace KeyCode {
constexpr unsigned char backspace = 8;
constexpr unsigned char enter = 13;
constexpr unsigned char escape = 27;
} // namespace KeyCode

// The key buffer both backends keep: keys in the order they came, up to 256.
#pragma once

#include "keys.h"

struct KeyQueue {
    static constexpr int capacity = 256;
    KeyText keys[capacity];
    int start = 0, count = 0;

    // A key that finds the buffer full is dropped.
    void push(KeyText key) {
        if (count == capacity) return;
        keys[(start + count) % capacity] = key;
        count++;
    }
    // The oldest key; empty when none waits.
    KeyText pop() {
        if (count == 0) return {};
        KeyText key = keys[start];
        start = (start + 1) % capacity;
        count--;
        return key;
    }
    void clear() { start = count = 0; }
};

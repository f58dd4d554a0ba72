// The input layer's buffers: events in the order they came, up to a bound.
#pragma once

#include "keys.h"

template <class Event, int Capacity> struct EventQueue {
    static constexpr int capacity = Capacity;
    Event events[capacity];
    int start = 0, count = 0;

    // An event that finds the buffer full is dropped.
    void push(const Event& event) {
        if (count == capacity) return;
        events[(start + count) % capacity] = event;
        count++;
    }
    // The oldest event; an empty one when none waits.
    Event pop() {
        if (count == 0) return {};
        Event event = events[start];
        start = (start + 1) % capacity;
        count--;
        return event;
    }
    void clear() { start = count = 0; }
};

// A key from the buffer, and the modifier keys held when it was typed.
struct TypedKey {
    KeyText key;
    unsigned modifiers = 0;
};

// The key buffer: up to 256 keys.
using KeyQueue = EventQueue<TypedKey, 256>;

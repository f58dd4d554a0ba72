// The fixed-capacity pool that every entity module keeps its entities in.
// Slots 0 to count - 1 are live, in no particular order.
#pragma once

#include <utility>

template <class T, int Capacity> struct Pool {
    static constexpr int capacity = Capacity;
    T items[Capacity];
    int count = 0;

    // The next free slot, cleared; nullptr when the pool is full (the spawn is dropped).
    T* spawn() {
        if (count >= Capacity) return nullptr;
        items[count] = T{};
        return &items[count++];
    }

    void clear() { count = 0; }
    bool full() const { return count >= Capacity; }

    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    // Removes every record whose flag is set: the last record takes the removed
    // one's slot, and that slot is looked at again, so removal keeps no order.
    void removeFlagged(int T::*flag) {
        int i = 0;
        while (i < count) {
            if (items[i].*flag != 0) {
                std::swap(items[i], items[count - 1]);
                count--;
            } else {
                i++;
            }
        }
    }
};

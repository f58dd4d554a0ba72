// The texts of the level loaded.
#include "level_texts.h"

#include <string>

namespace LevelTexts {

namespace {
std::string texts;
}

void clear() {
    texts.clear();
}

int add(std::string_view text) {
    // The size before the append is the new text's offset: after "abc" alone, the next text starts
    // at 3.
    int start = static_cast<int>(texts.size());
    texts.append(text);
    return start;
}

std::string_view at(int start, int length) {
    std::string_view all = texts;
    // Negatives go first, as they would convert to huge sizes; the sum is then made in size_t,
    // beyond int's limit.
    if (start < 0 || length < 0 || static_cast<size_t>(start) + length > all.size()) return {};
    return all.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

const std::string& all() {
    return texts;
}

// all() gives the live string, so a caller must copy it before clear() to have anything to
// restore.
void restore(const std::string& kept) {
    texts = kept;
}

} // namespace LevelTexts

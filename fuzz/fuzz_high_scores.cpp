// The high-score reader on any text; the table it makes is written and read
// back the same.
#include "fuzz_support.h"
#include "scores/high_scores.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace HighScores;
    clear();
    readTable(textOf(data, size));
    for (const HighScoreEntry& e : highScores) rowText(e);
    std::string text = tableText();
    clear();
    readTable(text);
    if (tableText() != text) std::abort();
    return 0;
}

// The progress reader on any text, and the file it writes reading back the same.
#include "fuzz_support.h"
#include "main/progress.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Progress p = parseProgress(textOf(data, size));
    Progress again = parseProgress(progressText(p));
    if (again.currentLevel != p.currentLevel || again.totalScore != p.totalScore) std::abort();
    return 0;
}

// The proof's search in the browser's page: a slice of it between the
// editor's frames, so that the page never stops answering.
#include "platform/platform.h"
#include "proof_work.h"

namespace Proof::Work {

namespace {

constexpr double sliceSeconds = 0.012;
double sliceEnd = 0;

bool sliceOver() {
    return Platform::clockSeconds() >= sliceEnd;
}

} // namespace

int threads() {
    return 1;
}

void begin(Job&) {}

void advance(Job& job) {
    sliceEnd = Platform::clockSeconds() + sliceSeconds;
    searchSome(job, sliceOver);
}

void end(Job&) {}

} // namespace Proof::Work

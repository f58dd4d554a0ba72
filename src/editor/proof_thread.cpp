// The proof's search on a thread of its own, its trials on every core.
#include "proof_work.h"

namespace Proof::Work {

int threads() {
    return 0; // every one the machine runs
}

void begin(Job& job) {
    job.thread = std::thread([&job] { searchSome(job, nullptr); });
}

void advance(Job&) {}

void end(Job& job) {
    job.stopAsked = true;
    if (job.thread.joinable()) job.thread.join();
}

} // namespace Proof::Work

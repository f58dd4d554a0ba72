// The autopilot's worker threads: every task of every round is done exactly
// once, whatever the threads and however the tasks are shared out among them.
#include "autopilot/workers.h"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct WorkersCase {
    int threads, tasks;
};

class WorkersTest : public testing::TestWithParam<WorkersCase> {};

TEST_P(WorkersTest, EveryTaskOfEveryRoundRunsOnce) {
    const WorkersCase c = GetParam();
    Workers workers(c.threads);
    std::vector<std::atomic<int>> calls(static_cast<size_t>(c.tasks));
    for (int round = 1; round <= 200; round++) {
        workers.run(c.tasks, [&](int i) { calls[static_cast<size_t>(i)]++; });
        for (int i = 0; i < c.tasks; i++)
            ASSERT_EQ(calls[static_cast<size_t>(i)], round) << "task " << i << ", round " << round;
    }
}

// One task, fewer tasks than threads, a few per thread, many per thread.
INSTANTIATE_TEST_SUITE_P(Rounds, WorkersTest,
                         testing::Values(WorkersCase{1, 7}, WorkersCase{4, 1}, WorkersCase{8, 3},
                                         WorkersCase{4, 37}, WorkersCase{3, 1000}));

} // namespace

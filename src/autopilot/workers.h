// A fixed set of threads that share out numbered tasks: the autopilot's search
// plays many games at once, each thread with its own world.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class Workers {
  public:
    // threads - 1 threads are started; the caller of run is the last one.
    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Calls task(i) once for every i from 0 to count - 1, spread over the
    // threads in no particular order, and returns when every call has returned.
    void run(int count, const std::function<void(int)>& task);

    int size() const { return static_cast<int>(threads.size()) + 1; }

    // The threads a machine runs at once (at least 1).
    static int machineThreads();

  private:
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable started, finished;
    // The round's work, written under the mutex with the round's number.
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    std::atomic<int64_t> round{0}; // rounds begun
    // The round's number in the high half and its next task in the low half,
    // so that a thread that wakes late takes no task of a later round.
    std::atomic<uint64_t> next{0};
    // Tasks of the round that have returned, on a line of its own: the caller
    // watches it while the others claim.
    alignas(64) std::atomic<int> done{0};
    bool closing = false;

    void serve();
    bool waitForRound(int64_t& seen, const std::function<void(int)>*& work, int& tasks);
    void takeTasks(int64_t inRound, const std::function<void(int)>& work, int tasks);
};

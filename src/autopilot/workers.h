// A fixed set of threads that share out numbered tasks: the autopilot's search
// plays many games at once, each thread with its own world.
#pragma once

#include <atomic>
#include <condition_variable>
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
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    int busy = 0;   // threads still taking tasks in this round
    long round = 0; // rounds begun
    bool closing = false;

    void serve();
    void takeTasks();
};

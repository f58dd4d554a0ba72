// The worker threads.
#include "workers.h"

Workers::Workers(int threads) {
    for (int i = 1; i < threads; i++) this->threads.emplace_back([this] { serve(); });
}

Workers::~Workers() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        closing = true;
    }
    started.notify_all();
    for (std::thread& t : threads) t.join();
}

int Workers::machineThreads() {
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

void Workers::run(int n, const std::function<void(int)>& work) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        task = &work;
        count = n;
        next = 0;
        busy = static_cast<int>(threads.size());
        round++;
    }
    started.notify_all();
    takeTasks();
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return busy == 0; });
}

void Workers::serve() {
    long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            started.wait(lock, [&] { return closing || round != seen; });
            if (closing) return;
            seen = round;
        }
        takeTasks();
        std::lock_guard<std::mutex> lock(mutex);
        if (--busy == 0) finished.notify_one();
    }
}

void Workers::takeTasks() {
    for (int i = next++; i < count; i = next++) (*task)(i);
}

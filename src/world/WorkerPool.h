// A fork-join pool of worker threads for the frame's read-only decide work: run() hands out the
// indices 0..count-1 in chunks to the workers and the calling thread, and returns when every index is
// done. The work writes only into its own index's slot, so the answers do not depend on who ran what.
// A pool of one worker starts no thread and runs everything on the caller, in index order.
#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool
{
public:
    // The number of threads that share the work, the caller's included; at least 1.
    explicit WorkerPool(int workers) : workerCount(std::max(1, workers))
    {
        for (int i = 1; i < workerCount; ++i)
            threads.emplace_back([this] { serve(); });
    }

    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            bStopping = true;
        }
        wake.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int getWorkerCount() const { return workerCount; }

    // Calls work(i) once for every i below count and returns when all calls have returned.
    void run(size_t count, const std::function<void(size_t)>& work)
    {
        if (count == 0)
            return;
        if (threads.empty() || count == 1)
        {
            for (size_t i = 0; i < count; ++i)
                work(i);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            job = &work;
            jobCount = count;
            // Chunks of a few items keep the hand-out cheap yet let a slow item's neighbours move on.
            chunk = std::max<size_t>(1, count / (static_cast<size_t>(workerCount) * 8));
            next.store(0, std::memory_order_relaxed);
            busy = threads.size();
            ++generation;
        }
        wake.notify_all();
        share(work, count);
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return busy == 0; });
        job = nullptr;
    }

private:
    void share(const std::function<void(size_t)>& work, size_t count)
    {
        for (;;)
        {
            const size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= count)
                return;
            const size_t end = std::min(count, begin + chunk);
            for (size_t i = begin; i < end; ++i)
                work(i);
        }
    }

    void serve()
    {
        unsigned long seen = 0;
        for (;;)
        {
            const std::function<void(size_t)>* work;
            size_t count;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return bStopping || generation != seen; });
                if (bStopping)
                    return;
                seen = generation;
                work = job;
                count = jobCount;
            }
            share(*work, count);
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (--busy == 0)
                    done.notify_one();
            }
        }
    }

    const int workerCount;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<void(size_t)>* job = nullptr;
    size_t jobCount = 0;
    size_t chunk = 1;
    std::atomic<size_t> next{0};
    size_t busy = 0;
    unsigned long generation = 0;
    bool bStopping = false;
};

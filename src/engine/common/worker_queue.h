#pragma once
// One background thread that runs posted tasks in order. Work that would stall a frame (resampling
// a clip, decoding a picture) is posted here; the thread starts with the queue and is joined when
// the queue is destroyed, dropping what has not started. It runs below the thread that made it,
// so that on a busy core the frame goes first.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class WorkerQueue {
public:
    WorkerQueue();
    ~WorkerQueue();
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    void Post(std::function<void()> task);
    // Returns once every task posted so far has run (tests, and a frame that must be complete).
    void WaitIdle();

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _queue;
    size_t _running = 0;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace engine

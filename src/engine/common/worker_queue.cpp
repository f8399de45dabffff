#include "engine/common/worker_queue.h"

#include <SDL.h>

namespace engine {

// Started with its owner, not on its first task: creating a thread maps its stack, which can wait
// behind another thread's hold on the process's memory map, and the first task often comes on a
// frame the player is watching (a win).
WorkerQueue::WorkerQueue() : _worker([this] { Run(); }) {}

WorkerQueue::~WorkerQueue() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void WorkerQueue::Post(std::function<void()> task) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _queue.push_back(std::move(task));
    }
    _wake.notify_one();
}

void WorkerQueue::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && _running == 0; });
}

void WorkerQueue::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) {
            // Tasks call SDL (pictures, sound), which keeps data per thread (its error text) and
            // frees it by itself only for threads it made.
            SDL_TLSCleanup();
            return;
        }
        std::function<void()> task = std::move(_queue.front());
        _queue.pop_front();
        ++_running;
        lock.unlock();
        task();
        task = nullptr;  // what the task holds is released off the lock, before idle is told
        lock.lock();
        --_running;
        if (_queue.empty() && _running == 0) _idle.notify_all();
    }
}

}  // namespace engine

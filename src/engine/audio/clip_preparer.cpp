#include "engine/audio/clip_preparer.h"

#include "engine/audio/resample.h"

namespace engine {

ClipPreparer& ClipPreparer::Get() {
    static ClipPreparer preparer;
    return preparer;
}

ClipPreparer::~ClipPreparer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void ClipPreparer::Submit(std::shared_ptr<Job> job) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _queue.push_back(std::move(job));
        if (!_worker.joinable()) _worker = std::thread([this] { Run(); });
    }
    _wake.notify_one();
}

void ClipPreparer::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && _running == 0; });
}

void ClipPreparer::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) return;
        std::shared_ptr<Job> job = std::move(_queue.front());
        _queue.pop_front();
        ++_running;
        lock.unlock();
        job->result = Resample(*job->source, job->pitch, job->target, job->error);
        job->done.store(true, std::memory_order_release);
        lock.lock();
        --_running;
        if (_queue.empty() && _running == 0) _idle.notify_all();
    }
}

}  // namespace engine

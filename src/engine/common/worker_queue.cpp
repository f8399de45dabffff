#include "engine/common/worker_queue.h"

#include <algorithm>

#include <SDL.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

// How much nicer than its maker a worker runs: the scheduler still gives it a fair share of an
// idle core, but a frame that needs the core gets it first.
constexpr int kWorkerNiceness = 5;

// Called on the worker itself. A real-time policy (a game started under one) is left for the
// ordinary one: two real-time workers on a machine with two cores would otherwise hold both
// until their tasks end, the frame waiting. Both steps only lower a thread, which needs no right.
void RunBelowMaker(int makerNice) {
#ifdef __linux__
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) == 0 && (policy == SCHED_FIFO || policy == SCHED_RR)) {
        param.sched_priority = 0;
        pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
    }
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::min(makerNice + kWorkerNiceness, 19));
#else
    (void)makerNice;
#endif
}

int CallerNice() {
#ifdef __linux__
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
#else
    return 0;
#endif
}

}  // namespace

// Started with its owner, not on its first task: creating a thread maps its stack, which can wait
// behind another thread's hold on the process's memory map, and the first task often comes on a
// frame the player is watching (a win).
WorkerQueue::WorkerQueue()
    : _worker([this, makerNice = CallerNice()] {
          RunBelowMaker(makerNice);
          Run();
      }) {}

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

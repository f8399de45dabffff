#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/common/worker_queue.h"

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

TEST(WorkerQueueTest, TasksRunInTheOrderPostedAndWaitIdleReturnsOnceAllHaveRun) {
    engine::WorkerQueue queue;
    std::vector<int> order;  // written by the worker only, read after WaitIdle
    for (int i = 0; i < 50; ++i) queue.Post([&order, i] { order.push_back(i); });
    queue.WaitIdle();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

#ifdef __linux__
struct Scheduling {
    int nice = 0;
    int policy = -1;
};

Scheduling OfThisThread() {
    Scheduling s;
    s.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    sched_param param{};
    pthread_getschedparam(pthread_self(), &s.policy, &param);
    return s;
}

// How the worker of a queue made on this thread is scheduled.
Scheduling OfAWorkerMadeHere() {
    Scheduling worker;
    engine::WorkerQueue queue;
    queue.Post([&worker] { worker = OfThisThread(); });
    queue.WaitIdle();
    return worker;
}

// On a busy core the frame goes first: a worker is nicer than the thread that made it, and does
// not keep a real-time policy that thread runs under.
TEST(WorkerQueueTest, TheWorkerRunsBelowTheThreadThatMadeIt) {
    const Scheduling maker = OfThisThread();
    const Scheduling worker = OfAWorkerMadeHere();
    if (maker.nice < 19) {
        EXPECT_GT(worker.nice, maker.nice);
    }
    EXPECT_TRUE(worker.policy != SCHED_FIFO && worker.policy != SCHED_RR);

    bool realTime = false;
    Scheduling underRealTime;
    std::thread maker2([&] {
        sched_param param{};
        param.sched_priority = 1;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0) return;  // not permitted here
        realTime = true;
        underRealTime = OfAWorkerMadeHere();
    });
    maker2.join();
    if (!realTime) GTEST_SKIP() << "this machine does not let the test run a thread under a real-time policy";
    EXPECT_EQ(underRealTime.policy, SCHED_OTHER);
}
#endif

}  // namespace

#pragma once
// Converts clips for the device on a worker thread. A sound whose pitch follows the game (an
// engine hum) asks for a new pitched copy many times a second; converting one takes milliseconds,
// so the frame asks here and goes on with the copy it has until the new one is ready.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/audio/pcm_buffer.h"

namespace engine {

class ClipPreparer {
public:
    // One conversion. The worker writes `result` or `error`, then sets `done`; the frame reads
    // them only after it has seen `done`.
    struct Job {
        std::shared_ptr<const PcmBuffer> source;
        float pitch = 1;
        AudioFormat target;
        std::shared_ptr<const PcmBuffer> result;
        std::string error;
        std::atomic<bool> done{false};
    };

    static ClipPreparer& Get();
    ~ClipPreparer();

    void Submit(std::shared_ptr<Job> job);
    // Returns once every job submitted so far is done (tests; a frame never waits).
    void WaitIdle();

private:
    ClipPreparer() = default;
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::shared_ptr<Job>> _queue;
    size_t _running = 0;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace engine

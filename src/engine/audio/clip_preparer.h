#pragma once
// Converts clips for the device on a worker thread. A sound whose pitch follows the game (an
// engine hum) asks for a new pitched copy many times a second; converting one takes milliseconds,
// so the frame asks here and goes on with the copy it has until the new one is ready.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/pcm_buffer.h"
#include "engine/common/worker_queue.h"

namespace engine {

class ClipPreparer {
public:
    // One conversion. The worker writes `result` or `error`, then sets `done`; the frame reads
    // them only after it has seen `done`. With `load` set, the source is what it reads (a clip's
    // file, decoded off the frame) instead of `source`.
    struct Job {
        std::shared_ptr<const PcmBuffer> source;
        std::function<bool(PcmBuffer&, std::string&)> load;
        float pitch = 1;
        AudioFormat target;
        std::shared_ptr<const PcmBuffer> result;
        std::string error;
        std::atomic<bool> done{false};
        // A clip long enough that its work takes a while (music, long loops): done on a worker of
        // its own, so a short effect's first hearing never queues behind it.
        bool lengthy = false;
        // The result holds the samples twice in a row: a loop can then start anywhere in its
        // first pass and play one pass from there, with no copy made on the frame.
        bool twice = false;
    };

    static ClipPreparer& Get();

    void Submit(std::shared_ptr<Job> job);
    // Returns once every job submitted so far is done (tests; a frame never waits).
    void WaitIdle();

private:
    ClipPreparer() = default;

    WorkerQueue _short;
    WorkerQueue _long;
};

}  // namespace engine

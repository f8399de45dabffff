#include "engine/audio/clip_preparer.h"

#include "engine/audio/resample.h"

namespace engine {

ClipPreparer& ClipPreparer::Get() {
    static ClipPreparer preparer;
    return preparer;
}

void ClipPreparer::Submit(std::shared_ptr<Job> job) {
    WorkerQueue& lane = job->lengthy ? _long : _short;
    lane.Post([job = std::move(job)] {
        if (job->load) {
            PcmBuffer loaded;
            if (job->load(loaded, job->error)) job->result = Resample(loaded, job->pitch, job->target, job->error);
        } else {
            job->result = Resample(*job->source, job->pitch, job->target, job->error);
        }
        job->done.store(true, std::memory_order_release);
    });
}

void ClipPreparer::WaitIdle() {
    _short.WaitIdle();
    _long.WaitIdle();
}

}  // namespace engine

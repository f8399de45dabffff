/*
 * Runs each job on one of two worker queues, chosen by its lengthy flag: load the source if asked,
 * resample it, double it if asked, then publish. The job is shared between the caller and the
 * worker, so it outlives whichever lets go first.
 */
#include "engine/audio/clip_preparer.h"

#include "engine/audio/resample.h"

#include <algorithm>

namespace engine {

ClipPreparer& ClipPreparer::Get() {
    static ClipPreparer preparer;
    return preparer;
}

void ClipPreparer::Submit(std::shared_ptr<Job> job) {
    WorkerQueue& lane = job->lengthy ? _long : _short;
    lane.Post([job = std::move(job)] {
        std::shared_ptr<PcmBuffer> made;
        if (job->load) {
            PcmBuffer loaded;
            // A failed load leaves made null, so the job still finishes, with no result.
            if (job->load(loaded, job->error)) made = Resample(loaded, job->pitch, job->target, job->error);
        } else {
            made = Resample(*job->source, job->pitch, job->target, job->error);
        }
        if (made && job->twice) {
            const size_t once = made->bytes.size();
            made->bytes.resize(once * 2);
            // The copy comes after the resize, which may move the storage. Samples AB become ABAB.
            std::copy_n(made->bytes.begin(), once, made->bytes.begin() + static_cast<std::ptrdiff_t>(once));
        }
        job->result = std::move(made);
        // Must stay last: the release store makes result and error visible to a thread that reads
        // done with acquire order.
        job->done.store(true, std::memory_order_release);
    });
}

void ClipPreparer::WaitIdle() {
    _short.WaitIdle();
    _long.WaitIdle();
}

}  // namespace engine

#pragma once
// Reads and parses resource files on a worker thread before they are loaded: a level about to be
// played is fetched while the win screen shows, so the frame that loads it skips the disk and the
// JSON parsing. The worker follows the names of other resources it finds in a file (elements,
// meshes, themes), a few levels deep. What is fetched waits until taken; the next fetch drops it.
// Once all is fetched, the frames can build the resources one a frame, those named deepest first,
// so that the load itself finds them built.
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/worker_queue.h"
#include "engine/reflection/json_reflect.h"

namespace engine {

class JsonPrefetch {
public:
    static JsonPrefetch& Get();

    // Fetches the JSON file of resource `path` under `root` and the resource files it names.
    void Start(const std::string& root, std::string_view path);
    // The parsed document of `file` when it has been fetched (it is then handed over, once).
    bool Take(const std::string& file, Json& doc);
    // Once the whole fetch is done: the next resource path to build (the most deeply named of
    // those left, the one started from last); false when none is left or the fetch still runs.
    bool NextToBuild(std::string& path);
    void Clear();
    // Returns once what was started has been fetched (tests, and a headless run between frames).
    void WaitIdle() { _worker.WaitIdle(); }

private:
    JsonPrefetch() = default;
    void Fetch(const std::string& root, const std::string& path, uint64_t generation);

    std::mutex _mutex;
    std::map<std::string, Json, std::less<>> _fetched;  // by file
    std::vector<std::string> _toBuild;  // resource paths, in the order they were found
    bool _complete = false;
    uint64_t _generation = 0;  // a fetch of an older generation keeps nothing
    WorkerQueue _worker;
};

}  // namespace engine

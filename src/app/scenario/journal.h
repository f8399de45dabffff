#pragma once
// The run journal: JSON Lines, one event per line, each starting with "event", "frame" and "t"
// (unscaled seconds). Outside tools read it: events and fields are only ever added.
#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenario {

class Journal {
public:
    using Fields = nlohmann::ordered_json;

    // An empty file name: no journal (lines written are dropped, none are kept).
    bool Open(const std::string& file, std::string& error);
    // Where "frame" and "t" come from.
    void SetClock(std::function<int64_t()> frame, std::function<double()> t) {
        _frame = std::move(frame);
        _time = std::move(t);
    }
    void Write(const std::string& event, const Fields& fields = Fields::object());
    bool open() const { return _out.is_open(); }
    // Subscribes to the log alone, so that lines written before the scene and the services hub
    // exist (frame 0, t 0) are journaled too. Connecting twice keeps one subscription.
    void ConnectLog();
    // Subscribes to the engine-wide sources: log lines (unless already connected), analytics and
    // attribution events, sounds, vibrations. Call Disconnect (or destroy the journal) before those
    // sources go away.
    void ConnectEngineSources();
    void Disconnect();
    ~Journal();

private:
    std::ofstream _out;
    std::function<int64_t()> _frame = [] { return int64_t{0}; };
    std::function<double()> _time = [] { return 0.0; };
    std::vector<std::function<void()>> _disconnect;
    bool _logConnected = false;
};

}  // namespace scenario

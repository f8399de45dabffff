#pragma once
// A sound loaded from a WAV or OGG file under assets/Resources ("Sounds/Effects/coin"). It keeps
// its decoded samples and, per pitch, a copy converted for the device, made on first use. A
// plain PCM WAV or an OGG file is measured from its header at load and decoded when its samples
// are first asked for (a sound first played, a music clip never: music streams from its file),
// so start-up reads no samples and keeps none it does not play. A long WAV (a music loop played
// by a source) is decoded on the worker thread while its first frames pass, as pitched copies are;
// a short one, with a device open, is decoded there as soon as it is loaded, so its first play
// does not read the file on the frame.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/clip_preparer.h"
#include "engine/audio/pcm_buffer.h"
#include "engine/resources/asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    ENGINE_ASSET_TYPE("AudioClip");

    // Loads `file` (its header, or the whole of it when the length is known only by decoding);
    // null with the reason (naming the file) in `error`.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& file, std::string& error);
    // A clip made in code from samples (tests, generated sounds).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, PcmBuffer samples);

    const std::string& file() const { return _file; }
    double length() const { return _length; }
    // The clip's own sample rate and channel count.
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }
    // False for a clip that could only be measured, not decoded (an OGG file with no device, or
    // a file whose samples turn out unreadable: logged once).
    bool hasSamples() const;
    const PcmBuffer& samples() const;
    // Whether the samples have been read from the file yet.
    bool decoded() const { return _decoded; }

    // The samples at `pitch` in `target`'s format; cached. Null when the clip has no samples or
    // conversion fails (logged once).
    std::shared_ptr<const PcmBuffer> Prepared(float pitch, const AudioFormat& target) const;
    // The same without waiting: a pitched copy not made yet is asked of the worker thread
    // (ClipPreparer) and null is returned until it is ready; at pitch 1 a copy is made at once.
    // `pending` tells the caller to ask again on a later frame.
    // With `twice`, the copy holds the samples twice in a row (a loop carried on part-way plays
    // one pass from anywhere in the first half); it is always made on the worker.
    std::shared_ptr<const PcmBuffer> PreparedWithoutWaiting(float pitch, const AudioFormat& target, bool& pending,
                                                            bool twice = false) const;
    // Seconds the clip lasts at `pitch` (the length of its pitched copy).
    double LengthAt(float pitch) const;
    size_t cachedCopies() const { return _cache.size(); }

private:
    static constexpr size_t kMaxCachedCopies = 24;
    // 24 copies of a one-second loop held twice at 44.1 kHz stereo: a hum swept over its range
    // finds its copies again.
    static constexpr size_t kMaxCachedBytes = 9u << 20;
    struct CacheKey {
        int step = 100;
        AudioFormat format;
        bool twice = false;
    };
    struct KeyLess {
        bool operator()(const CacheKey& a, const CacheKey& b) const;
    };
    struct CacheEntry {
        std::shared_ptr<const PcmBuffer> buffer;
        uint64_t lastUse = 0;
    };

    void Remember(const CacheKey& key, std::shared_ptr<const PcmBuffer> buffer) const;
    void ReportFailure(const std::string& error) const;
    // Reads the samples of a clip loaded from its header, for the device as it is now.
    void EnsureDecoded() const;
    // A WAV decoded on a worker for a device (a short one from its load on, a long one from its
    // first play): picked up without waiting; true while it is still being made.
    bool DecodingAside(const AudioFormat& target) const;
    void AdoptDecoded() const;
    void DecodeAheadIfShort();

    std::string _file;
    double _length = 0;
    int _frequency = 0, _channels = 0;
    mutable bool _decoded = true;
    mutable std::shared_ptr<ClipPreparer::Job> _decodeJob;
    // Shared with the voices: at pitch 1 in its own format a clip plays without a copy.
    mutable std::shared_ptr<PcmBuffer> _samples = std::make_shared<PcmBuffer>();
    mutable std::map<CacheKey, CacheEntry, KeyLess> _cache;
    // At most one conversion in flight per clip: a pitch swept faster than copies are made asks
    // for the newest pitch once the worker is free, and memory stays bounded by the cache.
    mutable std::shared_ptr<ClipPreparer::Job> _job;
    mutable CacheKey _jobKey;
    mutable uint64_t _useClock = 0;
    mutable bool _reportedFailure = false;
};

}  // namespace engine

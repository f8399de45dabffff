/*
 * Turns sound files into samples ready for the device, in stages. LoadFile measures a file from
 * its header where it can, the samples are decoded on the worker or at first need, and Prepared or
 * PreparedWithoutWaiting converts them per pitch and format into a bounded cache. _decoded and
 * _decodeJob track the decoding; _job and _jobKey track the one conversion in flight. Const
 * methods change this state without a lock, so a clip expects its callers on one thread; the
 * worker hands results over only through a job's done flag.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "engine/audio/audio_device.h"
#include "engine/audio/ogg_probe.h"
#include "engine/audio/resample.h"
#include "engine/audio/wav_probe.h"
#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/resources/resources.h"

namespace engine {

ENGINE_REGISTER_ASSET(AudioClip, "AudioClip");

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool DecodeWithMixer(const std::string& file, PcmBuffer& out, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return false;
    }
    // Mix_LoadWAV has already converted the samples to the open device's format, so that format is
    // recorded here and not the file's.
    out.format = AudioDevice::Get().format();
    out.bytes.assign(chunk->abuf, chunk->abuf + chunk->alen);
    Mix_FreeChunk(chunk);
    return true;
}

// With no device SDL_mixer decodes nothing; SDL itself still reads WAV.
bool DecodeWav(const std::string& file, PcmBuffer& out, std::string& error) {
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &wavFormat, &buffer, &length)) {
        error = SDL_GetError();
        return false;
    }
    // Unlike the mixer path, this keeps the file's own format; conversion is left to a later step.
    out.format = {wavFormat.freq, wavFormat.format, wavFormat.channels};
    out.bytes.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return true;
}

std::shared_ptr<Asset> LoadClipResource(const std::string& file, const std::string&, std::string& error) {
    // LoadFile picks its path by silent(), which is also true of a device not opened yet, so the
    // device has to be opened first.
    AudioDevice::Get().EnsureOpen();
    return AudioClip::LoadFile(file, error);
}

// The constant exists for its side effect: both extensions are registered during static
// initialisation.
const bool kLoadersRegistered = [] {
    Resources::RegisterFileLoader(".wav", LoadClipResource);
    Resources::RegisterFileLoader(".ogg", LoadClipResource);
    return true;
}();

}  // namespace

bool AudioClip::KeyLess::operator()(const CacheKey& a, const CacheKey& b) const {
    // Fields compare in order, step first. A field added to CacheKey must join both lists, or
    // copies differing only in it would share one cache entry.
    return std::tie(a.step, a.format.frequency, a.format.format, a.format.channels, a.twice) <
        std::tie(b.step, b.format.frequency, b.format.format, b.format.channels, b.twice);
}

namespace {

// Clips at least this long are decoded on the worker thread when a frame first plays them;
// shorter ones as soon as they are loaded with a device open.
constexpr double kDecodeAsideSeconds = 2.0;

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& file, std::string& error) {
    (void)kLoadersRegistered;
    auto clip = std::make_shared<AudioClip>();
    clip->_file = file;
    clip->name = std::filesystem::path(file).stem().string();
    const std::string ext = Lower(std::filesystem::path(file).extension().string());
    std::string reason;
    bool ok = false;
    // Measured now, decoded on first use.
    if (ext == ".wav") {
        WavInfo info;
        // Bad ends the load and Plain is measured without decoding; a WAV with another answer
        // falls through to the full decode below, which gives its length.
        const WavProbe probe = ProbeWav(file, info, reason);
        if (probe == WavProbe::Bad) {
            error = file + ": cannot be decoded as audio (" + reason + ")";
            return nullptr;
        }
        if (probe == WavProbe::Plain) {
            clip->_length = info.seconds;
            clip->_frequency = info.frequency;
            clip->_channels = info.channels;
            // A new clip counts as decoded, so a clip that was only measured has to clear the flag
            // or its samples would never be read.
            clip->_decoded = false;
            clip->DecodeAheadIfShort();
            return clip;
        }
    } else if (ext == ".ogg" && !AudioDevice::Get().silent()) {
        // No decode is queued for OGG: the worker's loader reads WAV only, so EnsureDecoded
        // decodes this file on the calling thread.
        OggInfo info;
        if (!ProbeOggVorbis(file, info, reason)) {
            error = file + ": cannot be decoded as audio (" + reason + ")";
            return nullptr;
        }
        clip->_length = info.seconds;
        clip->_frequency = info.frequency;
        clip->_channels = info.channels;
        clip->_decoded = false;
        return clip;
    }
    // With a device open, other extensions get here too, and the mixer decides whether it can read
    // them.
    if (!AudioDevice::Get().silent()) {
        ok = DecodeWithMixer(file, *clip->_samples, reason);
    } else if (ext == ".wav") {
        ok = DecodeWav(file, *clip->_samples, reason);
    } else if (ext == ".ogg") {
        OggInfo info;
        ok = ProbeOggVorbis(file, info, reason);
        if (ok) {
            // Measured only: it stays silent, as everything does with no device.
            clip->_samples->format = {info.frequency, clip->_samples->format.format, info.channels};
            clip->_length = info.seconds;
            clip->_frequency = info.frequency;
            clip->_channels = info.channels;
            return clip;
        }
    } else {
        reason = "unsupported audio file type";
    }
    if (!ok) {
        error = file + ": cannot be decoded as audio (" + reason + ")";
        return nullptr;
    }
    clip->_length = clip->_samples->seconds();
    clip->_frequency = clip->_samples->format.frequency;
    clip->_channels = clip->_samples->format.channels;
    return clip;
}

// Queues the decode of a short WAV at load. A clip of 1.5 seconds is queued here; one of exactly
// 2.0 seconds waits for DecodingAside.
void AudioClip::DecodeAheadIfShort() {
    // A short effect is small: read and converted for the device on the worker as soon as it is
    // loaded, its first play finds it ready instead of reading the file on that frame.
    if (_length >= kDecodeAsideSeconds || AudioDevice::Get().silent()) return;
    _decodeJob = std::make_shared<ClipPreparer::Job>();
    // The path is captured by value, so the job does not depend on the clip staying alive.
    _decodeJob->load = [file = _file](PcmBuffer& out, std::string& error) { return DecodeWav(file, out, error); };
    _decodeJob->target = AudioDevice::Get().format();
    ClipPreparer::Get().Submit(_decodeJob);
}

// Returns true only while a worker still has the samples to deliver. A false answer does not mean
// they are in memory: an OGG clip gets false and is decoded by the hasSamples call that follows.
bool AudioClip::DecodingAside(const AudioFormat& target) const {
    if (_decoded) return false;
    // A short clip's decode started at load, on a worker that long clips never hold up: usually
    // done by now, else the voice is heard a frame or two later, and the frame never reads a file.
    if (!_decodeJob) {
        if (_length < kDecodeAsideSeconds || AudioDevice::Get().silent() ||
            Lower(std::filesystem::path(_file).extension().string()) != ".wav")
            return false;
        _decodeJob = std::make_shared<ClipPreparer::Job>();
        _decodeJob->load = [file = _file](PcmBuffer& out, std::string& error) { return DecodeWav(file, out, error); };
        _decodeJob->target = target;
        _decodeJob->lengthy = true;
        ClipPreparer::Get().Submit(_decodeJob);
    }
    // The acquire load comes before result and error are read, so whatever the worker published
    // ahead of done is visible to AdoptDecoded.
    if (!_decodeJob->done.load(std::memory_order_acquire)) return true;
    AdoptDecoded();
    return false;
}

// Call only once the job is done. Success swaps in the worker's buffer; failure leaves the samples
// empty. Either way the clip counts as decoded, so the file is not read again.
void AudioClip::AdoptDecoded() const {
    _decoded = true;
    if (_decodeJob->result) _samples = std::const_pointer_cast<PcmBuffer>(_decodeJob->result);
    else ReportFailure(_file + ": cannot be decoded as audio (" + _decodeJob->error + ")");
    _decodeJob.reset();
}

void AudioClip::EnsureDecoded() const {
    if (_decoded) return;
    if (_decodeJob) {
        // Asked for its samples at once while the worker makes them: the rare caller waits.
        while (!_decodeJob->done.load(std::memory_order_acquire)) ClipPreparer::Get().WaitIdle();
        AdoptDecoded();
        return;
    }
    // Set before the attempt, so that a failed file, or an OGG file met with no device, is not
    // tried on every call.
    _decoded = true;
    std::string reason;
    const std::string ext = Lower(std::filesystem::path(_file).extension().string());
    bool ok;
    // Filling the buffer in place disturbs nobody: voices and conversion jobs receive _samples
    // only after this step.
    if (!AudioDevice::Get().silent()) ok = DecodeWithMixer(_file, *_samples, reason);
    else if (ext == ".wav") ok = DecodeWav(_file, *_samples, reason);
    else return;  // an OGG file with no device stays measured only
    if (!ok) {
        _samples->bytes.clear();
        ReportFailure(_file + ": cannot be decoded as audio (" + reason + ")");
    }
}

// Can read the whole file or wait for the worker, which is why PreparedWithoutWaiting asks
// DecodingAside first.
bool AudioClip::hasSamples() const {
    EnsureDecoded();
    return !_samples->bytes.empty();
}

const PcmBuffer& AudioClip::samples() const {
    EnsureDecoded();
    return *_samples;
}

// _decoded keeps its initial true, so the empty file path is never opened.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, PcmBuffer samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    *clip->_samples = std::move(samples);
    clip->_length = clip->_samples->seconds();
    clip->_frequency = clip->_samples->format.frequency;
    clip->_channels = clip->_samples->format.channels;
    return clip;
}

// Does its work on the calling thread. The pitch is reduced to an integer step, so pitches falling
// on the same step share one copy.
std::shared_ptr<const PcmBuffer> AudioClip::Prepared(float pitch, const AudioFormat& target) const {
    if (!hasSamples()) return nullptr;
    const CacheKey key{PitchStep(pitch), target};
    // Step 100 is the unchanged pitch: in the right format the clip's own buffer is shared and
    // takes no cache space.
    if (key.step == 100 && _samples->format == target) return _samples;
    // An entry may hold null, left by a failed worker conversion; it is returned as it is, without
    // another attempt.
    if (auto it = _cache.find(key); it != _cache.end()) {
        it->second.lastUse = ++_useClock;
        return it->second.buffer;
    }
    std::string error;
    std::shared_ptr<const PcmBuffer> buffer = Resample(*_samples, PitchOfStep(key.step), target, error);
    if (!buffer) {
        ReportFailure(error);
        return nullptr;
    }
    Remember(key, buffer);
    return buffer;
}

// Null with `pending` set means ask again later; null without it means there is nothing to play.
// Each call moves on as far as it can: decode, cache lookup, collecting a finished job, then
// submitting a new one.
std::shared_ptr<const PcmBuffer> AudioClip::PreparedWithoutWaiting(float pitch, const AudioFormat& target,
                                                                   bool& pending, bool twice) const {
    pending = false;
    if (DecodingAside(target)) {
        pending = true;
        return nullptr;
    }
    const int step = PitchStep(pitch);
    if (!hasSamples() || (step == 100 && !twice)) return Prepared(pitch, target);
    const CacheKey key{step, target, twice};
    if (auto it = _cache.find(key); it != _cache.end()) {
        it->second.lastUse = ++_useClock;
        return it->second.buffer;
    }
    if (_job && _job->done.load(std::memory_order_acquire)) {
        if (!_job->result) ReportFailure(_job->error);
        // Stored under the key the job was made for, which may no longer be the one wanted. If
        // step 105 finishes when 110 is asked for, 105 is cached and a job for 110 is submitted
        // below.
        Remember(_jobKey, _job->result);  // a failure is kept too: it is not tried again
        _job.reset();
        if (auto it = _cache.find(key); it != _cache.end()) return it->second.buffer;
    }
    pending = true;
    // A request for another key is not queued while a job runs; the caller's next call brings it
    // again.
    if (_job) return nullptr;
    _job = std::make_shared<ClipPreparer::Job>();
    // The job shares ownership of the samples, so they outlive the clip if need be.
    _job->source = _samples;
    _job->pitch = PitchOfStep(step);
    _job->target = target;
    _job->lengthy = _length >= kDecodeAsideSeconds;
    _job->twice = twice;
    _jobKey = key;
    ClipPreparer::Get().Submit(_job);
    return nullptr;
}

void AudioClip::Remember(const CacheKey& key, std::shared_ptr<const PcmBuffer> buffer) const {
    // Bounded in copies and in bytes (a loop's copies hold its samples twice). Voices playing an
    // evicted copy keep it alive through their own reference.
    auto bytesOf = [](const std::shared_ptr<const PcmBuffer>& b) { return b ? b->bytes.size() : 0; };
    // Dropping the same key first keeps its old bytes out of the total and spares another entry
    // from eviction.
    _cache.erase(key);
    size_t total = bytesOf(buffer);
    for (auto& [k, entry] : _cache) total += bytesOf(entry.buffer);
    // The new copy is counted before it is inserted, hence >=: at 24 entries one goes, leaving 23
    // plus the new one. For bytes, entries of 5 and 3 MiB plus a new 4 make 12, over the limit of
    // 9; evicting the older 5 leaves 7. A copy above the limit by itself empties the cache and is
    // still kept.
    while (!_cache.empty() && (_cache.size() >= kMaxCachedCopies || total > kMaxCachedBytes)) {
        auto oldest = std::min_element(_cache.begin(), _cache.end(),
                                       [](auto& a, auto& b) { return a.second.lastUse < b.second.lastUse; });
        total -= bytesOf(oldest->second.buffer);
        _cache.erase(oldest);
    }
    _cache[key] = {std::move(buffer), ++_useClock};
}

// One flag covers decoding and conversion, so after the first failure later ones of this clip go
// unlogged, whatever their cause.
void AudioClip::ReportFailure(const std::string& error) const {
    if (!_reportedFailure) Log::Error("Audio: clip \"" + name + "\": " + error);
    _reportedFailure = true;
}

// Divides by the pitch of the step, not the pitch asked for, to agree with the copy that is
// played: 3 seconds at a step of pitch 2 last 1.5.
double AudioClip::LengthAt(float pitch) const { return _length / PitchOfStep(PitchStep(pitch)); }

}  // namespace engine

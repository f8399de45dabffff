#include "engine/audio/resample.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {
// More than the resampler keeps back at any ratio used here.
constexpr size_t kTailFrames = 4096;
}  // namespace

int PitchStep(float pitch) {
    if (!std::isfinite(pitch)) pitch = 1.0f;
    return static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100.0f));
}

float PitchOfStep(int step) { return static_cast<float>(step) / 100.0f; }

std::shared_ptr<PcmBuffer> Resample(const PcmBuffer& source, float pitch, const AudioFormat& target,
                                    std::string& error) {
    const int step = PitchStep(pitch);
    auto out = std::make_shared<PcmBuffer>();
    out->format = target;
    if (step == 100 && source.format == target) {
        out->bytes = source.bytes;
        return out;
    }
    // Reading the source as if it were recorded at rate × pitch shortens it by the pitch.
    const long long srcRate = std::max(1LL, std::llround(double(source.format.frequency) * step / 100.0));
    const long long dstRate = target.frequency;
    if (srcRate > INT32_MAX || dstRate <= 0) {
        error = "cannot convert audio: bad sample rate";
        return nullptr;
    }
    SDL_AudioStream* stream =
        SDL_NewAudioStream(source.format.format, static_cast<Uint8>(source.format.channels), static_cast<int>(srcRate),
                           target.format, static_cast<Uint8>(target.channels), static_cast<int>(dstRate));
    if (!stream) {
        error = std::string("cannot convert audio: ") + SDL_GetError();
        return nullptr;
    }
    // The resampler holds back the last few hundred frames even when flushed: feed silence after
    // the samples and cut the output to the exact converted length.
    const size_t frames = source.frames();
    const size_t expected = static_cast<size_t>(std::llround(double(frames) * double(dstRate) / double(srcRate)));
    const uint8_t silence =
        SDL_AUDIO_ISSIGNED(source.format.format) || SDL_AUDIO_ISFLOAT(source.format.format) ? 0 : 0x80;
    std::vector<uint8_t> input = source.bytes;
    input.resize(input.size() + kTailFrames * static_cast<size_t>(source.format.bytesPerFrame()), silence);
    bool ok = SDL_AudioStreamPut(stream, input.data(), static_cast<int>(input.size())) == 0 &&
        SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        out->bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        int got =
            out->bytes.empty() ? 0 : SDL_AudioStreamGet(stream, out->bytes.data(), static_cast<int>(out->bytes.size()));
        if (got < 0) ok = false;
        else {
            const uint8_t pad = SDL_AUDIO_ISSIGNED(target.format) || SDL_AUDIO_ISFLOAT(target.format) ? 0 : 0x80;
            out->bytes.resize(static_cast<size_t>(got));
            out->bytes.resize(expected * static_cast<size_t>(target.bytesPerFrame()), pad);
        }
    }
    if (!ok) error = std::string("cannot convert audio: ") + SDL_GetError();
    SDL_FreeAudioStream(stream);
    return ok ? out : nullptr;
}

}  // namespace engine

#pragma once
// Pitch by resampling: SDL_mixer plays every chunk at the device rate, so a clip pitched by p is
// a copy whose samples are read as if recorded at rate × p and converted to the device rate (a
// ×1.5 copy is 2/3 as long). The same conversion changes sample format and channel count.
#include <memory>
#include <string>

#include "engine/audio/pcm_buffer.h"

namespace engine {

// Lowest and highest pitch applied; values outside are clamped.
constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 4.0f;

// Pitches are applied in steps of 1/100 so that a pitch moving every frame reuses cached copies.
int PitchStep(float pitch);
float PitchOfStep(int step);

// Null, with the reason in `error`, when SDL cannot convert between the two formats.
std::shared_ptr<PcmBuffer> Resample(const PcmBuffer& source, float pitch, const AudioFormat& target,
                                    std::string& error);

}  // namespace engine

#pragma once
// The one sound device of the process, on SDL_mixer. Clips are cached process-wide and decoded
// for the open device, so the device outlives scenes. Opening tries each driver in turn: the
// platform's own, then the dummy driver (which plays into nothing at the real pace); when none
// opens, the game runs silent and every playback is still modelled and reported.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/pcm_buffer.h"

namespace engine {

enum class AudioMode { Closed, Device, Silent };

class AudioDevice {
public:
    static constexpr int kMaxChannels = 64;

    static AudioDevice& Get();
    ~AudioDevice();

    // "" stands for SDL's own choice, which honours SDL_AUDIODRIVER.
    static std::vector<std::string> DefaultDrivers() { return {"", "dummy"}; }
    // Closes a device already open, then tries `drivers` in order.
    AudioMode Open(const std::vector<std::string>& drivers = DefaultDrivers());
    AudioMode EnsureOpen();
    void Close();

    AudioMode mode() const { return _mode; }
    bool silent() const { return _mode != AudioMode::Device; }
    // Name of the SDL driver in use, empty when silent.
    const std::string& driver() const { return _driver; }
    // The device's sample format (a nominal one when silent).
    const AudioFormat& format() const { return _format; }
    // Grows on every open: channels and decoded music from an earlier open are void.
    uint32_t epoch() const { return _epoch; }

    // Mixer channels. A channel stays reserved until released, whatever the mixer does with it,
    // so a voice never controls a channel that another voice took over. -1 when none is free
    // or the device is silent.
    int AcquireChannel();
    void ReleaseChannel(int channel);
    // Plays `bytes` (in the device format, kept alive by the caller until the channel is
    // released or replays) on a reserved channel; loops forever when `loop`.
    bool PlayOnChannel(int channel, const uint8_t* bytes, size_t size, bool loop);
    void HaltChannel(int channel);
    void PauseChannel(int channel, bool paused);
    // volume 0..1; pan -1 (left) .. 1 (right).
    void SetChannelMix(int channel, float volume, float pan);
    // The volume (0..1) the mixer applies to a channel; 0 when silent.
    float ChannelVolume(int channel) const;
    // The mixer is still sounding the channel (false when silent).
    bool ChannelSounding(int channel) const;
    int channelsInUse() const;

    // Called before the device closes (the music channel frees its decoded track).
    void SetCloseHook(void (*hook)()) { _closeHook = hook; }

private:
    AudioDevice() = default;
    bool TryDriver(const std::string& driver, std::string& error);

    AudioMode _mode = AudioMode::Closed;
    std::string _driver;
    AudioFormat _format;
    uint32_t _epoch = 0;
    int _allocated = 0;
    std::vector<bool> _reserved;
    void (*_closeHook)() = nullptr;
};

}  // namespace engine

#pragma once
// The one sound device of the process, on SDL_mixer. Clips are cached process-wide and decoded
// for the open device, so the device outlives scenes. Opening tries each driver in turn: the
// platform's own, then the dummy driver (which plays into nothing at the real pace); when none
// opens, the game runs silent and every playback is still modelled and reported.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/pcm_buffer.h"

namespace engine {

enum class AudioMode { Closed, Device, Silent };

class AudioDevice {
public:
    static constexpr int kMaxChannels = 64;

    static AudioDevice& Get();
    ~AudioDevice();

    // Where the drivers to try are chosen from. SDL's own choice tries every backend it knows
    // before it fails (5-110 ms with no sound at all), so it is skipped when nothing could sound.
    struct SoundEnvironment {
        bool headless = false;  // the game runs without a window (tests, scenarios, tools)
        std::string sdlAudioDriver;  // SDL_AUDIODRIVER, empty when not set
        bool soundReachable = true;  // a sound server or a playback device is there
    };
    // "" stands for SDL's own choice, which honours SDL_AUDIODRIVER. A driver named in
    // SDL_AUDIODRIVER is always tried first; otherwise a headless run, or a machine with no sound
    // server and no playback device, opens the dummy driver straight away.
    static std::vector<std::string> DriversFor(const SoundEnvironment& environment);
    // Whether a sound server answers on this machine or a playback device is there, from the
    // files they leave (no connection is made): PULSE_SERVER or JACK_DEFAULT_SERVER set,
    // `runtimeDir`/pulse/native or `runtimeDir`/pipewire-0, a playback PCM in `devices`/snd or
    // `devices`/dsp (`devices` is /dev).
    static bool SoundReachable(const std::filesystem::path& runtimeDir, const std::filesystem::path& devices);
    // The drivers for this process: its environment, XDG_RUNTIME_DIR and /dev.
    static std::vector<std::string> DefaultDrivers();
    // Set by the programs that run without a window, before the first sound.
    static void SetHeadless(bool headless);
    static bool headless();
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
    // volume 0..1; pan -1 (left) .. 1 (right). The mixer is told only what changed since the
    // channel last played: sources set their mix every frame, and each change locks the mixer.
    void SetChannelMix(int channel, float volume, float pan);
    // The volume (0..1) the mixer applies to a channel; 0 when silent.
    float ChannelVolume(int channel) const;
    // The mixer is still sounding the channel (false when silent).
    bool ChannelSounding(int channel) const;
    // The samples a channel was last given to play (their start and size; empty when silent).
    std::pair<const uint8_t*, size_t> ChannelSamples(int channel) const;
    int channelsInUse() const;

    // Called before the device closes (the music channel frees its decoded track).
    void SetCloseHook(void (*hook)()) { _closeHook = hook; }

private:
    AudioDevice() = default;
    bool TryDriver(const std::string& driver, std::string& error);
    // What the mixer was last told for a channel; forgotten when the channel (re)starts or halts,
    // since the mixer drops a channel's panning then.
    struct ChannelMix {
        int volume = -1;
        int left = -1, right = -1;
    };
    void ForgetMix(int channel);

    AudioMode _mode = AudioMode::Closed;
    std::string _driver;
    AudioFormat _format;
    uint32_t _epoch = 0;
    int _allocated = 0;
    std::vector<bool> _reserved;
    ChannelMix _mix[kMaxChannels];
    void (*_closeHook)() = nullptr;
};

}  // namespace engine

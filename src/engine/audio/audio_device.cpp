/*
 * Runs the process's one SDL_mixer device: it works out which drivers are worth trying, opens the
 * first that succeeds, and lends out channels that callers reserve, play, mix and release. The
 * mode gates the channel methods, which do nothing or give a neutral answer unless a device is
 * open. Samples are passed to the mixer by pointer through gChunks, so their owner must keep them
 * while they play. SetHeadless affects only drivers chosen after it, and a channel must be
 * acquired before PlayOnChannel accepts it.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/common/log.h"

namespace engine {
namespace {

// The chunk each channel plays points into samples its voice owns.
Mix_Chunk gChunks[AudioDevice::kMaxChannels];

// Only a starting number; AcquireChannel asks for more as voices need them, up to kMaxChannels.
constexpr int kInitialChannels = 16;

bool gHeadless = false;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// A playback PCM of ALSA is named pcmC<card>D<device>p.
bool HasPlaybackDevice(const std::filesystem::path& alsaDevices) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(alsaDevices, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // pcmC0D0p passes, while pcmC0D0c, a capture device, fails on its last letter. A missing
        // directory sets ec, so the loop never runs.
        if (name.size() > 4 && name.compare(0, 4, "pcmC") == 0 && name.back() == 'p') return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> AudioDevice::DriversFor(const SoundEnvironment& environment) {
    if (!environment.sdlAudioDriver.empty()) return {"", "dummy"};
    if (environment.headless || !environment.soundReachable) return {"dummy"};
    return {"", "dummy"};
}

bool AudioDevice::SoundReachable(const std::filesystem::path& runtimeDir, const std::filesystem::path& devices) {
    if (!Environment("PULSE_SERVER").empty() || !Environment("JACK_DEFAULT_SERVER").empty()) return true;
    // An empty runtimeDir is skipped because joining to it would give a path relative to the
    // working directory.
    if (!runtimeDir.empty() && (Exists(runtimeDir / "pulse" / "native") || Exists(runtimeDir / "pipewire-0")))
        return true;
    return HasPlaybackDevice(devices / "snd") || Exists(devices / "dsp");
}

std::vector<std::string> AudioDevice::DefaultDrivers() {
    SoundEnvironment environment;
    environment.headless = gHeadless;
    environment.sdlAudioDriver = Environment("SDL_AUDIODRIVER");
    // Looked at only when it decides something.
    if (environment.sdlAudioDriver.empty() && !environment.headless)
        environment.soundReachable = SoundReachable(Environment("XDG_RUNTIME_DIR"), "/dev");
    return DriversFor(environment);
}

void AudioDevice::SetHeadless(bool headless) { gHeadless = headless; }
bool AudioDevice::headless() { return gHeadless; }

AudioDevice& AudioDevice::Get() {
    // Built on the first call and destroyed at exit, where the destructor closes a device still
    // open.
    static AudioDevice device;
    return device;
}

AudioDevice::~AudioDevice() { Close(); }

// Leaves SDL audio shut down again when it fails, so the next driver starts from a clean state.
bool AudioDevice::TryDriver(const std::string& driver, std::string& error) {
    // The reset clears an override left by an earlier attempt. A named driver needs override
    // priority, since a hint of lower priority gives way to the SDL_AUDIODRIVER variable.
    if (driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    else SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // The result is not checked: a mixer without OGG support still opens and plays WAV.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on a format other than the one requested, and clips are converted to
    // what is recorded here.
    Mix_QuerySpec(&frequency, &format, &channels);
    _format = {frequency, format, channels};
    const char* name = SDL_GetCurrentAudioDriver();
    _driver = name ? name : "";
    return true;
}

AudioMode AudioDevice::Open(const std::vector<std::string>& drivers) {
    Close();
    // Raised even when no driver opens, so anything tied to the earlier device can tell that it is
    // void.
    ++_epoch;
    std::string errors;
    for (size_t i = 0; i < drivers.size(); ++i) {
        std::string error;
        if (TryDriver(drivers[i], error)) {
            _mode = AudioMode::Device;
            _allocated = Mix_AllocateChannels(kInitialChannels);
            // Sized for the maximum at once, so indices up to kMaxChannels hold before the mixer
            // has allocated that many.
            _reserved.assign(kMaxChannels, false);
            if (i > 0)
                Log::Warning("Audio: no sound device (" + errors + "); playing through the \"" + _driver + "\" driver");
            return _mode;
        }
        if (!errors.empty()) errors += "; ";
        // Collects one reason per failed driver, in the form "default: reason; dummy: reason", for
        // the warning.
        errors += (drivers[i].empty() ? std::string("default") : drivers[i]) + ": " + error;
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    _mode = AudioMode::Silent;
    _format = AudioFormat{};
    _driver.clear();
    Log::Warning("Audio: no audio driver could be opened (" + errors + "); the game runs silent");
    return _mode;
}

AudioMode AudioDevice::EnsureOpen() {
    // Silent is not Closed, so a failed open is not repeated on every call.
    if (_mode == AudioMode::Closed) Open();
    return _mode;
}

void AudioDevice::Close() {
    if (_mode == AudioMode::Closed) return;
    // Runs while the mixer is still open, so the hook can release what depends on it.
    if (_closeHook) _closeHook();
    if (_mode == AudioMode::Device) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    _reserved.clear();
    for (int ch = 0; ch < kMaxChannels; ++ch) ForgetMix(ch);
    _allocated = 0;
    _driver.clear();
    _mode = AudioMode::Closed;
}

// Hands out the lowest unreserved channel, growing the mixer when that one is not allocated yet:
// with 16 all taken, channel 16 asks for 32, and channel 32 later asks for 64.
int AudioDevice::AcquireChannel() {
    if (_mode != AudioMode::Device) return -1;
    for (int ch = 0; ch < kMaxChannels; ++ch) {
        if (_reserved[ch]) continue;
        if (ch >= _allocated)
            _allocated = Mix_AllocateChannels(std::min(kMaxChannels, std::max(ch + 1, _allocated * 2)));
        // The mixer may have granted fewer channels than requested.
        if (ch >= _allocated) return -1;
        _reserved[ch] = true;
        return ch;
    }
    return -1;
}

void AudioDevice::ReleaseChannel(int channel) {
    // The mode is tested first because _reserved is empty unless a device is open, and indexing it
    // would then be out of range.
    if (_mode != AudioMode::Device || channel < 0 || channel >= kMaxChannels || !_reserved[channel]) return;
    Mix_HaltChannel(channel);
    ForgetMix(channel);
    _reserved[channel] = false;
}

void AudioDevice::ForgetMix(int channel) { _mix[channel] = ChannelMix{}; }

bool AudioDevice::PlayOnChannel(int channel, const uint8_t* bytes, size_t size, bool loop) {
    if (_mode != AudioMode::Device || channel < 0 || channel >= _allocated || !_reserved[channel]) return false;
    // Stop before the chunk is rewritten: the mixer thread may be reading it.
    Mix_HaltChannel(channel);
    ForgetMix(channel);
    const size_t frame = static_cast<size_t>(_format.bytesPerFrame());
    // Cuts a trailing partial frame: with 4-byte frames, 1001 bytes become 1000, and 3 bytes
    // become 0, which is refused.
    size = size / frame * frame;
    if (size == 0) return false;
    Mix_Chunk& chunk = gChunks[channel];
    // Marks the memory as not the mixer's own, so the mixer will not free it.
    chunk.allocated = 0;
    chunk.abuf = const_cast<Uint8*>(bytes);
    // The chunk length has 32 bits, so larger sizes are capped at the last whole frame that fits:
    // 4294967292 bytes for 4-byte frames.
    chunk.alen = static_cast<Uint32>(std::min<size_t>(size, UINT32_MAX / frame * frame));
    chunk.volume = MIX_MAX_VOLUME;
    return Mix_PlayChannel(channel, &chunk, loop ? -1 : 0) == channel;
}

// Halting does not clear the chunk, so this still reports the last samples after playback has
// ended.
std::pair<const uint8_t*, size_t> AudioDevice::ChannelSamples(int channel) const {
    if (_mode != AudioMode::Device || channel < 0 || channel >= _allocated) return {nullptr, 0};
    return {gChunks[channel].abuf, gChunks[channel].alen};
}

// Keeps the reservation, unlike ReleaseChannel, so the same voice can play on the channel again.
void AudioDevice::HaltChannel(int channel) {
    if (_mode != AudioMode::Device || channel < 0 || channel >= _allocated) return;
    Mix_HaltChannel(channel);
    ForgetMix(channel);
}

void AudioDevice::PauseChannel(int channel, bool paused) {
    if (_mode != AudioMode::Device || channel < 0 || channel >= _allocated) return;
    if (paused) Mix_Pause(channel);
    else Mix_Resume(channel);
}

void AudioDevice::SetChannelMix(int channel, float volume, float pan) {
    if (_mode != AudioMode::Device || channel < 0 || channel >= _allocated) return;
    // Clamping lets NaN through, so values that are not finite are replaced first: volume by
    // silence, pan by centre.
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    const int level = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
    // Pan only lowers the opposite side: 0.5 gives left 128 and right 255, and 0 leaves both at
    // 255.
    const int left = static_cast<int>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const int right = static_cast<int>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    ChannelMix& told = _mix[channel];
    // A forgotten mix holds -1, which no computed level equals, so the first call after a restart
    // always reaches the mixer.
    if (told.volume != level) {
        Mix_Volume(channel, level);
        told.volume = level;
    }
    if (told.left != left || told.right != right) {
        Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
        told.left = left;
        told.right = right;
    }
}

float AudioDevice::ChannelVolume(int channel) const {
    if (_mode != AudioMode::Device || channel < 0 || channel >= _allocated) return 0.0f;
    // Passing -1 reads the volume without changing it.
    return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

bool AudioDevice::ChannelSounding(int channel) const {
    if (_mode != AudioMode::Device || channel < 0 || channel >= _allocated) return false;
    // SDL_mixer counts a paused channel as playing, so pausing does not make this false.
    return Mix_Playing(channel) != 0;
}

int AudioDevice::channelsInUse() const {
    // Counts reservations, whether or not the channels are sounding.
    return static_cast<int>(std::count(_reserved.begin(), _reserved.end(), true));
}

}  // namespace engine

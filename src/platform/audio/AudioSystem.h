// The audio engine module: owns the output and keeps every audio source's state, once a frame.
//
// Outputs: the system's sound device through OpenAL Soft; OpenAL's loopback device, which mixes only when
// asked (tests read exactly what would be heard); or none, for headless runs and machines without sound,
// where a source's position follows the engine clock so that clips end at the same frame every run. A
// device that cannot be opened falls back to none with a log line. In a browser the device opens on the
// player's first tap or key (the only moment a page's audio may start); sounds before it are not heard.
// Limits: no 3D placement, no streaming (clips are decoded whole), at most as many voices as the device
// offers; a source beyond that plays silently on the engine clock.
#pragma once

#include "platform/core/Engine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tw {

class AudioSource;
class AudioClip;

enum class AudioOutput { Device, Loopback, None };

class AudioSystem final : public EngineModule {
public:
    // `frequency` is the loopback device's mixing rate.
    explicit AudioSystem(AudioOutput wanted = AudioOutput::Device, int frequency = 44100);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current() { return current_; }

    // What is running: a failed device gives None.
    AudioOutput output() const { return output_; }
    int frequency() const;

    // Ends sources whose clip has finished and applies mixer changes, at the start of every frame.
    void pollEvents() override;

    // Loopback only: mixes the next `frames` sample frames, interleaved stereo; empty otherwise.
    std::vector<float> Render(int frames);

    int voicesInUse() const;

    // Called by AudioSource.
    void play(AudioSource& source);
    void stop(AudioSource& source);
    void setPaused(AudioSource& source, bool paused);
    void apply(AudioSource& source);
    double time(const AudioSource& source) const;

private:
    struct Device;
    static std::unique_ptr<Device> OpenDevice(AudioOutput wanted, int frequency);
    static void ReleaseClipBuffer(uint32_t buffer, unsigned generation);
    void start(AudioOutput wanted, int frequency);
#ifdef __EMSCRIPTEN__
    static void StartOnGesture();
#endif
    void update(AudioSource& source, float elapsed);
    void releaseVoice(AudioSource& source);

    std::unique_ptr<Device> device_;
    AudioOutput output_ = AudioOutput::None;
    static inline AudioSystem* current_ = nullptr;
};

} // namespace tw

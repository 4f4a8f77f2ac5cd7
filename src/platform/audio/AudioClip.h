// A sound in memory: 16-bit PCM, one or two channels, decoded once from WAV or OGG bytes. The audio device
// uploads it the first time it is played.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class AudioClip : public Object {
public:
    // Decodes WAV (PCM 8/16/24/32-bit or float, mono or stereo) or Ogg Vorbis bytes, told apart by their
    // first bytes. Null, with an error line naming the clip, when they do not decode.
    static std::shared_ptr<AudioClip> FromBytes(const uint8_t* data, size_t size, std::string name);
    static std::shared_ptr<AudioClip> FromBytes(const std::vector<uint8_t>& bytes, std::string name) {
        return FromBytes(bytes.data(), bytes.size(), std::move(name));
    }
    // Interleaved samples; null when the channel count or frequency is unusable.
    static std::shared_ptr<AudioClip> FromPcm16(std::vector<int16_t> samples, int channels, int frequency,
                                                std::string name);

    AudioClip(std::vector<int16_t> samples, int channels, int frequency, std::string name);
    ~AudioClip() override;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample of every channel).
    int samples() const { return static_cast<int>(data_.size() / static_cast<size_t>(channels_)); }
    // Seconds at normal pitch.
    double length() const { return static_cast<double>(samples()) / frequency_; }
    const std::vector<int16_t>& data() const { return data_; }

    // Slot for the audio device's buffer: valid while `deviceGeneration` matches the open device.
    uint32_t deviceBuffer = 0;
    unsigned deviceGeneration = 0;
    static inline void (*deviceRelease)(uint32_t buffer, unsigned generation) = nullptr;

private:
    std::vector<int16_t> data_;
    int channels_;
    int frequency_;
    std::string name_;
};

// Decoders, exposed for tests and tools. On failure they return false and set `error`.
struct PcmData {
    std::vector<int16_t> samples; // interleaved
    int channels = 0;
    int frequency = 0;
};
bool DecodeWav(const uint8_t* data, size_t size, PcmData& out, std::string& error);
// A clip is held decoded in memory: 64 Mi samples is a little over 10 minutes of 48 kHz stereo, far past any
// sound or music track, and a stream that decodes to more is refused.
constexpr size_t kMaxOggSamples = size_t{64} << 20;
bool DecodeOgg(const uint8_t* data, size_t size, PcmData& out, std::string& error, size_t maxSamples = kMaxOggSamples);

// Clips by name, for templates whose audio sources name their clip (the sound package fills it).
class AudioClipLibrary {
public:
    static void Add(const std::string& name, std::shared_ptr<AudioClip> clip);
    static std::shared_ptr<AudioClip> Find(const std::string& name);
    static void Clear();
};

} // namespace tw

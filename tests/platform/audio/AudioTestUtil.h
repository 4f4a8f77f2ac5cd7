// Helpers for the audio tests: WAV bytes built in memory, sine clips, a headless engine with an audio
// output, and a frequency meter.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tw::test {

// A RIFF WAVE file; `body` holds the sample bytes as they go into the data chunk.
inline std::vector<uint8_t> MakeWav(int format, int channels, int bits, int rate, const std::vector<uint8_t>& body,
                                    int blockAlign = -1) {
    std::vector<uint8_t> out;
    auto put16 = [&](uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    tag("RIFF");
    put32(uint32_t(4 + 24 + 8 + body.size()));
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(uint32_t(format));
    put16(uint32_t(channels));
    put32(uint32_t(rate));
    put32(uint32_t(rate * blockAlign));
    put16(uint32_t(blockAlign));
    put16(uint32_t(bits));
    tag("data");
    put32(uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<uint8_t> Le16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    for (int16_t s : samples) {
        b.push_back(uint8_t(uint16_t(s)));
        b.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return b;
}

inline std::shared_ptr<AudioClip> SineClip(double hz, double seconds, int rate = 44100, float amplitude = 0.5f) {
    std::vector<int16_t> pcm(size_t(seconds * rate));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate)));
    return AudioClip::FromPcm16(std::move(pcm), 1, rate, "sine");
}

// Frequency of a sine from its upward zero crossings; `stride` picks one channel of interleaved samples.
template <class T> double MeasureFrequency(const std::vector<T>& samples, int stride, int offset, int rate) {
    int first = -1, last = -1, crossings = 0;
    size_t frames = samples.size() / size_t(stride);
    for (size_t i = 1; i < frames; ++i) {
        T a = samples[(i - 1) * size_t(stride) + size_t(offset)], b = samples[i * size_t(stride) + size_t(offset)];
        if (a < 0 && b >= 0) {
            if (first < 0) first = int(i);
            last = int(i);
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return double(crossings - 1) * rate / double(last - first);
}

class AudioFixture : public EngineFixture {
protected:
    explicit AudioFixture(AudioOutput output) : output_(output) {}
    void SetUp() override {
        EngineFixture::SetUp();
        audio = std::make_unique<AudioSystem>(output_);
        engine->addModule(audio.get());
    }
    void TearDown() override {
        engine->removeModule(audio.get());
        EngineFixture::TearDown(); // destroys the sources while their audio system still exists
        audio.reset();
        AudioMixer::ClearRegistry();
        AudioClipLibrary::Clear();
    }
    std::unique_ptr<AudioSystem> audio;

private:
    AudioOutput output_;
};

} // namespace tw::test

/*
 * Builds clips from raw samples or encoded bytes, hands back the device buffer when a clip dies,
 * and keeps one process-wide table of clips by name. The table shares ownership, so a clip in it
 * lives at least until its name is reused or the table is cleared.
 */
#include "platform/audio/AudioClip.h"

#include "platform/log/Log.h"

#include <cstring>
#include <map>

namespace tw {

AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int frequency, std::string name)
    : data_(std::move(samples)), channels_(channels), frequency_(frequency), name_(std::move(name)) {}

AudioClip::~AudioClip() {
    // A clip without a buffer has handle 0 and skips this. The generation goes along so the hook
    // can tell which opening of the device the buffer belongs to.
    if (deviceBuffer && deviceRelease) deviceRelease(deviceBuffer, deviceGeneration);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::vector<int16_t> samples, int channels, int frequency,
                                                std::string name) {
    // Samples must divide into whole frames: 5 samples in stereo are refused. Testing the channel
    // count first keeps the modulo from dividing by zero.
    if (channels < 1 || channels > 2 || frequency <= 0 || samples.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("Audio clip " + name + ": unusable PCM layout");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(samples), channels, frequency, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(const uint8_t* data, size_t size, std::string name) {
    PcmData pcm;
    std::string error;
    bool ok;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) {
        ok = DecodeOgg(data, size, pcm, error);
    } else if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) {
        ok = DecodeWav(data, size, pcm, error);
    } else {
        ok = false;
        error = "neither WAV nor Ogg Vorbis";
    }
    if (!ok) {
        Log::Error("Audio clip " + name + ": " + error);
        return nullptr;
    }
    // FromPcm16's checks are not needed here, as both decoders already refuse other channel counts
    // and a zero sample rate.
    return std::make_shared<AudioClip>(std::move(pcm.samples), pcm.channels, pcm.frequency, std::move(name));
}

namespace {
std::map<std::string, std::shared_ptr<AudioClip>>& library() {
    static std::map<std::string, std::shared_ptr<AudioClip>> clips;
    return clips;
}
} // namespace

void AudioClipLibrary::Add(const std::string& name, std::shared_ptr<AudioClip> clip) {
    library()[name] = std::move(clip);
}

std::shared_ptr<AudioClip> AudioClipLibrary::Find(const std::string& name) {
    auto it = library().find(name);
    return it == library().end() ? nullptr : it->second;
}

void AudioClipLibrary::Clear() { library().clear(); }

} // namespace tw

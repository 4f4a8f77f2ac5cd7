// WAV by hand (RIFF chunks, PCM and float sample formats) and Ogg Vorbis through stb_vorbis, both into
// interleaved 16-bit PCM with at most two channels, which is what every OpenAL implementation plays.
#include "platform/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <vector>

namespace tw {
namespace {

constexpr int kMaxFrequency = 384000;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

int16_t fromFloat(double v) {
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

// One sample of `bits` bits at p, as 16-bit PCM.
int16_t sample(const uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
            uint32_t raw = u32(p);
            float f;
            std::memcpy(&f, &raw, 4);
            return std::isfinite(f) ? fromFloat(f) : 0;
        }
        uint64_t raw = static_cast<uint64_t>(u32(p)) | (static_cast<uint64_t>(u32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &raw, 8);
        return std::isfinite(d) ? fromFloat(d) : 0;
    }
    switch (bits) {
    case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256); // 8-bit WAV is unsigned
    case 16: return static_cast<int16_t>(u16(p));
    case 24: return static_cast<int16_t>(u16(p + 1));                          // keep the top 16 bits
    default: return static_cast<int16_t>(u16(p + 2));
    }
}

// stb_vorbis trusts the counts and lengths of the comment header: one that reaches past its packet makes it
// ask for gigabytes and, when that fails, free pointers it never set. So the comment packet (the stream's
// second) is put together from the Ogg pages and checked first. Anything that is not laid out as pages from
// the first byte is left to stb_vorbis to refuse.
bool commentHeaderFits(const uint8_t* data, size_t size, std::string& error) {
    std::vector<uint8_t> packet;
    int packetIndex = 0;
    bool haveSerial = false, complete = false;
    uint32_t serial = 0;
    size_t pos = 0;
    while (!complete && pos + 27 <= size && std::memcmp(data + pos, "OggS", 4) == 0) {
        const uint32_t pageSerial = u32(data + pos + 14);
        if (!haveSerial) serial = pageSerial;
        haveSerial = true;
        const size_t segments = data[pos + 26];
        if (pos + 27 + segments > size) break;
        size_t at = pos + 27 + segments;
        for (size_t s = 0; s < segments && !complete; ++s) {
            const size_t length = data[pos + 27 + s];
            if (pageSerial == serial) {
                if (packetIndex == 1 && at < size)
                    packet.insert(packet.end(), data + at, data + std::min(at + length, size));
                if (length < 255) complete = ++packetIndex > 1;
            }
            at += length;
        }
        pos = at;
    }
    // The packet: 3, "vorbis", the vendor, the number of comments, each comment (a length and its bytes).
    size_t p = 7;
    auto left = [&] { return packet.size() > p ? packet.size() - p : 0; };
    if (packet.size() < 7 + 4) return true;
    const uint32_t vendor = u32(packet.data() + p);
    p += 4;
    if (vendor > left()) {
        error = fmt::format("the vendor text of the comment header claims {} bytes", vendor);
        return false;
    }
    p += vendor;
    if (left() < 4) return true;
    const auto count = static_cast<int32_t>(u32(packet.data() + p));
    p += 4;
    if (count > 0 && static_cast<size_t>(count) > left() / 4) {
        error = fmt::format("the comment header claims {} comments", count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t length = left() >= 4 ? u32(packet.data() + p) : UINT32_MAX;
        p += 4;
        if (length > left()) {
            error = fmt::format("comment {} of the comment header reaches past its end", i);
            return false;
        }
        p += length;
    }
    return true;
}

} // namespace

bool DecodeWav(const uint8_t* data, size_t size, PcmData& out, std::string& error) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t frequency = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        size_t chunkSize = u32(chunk + 4);
        size_t bodyAt = pos + 8;
        size_t available = size - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) {
                error = "format chunk too short";
                return false;
            }
            const uint8_t* f = data + bodyAt;
            format = u16(f);
            channels = u16(f + 2);
            frequency = u32(f + 4);
            blockAlign = u16(f + 12);
            bits = u16(f + 14);
            if (format == 0xFFFE) { // WAVE_FORMAT_EXTENSIBLE: the real format opens the sub-format GUID
                if (chunkSize < 40 || available < 40) {
                    error = "extensible format chunk too short";
                    return false;
                }
                format = u16(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data before the format chunk";
                return false;
            }
            bool isFloat = format == 3;
            if (format != 1 && format != 3) {
                error = fmt::format("unsupported sample format {}", format);
                return false;
            }
            if ((!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
                (isFloat && bits != 32 && bits != 64)) {
                error = fmt::format("unsupported {} bits a sample", bits);
                return false;
            }
            if (channels < 1 || channels > 2) {
                error = fmt::format("{} channels (only mono and stereo play)", channels);
                return false;
            }
            if (frequency == 0 || frequency > kMaxFrequency) {
                error = fmt::format("sample rate {}", frequency);
                return false;
            }
            int bytesPerSample = bits / 8;
            int frameBytes = bytesPerSample * channels;
            if (blockAlign != frameBytes) {
                error = fmt::format("block size {} does not match {} channels of {} bits", blockAlign, channels, bits);
                return false;
            }
            // A streamed file may say 0 or 0xFFFFFFFF; a cut file says more than it has. Take what is there.
            size_t bytes = (chunkSize == 0 || chunkSize == 0xFFFFFFFFu) ? available : std::min(chunkSize, available);
            size_t frames = bytes / static_cast<size_t>(frameBytes);
            out.channels = channels;
            out.frequency = static_cast<int>(frequency);
            out.samples.resize(frames * static_cast<size_t>(channels));
            const uint8_t* p = data + bodyAt;
            for (size_t i = 0; i < out.samples.size(); ++i, p += bytesPerSample)
                out.samples[i] = sample(p, bits, isFloat);
            return true;
        }
        pos = bodyAt + chunkSize + (chunkSize & 1); // chunks are padded to an even size
        if (pos < bodyAt) break;                    // overflow from a corrupt size
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool DecodeOgg(const uint8_t* data, size_t size, PcmData& out, std::string& error) {
    if (size > static_cast<size_t>(INT32_MAX)) {
        error = "file too large";
        return false;
    }
    if (!commentHeaderFits(data, size, error)) {
        error = "damaged Ogg Vorbis stream: " + error;
        return false;
    }
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(data, static_cast<int>(size), &err, nullptr);
    if (!v) {
        error = fmt::format("not an Ogg Vorbis stream (stb_vorbis error {})", err);
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    int channels = std::min(info.channels, 2); // stb_vorbis folds surround down to stereo
    if (channels < 1 || info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(kMaxFrequency)) {
        stb_vorbis_close(v);
        error = fmt::format("{} channels at {} Hz", info.channels, info.sample_rate);
        return false;
    }
    out.channels = channels;
    out.frequency = static_cast<int>(info.sample_rate);
    out.samples.clear();
    std::vector<short> chunk(4096 * static_cast<size_t>(channels));
    for (;;) {
        int frames = stb_vorbis_get_samples_short_interleaved(v, channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * channels);
    }
    stb_vorbis_close(v);
    if (out.samples.empty()) {
        error = "no audio in the stream";
        return false;
    }
    return true;
}

} // namespace tw

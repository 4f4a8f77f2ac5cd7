// WAV by hand (RIFF chunks, PCM and float sample formats) and Ogg Vorbis through libvorbisfile, both into
// interleaved 16-bit PCM with at most two channels, which is what every OpenAL implementation plays.
#include "platform/audio/AudioClip.h"

#define OV_EXCLUDE_STATIC_CALLBACKS // the stdio callback sets in the header are unused here
#include <vorbis/vorbisfile.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
    if (!std::isfinite(v)) return 0;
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
            return fromFloat(f);
        }
        uint64_t raw = static_cast<uint64_t>(u32(p)) | (static_cast<uint64_t>(u32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &raw, 8);
        return fromFloat(d);
    }
    switch (bits) {
    case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256); // 8-bit WAV is unsigned
    case 16: return static_cast<int16_t>(u16(p));
    case 24: return static_cast<int16_t>(u16(p + 1)); // keep the top 16 bits
    default: return static_cast<int16_t>(u16(p + 2));
    }
}

// The clip's bytes, read by libvorbisfile as a stream. No seek callback on purpose: a seekable source makes
// libvorbisfile scan ahead for every link of a chain first, and that scan leaks on damaged links.
struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t readMemory(void* into, size_t size, size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (s->size - s->pos) / size);
    if (items) std::memcpy(into, s->data + s->pos, items * size);
    s->pos += items * size;
    return items;
}

std::string layout(int channels) {
    return channels == 1 ? "mono" : channels == 2 ? "stereo" : fmt::format("{} channels", channels);
}

const char* vorbisError(int code) {
    switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EFAULT: return "decoder fault";
    case OV_EBADLINK: return "damaged link";
    case OV_EIMPL: return "unsupported feature";
    case OV_EINVAL: return "invalid stream state";
    default: return "error";
    }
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

bool DecodeOgg(const uint8_t* data, size_t size, PcmData& out, std::string& error, size_t maxSamples) {
    MemoryStream stream{data, size, 0};
    const ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (int err = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); err < 0) {
        error = fmt::format("not an Ogg Vorbis stream ({})", vorbisError(err));
        return false;
    }
    // The decoder owns buffers from here on; every way out clears it.
    struct Closer {
        OggVorbis_File* file;
        ~Closer() { ov_clear(file); }
    } closer{&file};

    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        error = fmt::format("{} channels (only mono and stereo play)", info ? info->channels : 0);
        return false;
    }
    if (info->rate <= 0 || info->rate > kMaxFrequency) {
        error = fmt::format("sample rate {}", info->rate);
        return false;
    }
    const int channels = info->channels;
    const long rate = info->rate;
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.samples.clear();
    for (;;) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&file, &pcm, 4096, nullptr);
        if (frames == 0) break;
        if (frames == OV_HOLE) continue; // a gap in the data: the decoder picks up at the next good page
        if (frames < 0) {
            error = fmt::format("damaged Ogg Vorbis stream ({})", vorbisError(static_cast<int>(frames)));
            return false;
        }
        // A chained stream may change its layout from one link to the next; one clip has one layout.
        const vorbis_info* now = ov_info(&file, -1);
        if (!now || now->channels != channels || now->rate != rate) {
            error = fmt::format("a chained stream changes from {} at {} Hz to {} at {} Hz", layout(channels), rate,
                                layout(now ? now->channels : 0), now ? now->rate : 0);
            return false;
        }
        if (static_cast<size_t>(frames) * static_cast<size_t>(channels) > maxSamples - out.samples.size()) {
            error = fmt::format("decodes to more than {} samples, the most a clip may hold", maxSamples);
            return false;
        }
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) out.samples.push_back(fromFloat(pcm[c][i]));
    }
    if (out.samples.empty()) {
        error = "no audio in the stream";
        return false;
    }
    return true;
}

} // namespace tw

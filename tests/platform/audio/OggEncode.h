// Ogg Vorbis bytes made in memory with libvorbisenc, for layouts no committed sample has.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tw::test {

// Describes one stream to encode. The defaults make a quarter of a second of mono sound: 5512
// frames at 22050 Hz.
struct OggLink {
    int channels = 1;
    int rate = 22050;
    int frames = 5512;
    // With 440, channel 0 sounds at 440 Hz, channel 1 at 660 and channel 2 at 880, so mixed-up
    // channels can be told apart.
    double pitch = 440.0; // channel c sounds at pitch * (c + 2) / 2
};

// One logical stream; several appended one after another make a chained file.
inline std::vector<uint8_t> EncodeOgg(const OggLink& link, int serial = 1) {
    // A page only points into the stream's own buffers, so its bytes are copied before the next
    // libogg call.
    std::vector<uint8_t> out;
    auto append = [&out](ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, link.channels, link.rate, 0.1f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // Links of a chained file need different serial numbers, which is why the caller can choose
    // one.
    ogg_stream_init(&stream, serial);
    ogg_packet id, tags, books;
    vorbis_analysis_headerout(&dsp, &comment, &id, &tags, &books);
    // A Vorbis stream must begin with these three headers in this order.
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &tags);
    ogg_stream_packetin(&stream, &books);
    // Flushing ends the header page early, because audio data has to start on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) append(page);

    float** buffer = vorbis_analysis_buffer(&dsp, link.frames);
    for (int c = 0; c < link.channels; ++c)
        for (int i = 0; i < link.frames; ++i)
            buffer[c][i] = static_cast<float>(0.5 * std::sin(2 * M_PI * link.pitch * (c + 2) / 2 * i / link.rate));
    vorbis_analysis_wrote(&dsp, link.frames);
    // Writing zero frames marks the end of the input, so the encoder drains and flags its last
    // packet.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            // pageout normally waits for a full page. After the last packet the flush forces out
            // what remains, or the end of the sound could be lost.
            while (ogg_stream_pageout(&stream, &page) || (packet.e_o_s && ogg_stream_flush(&stream, &page)))
                append(page);
        }
    }
    // Torn down in reverse: the block depends on the dsp state, and that on the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace tw::test

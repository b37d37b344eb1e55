#pragma once
// Encodes generated sound as Ogg Vorbis through libvorbisenc, for the authoring tools and for the tests
// and benchmarks that need Ogg files: nothing is ever recorded or copied from elsewhere.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <functional>
#include <string>

namespace Engine::Tools
{

struct COggVorbisOptions
{
    int channels = 1;
    int rate = 22050;
    // Vorbis quality, -0.1 .. 1.
    float quality = 0.3f;
    int serial = 1;
    // Ends a page every 1024 frames, so a file cut short still holds whole pages of sound.
    bool smallPages = false;
};

// iSample (frame, channel) gives each sample in -1..1; it is asked frame by frame, every channel of a frame
// in turn, so it may keep running state. Answers the file, or nothing when the encoder refuses the format.
inline std::string EncodeOggVorbis(const COggVorbisOptions& iOptions, long iFrames,
                                   const std::function<float(long, int)>& iSample)
{
    std::string file;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, iOptions.channels, iOptions.rate, iOptions.quality) != 0)
    {
        vorbis_info_clear(&info);
        return file;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, iOptions.serial);
    ogg_page page;
    ogg_packet packet, header, headerComment, headerCode;
    auto writePage = [&]
    {
        file.append(reinterpret_cast<const char*>(page.header), page.header_len)
            .append(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();

    // Written in steps; the last, empty, write marks the end of the sound.
    const long step = 1024;
    for (long done = 0;;)
    {
        long count = std::max(0L, std::min(step, iFrames - done));
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < iOptions.channels; ++c)
                    buffer[c][i] = iSample(done + i, c);
        }
        vorbis_analysis_wrote(&dsp, int(count));
        done += count;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    writePage();
            }
        }
        while (iOptions.smallPages && ogg_stream_flush(&stream, &page) != 0)
            writePage();
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

} // namespace Engine::Tools

/*
 * Encodes interleaved float samples into an Ogg Vorbis file at a variable bit rate. The writer
 * sends the header packets first, then feeds the samples in chunks, draining the encoder after
 * each so that finished pages go straight to disk. An end mark and a last flush bring out the
 * rest. After a false return the path may hold a partly written file.
 */
#include "sound/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
// unique_ptr skips its deleter for a null pointer, so a failed open never reaches fclose.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

bool writePage(std::FILE* file, const ogg_page& page)
{
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) == static_cast<size_t>(page.header_len)
           && std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) == static_cast<size_t>(page.body_len);
}

// The libvorbis encoder state, released in reverse order of set-up.
struct Encoder
{
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Stays false until the signal state, block and stream are all set up; if the encoder setup
    // fails before that, only the info and comment are cleared.
    bool dspReady = false;

    Encoder() { vorbis_info_init(&info); vorbis_comment_init(&comment); }
    ~Encoder()
    {
        if (dspReady)
        {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// Hands the analysed blocks to the stream and writes every finished page.
bool drain(Encoder& enc, std::FILE* file)
{
    ogg_packet packet;
    ogg_page page;
    // One block may yield no packet or several, and a packet need not complete a page, so each
    // stage loops until it has nothing more to give.
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1)
    {
        // No packet is asked for here because the bitrate stage below hands them out.
        vorbis_analysis(&enc.block, nullptr);
        vorbis_bitrate_addblock(&enc.block);
        while (vorbis_bitrate_flushpacket(&enc.dsp, &packet))
        {
            ogg_stream_packetin(&enc.stream, &packet);
            while (ogg_stream_pageout(&enc.stream, &page))
                if (!writePage(file, page))
                    return false;
        }
    }
    return true;
}
} // namespace

bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate,
                    float quality)
{
    if (channels < 1 || sampleRate <= 0)
        return false;
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.info, channels, sampleRate, quality) != 0)
        return false;
    vorbis_comment_add_tag(&enc.comment, "ENCODER", "Kelvarion");
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    ogg_stream_init(&enc.stream, 0x4b76);  // fixed serial: the same input gives the same file
    enc.dspReady = true;

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &headerComment);
    ogg_stream_packetin(&enc.stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out even on a part-filled page, so the audio starts on a new
    // page as the format requires.
    while (ogg_stream_flush(&enc.stream, &page))
        if (!writePage(file.get(), page))
            return false;

    // Whole frames only: 9 stereo samples make 4 frames and the last sample is dropped. Empty
    // input skips the loop but still gets its headers and end mark.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t chunk = 4096;
    for (size_t start = 0; start < frames; start += chunk)
    {
        // 10000 frames go in as 4096, 4096 and 1808.
        const size_t count = std::min(chunk, frames - start);
        float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(count));
        // Splits the interleaved input by channel: in stereo, frame 3 of channel 1 is sample 7.
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = std::clamp(samples[(start + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)], -1.0f, 1.0f);
        vorbis_analysis_wrote(&enc.dsp, static_cast<int>(count));
        if (!drain(enc, file.get()))
            return false;
    }
    // A count of zero tells the encoder that the input has ended, which releases the blocks it
    // still holds.
    vorbis_analysis_wrote(&enc.dsp, 0);
    if (!drain(enc, file.get()))
        return false;
    while (ogg_stream_flush(&enc.stream, &page))
        if (!writePage(file.get(), page))
            return false;
    // Buffered data may fail to reach the disk only now, so the flush decides the result.
    return std::fflush(file.get()) == 0;
}

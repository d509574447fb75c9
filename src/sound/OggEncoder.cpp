#include "sound/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
// libvorbisenc's encoder calls into libvorbis and libogg, which are not on the link line of the game's
// library (it only decodes through libvorbisfile), so the encoder binds them when first used.
struct VorbisApi
{
#define KV_VORBIS_FUNCTIONS(X) \
    X(vorbis_info_init) \
    X(vorbis_comment_init) \
    X(vorbis_info_clear) \
    X(vorbis_comment_clear) \
    X(vorbis_comment_add_tag) \
    X(vorbis_analysis_init) \
    X(vorbis_block_init) \
    X(vorbis_analysis_headerout) \
    X(vorbis_analysis_buffer) \
    X(vorbis_analysis_wrote) \
    X(vorbis_analysis_blockout) \
    X(vorbis_analysis) \
    X(vorbis_bitrate_addblock) \
    X(vorbis_bitrate_flushpacket) \
    X(vorbis_block_clear) \
    X(vorbis_dsp_clear) \
    X(ogg_stream_init) \
    X(ogg_stream_packetin) \
    X(ogg_stream_pageout) \
    X(ogg_stream_flush) \
    X(ogg_stream_clear) \
    X(vorbis_encode_init_vbr) \

#define KV_DECLARE(name) decltype(&::name) name = nullptr;
    KV_VORBIS_FUNCTIONS(KV_DECLARE)
#undef KV_DECLARE
    bool ready = false;

    VorbisApi()
    {
        void* libraries[] = {dlopen("libvorbisenc.so.2", RTLD_NOW), dlopen("libvorbis.so.0", RTLD_NOW),
                             dlopen("libogg.so.0", RTLD_NOW)};
        ready = true;
#define KV_BIND(name) name = reinterpret_cast<decltype(&::name)>(find(libraries, #name)); ready = ready && name;
        KV_VORBIS_FUNCTIONS(KV_BIND)
#undef KV_BIND
    }

    static void* find(void* const (&libraries)[3], const char* name)
    {
        for (void* library : libraries)
            if (library)
                if (void* symbol = dlsym(library, name))
                    return symbol;
        return nullptr;
    }
};

const VorbisApi& api()
{
    static const VorbisApi instance;
    return instance;
}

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
    bool dspReady = false;

    Encoder() { api().vorbis_info_init(&info); api().vorbis_comment_init(&comment); }
    ~Encoder()
    {
        if (dspReady)
        {
            api().ogg_stream_clear(&stream);
            api().vorbis_block_clear(&block);
            api().vorbis_dsp_clear(&dsp);
        }
        api().vorbis_comment_clear(&comment);
        api().vorbis_info_clear(&info);
    }
};

// Hands the analysed blocks to the stream and writes every finished page.
bool drain(Encoder& enc, std::FILE* file)
{
    ogg_packet packet;
    ogg_page page;
    while (api().vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1)
    {
        api().vorbis_analysis(&enc.block, nullptr);
        api().vorbis_bitrate_addblock(&enc.block);
        while (api().vorbis_bitrate_flushpacket(&enc.dsp, &packet))
        {
            api().ogg_stream_packetin(&enc.stream, &packet);
            while (api().ogg_stream_pageout(&enc.stream, &page))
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
    if (channels < 1 || sampleRate <= 0 || !api().ready)
        return false;
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    Encoder enc;
    if (api().vorbis_encode_init_vbr(&enc.info, channels, sampleRate, quality) != 0)
        return false;
    api().vorbis_comment_add_tag(&enc.comment, "ENCODER", "Kelvarion");
    api().vorbis_analysis_init(&enc.dsp, &enc.info);
    api().vorbis_block_init(&enc.dsp, &enc.block);
    api().ogg_stream_init(&enc.stream, 0x4b76);  // fixed serial: the same input gives the same file
    enc.dspReady = true;

    ogg_packet header, headerComment, headerCode;
    api().vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &headerComment, &headerCode);
    api().ogg_stream_packetin(&enc.stream, &header);
    api().ogg_stream_packetin(&enc.stream, &headerComment);
    api().ogg_stream_packetin(&enc.stream, &headerCode);
    ogg_page page;
    while (api().ogg_stream_flush(&enc.stream, &page))
        if (!writePage(file.get(), page))
            return false;

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t chunk = 4096;
    for (size_t start = 0; start < frames; start += chunk)
    {
        const size_t count = std::min(chunk, frames - start);
        float** buffer = api().vorbis_analysis_buffer(&enc.dsp, static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = std::clamp(samples[(start + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)], -1.0f, 1.0f);
        api().vorbis_analysis_wrote(&enc.dsp, static_cast<int>(count));
        if (!drain(enc, file.get()))
            return false;
    }
    api().vorbis_analysis_wrote(&enc.dsp, 0);
    if (!drain(enc, file.get()))
        return false;
    while (api().ogg_stream_flush(&enc.stream, &page))
        if (!writePage(file.get(), page))
            return false;
    return std::fflush(file.get()) == 0;
}

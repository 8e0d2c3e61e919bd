#include "animationwriter.h"

#include "outputfiles.h"

#include "io/filereplacer.h"
#include "io/paths.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// QImage::Format_RGB32 is 0xffRRGGBB in the machine's byte order.
constexpr AVPixelFormat kPictureFormat = AV_PIX_FMT_RGB32;

// Lines of a converted frame start on 64 bytes, as the vector code of
// libswscale and the encoders like them.
constexpr int kLineAlign = 64;

std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

AVPixelFormat encoderInput(FrameFormat format)
{
    switch (format) {
    case FrameFormat::Mp4:
        return AV_PIX_FMT_YUV420P; // what browsers and slide programs play
    case FrameFormat::Webm:
        return AV_PIX_FMT_YUV444P; // VP9 profile 1, which browsers' VP9 decoders play
    case FrameFormat::Apng:
        return AV_PIX_FMT_RGB24;
    default:
        return kPictureFormat; // the GIF filters take the picture itself
    }
}

struct Muxer {
    const char* format;
    const char* codecName; // for messages
    std::vector<std::string> encoders;
};

Muxer muxerFor(FrameFormat format)
{
    switch (format) {
    case FrameFormat::Mp4:
        // libx264 first; any other H.264 encoder the system has after it.
        return {"mp4", "H.264", {"libx264", "*h264"}};
    case FrameFormat::Webm:
        return {"webm", "VP9", {"libvpx-vp9", "*vp9"}};
    case FrameFormat::Gif:
        return {"gif", "GIF", {"gif"}};
    default:
        return {"apng", "APNG", {"apng"}};
    }
}

const AVCodec* findEncoder(const std::string& name)
{
    if (name == "*h264")
        return avcodec_find_encoder(AV_CODEC_ID_H264);
    if (name == "*vp9")
        return avcodec_find_encoder(AV_CODEC_ID_VP9);
    return avcodec_find_encoder_by_name(name.c_str());
}

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct GraphFree {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// A buffer source's options for frames of this size and format.
std::string bufferArgs(int width, int height, AVPixelFormat format, int fps)
{
    return "video_size=" + std::to_string(width) + "x" + std::to_string(height)
        + ":pix_fmt=" + av_get_pix_fmt_name(format) + ":time_base=1/" + std::to_string(fps)
        + ":pixel_aspect=1/1";
}

// A filter graph from its one-line description, sources and sink included;
// its ends are found by the names the description gives them (buffer@NAME).
// One thread, so that the result is the same whatever the machine.
std::unique_ptr<AVFilterGraph, GraphFree> parseGraph(const std::string& description, std::string& error)
{
    std::unique_ptr<AVFilterGraph, GraphFree> graph(avfilter_graph_alloc());
    if (!graph) {
        error = "out of memory";
        return {};
    }
    graph->nb_threads = 1;
    AVFilterInOut* inputs = nullptr;
    AVFilterInOut* outputs = nullptr;
    int ret = avfilter_graph_parse_ptr(graph.get(), description.c_str(), &inputs, &outputs, nullptr);
    // Every pad is linked in the description: a loose end is a mistake in it.
    if (ret >= 0 && (inputs || outputs))
        ret = AVERROR(EINVAL);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (ret >= 0)
        ret = avfilter_graph_config(graph.get(), nullptr);
    if (ret < 0) {
        error = "the GIF palette filters cannot be set up: " + avError(ret);
        return {};
    }
    return graph;
}

// FFmpeg's own log would reach stderr: it is kept from there, and its last
// error is added to the message of a failure, where it often says more.
std::mutex g_logMutex;
std::string g_lastLogError;

void keepLastError(void* object, int level, const char* format, va_list args)
{
    if (level > AV_LOG_ERROR)
        return;
    char line[512];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const std::lock_guard lock(g_logMutex);
    g_lastLogError = text;
}

void quietLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(keepLastError); });
    const std::lock_guard lock(g_logMutex);
    g_lastLogError.clear();
}

std::string lastLogError()
{
    const std::lock_guard lock(g_logMutex);
    return g_lastLogError;
}

} // namespace

int PixelRepeat(FrameFormat format, bool colouredPicture)
{
    return format == FrameFormat::Mp4 && colouredPicture ? 2 : 1;
}

int FramesAhead(FrameFormat format)
{
    return format == FrameFormat::Gif ? 2 : 0;
}

bool FitsH264Level(int width, int height)
{
    const long macroblocks = static_cast<long>((width + 15) / 16) * ((height + 15) / 16);
    return macroblocks <= kMaxH264Macroblocks;
}

// --- converter ---------------------------------------------------------------

namespace {

// What the accurate conversion makes of each grey level, taken from
// libswscale itself: converting a frame of greys then needs no more than a
// table for Y and one value for each colour plane, with the same planes as
// a result. Nothing when the conversion is not of that kind (a repeat, a
// target that is not YUV, or colour planes that vary with the level).
struct GreyLevels {
    std::array<std::uint8_t, 256> luma{};
    std::uint8_t u = 0;
    std::uint8_t v = 0;
};

std::optional<GreyLevels> greyLevelsOf(SwsContext* sws, AVPixelFormat target)
{
    if (target != AV_PIX_FMT_YUV420P && target != AV_PIX_FMT_YUV444P)
        return {};
    // Every level twice over in each 2 x 2 block, so that a chroma sample of
    // 4:2:0 sees one level only; 1:1, so that no pixel is filtered with its
    // neighbours.
    constexpr int kWidth = 512;
    constexpr int kHeight = 2;
    std::vector<std::uint32_t> picture(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture[static_cast<std::size_t>(y * kWidth + x)] = 0xff000000u | 0x010101u * static_cast<std::uint32_t>(x / 2);
    AvFramePtr frame(av_frame_alloc());
    if (!frame)
        return {};
    frame->format = target;
    frame->width = kWidth;
    frame->height = kHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(picture.data())};
    const int sourceStride[1] = {kWidth * 4};
    if (sws_scale(sws, source, sourceStride, 0, kHeight, frame->data, frame->linesize) != kHeight)
        return {};
    GreyLevels levels;
    levels.u = frame->data[1][0];
    levels.v = frame->data[2][0];
    const int chromaWidth = target == AV_PIX_FMT_YUV420P ? kWidth / 2 : kWidth;
    for (int y = 0; y < (target == AV_PIX_FMT_YUV420P ? 1 : kHeight); ++y)
        for (int x = 0; x < chromaWidth; ++x)
            if (frame->data[1][y * frame->linesize[1] + x] != levels.u
                || frame->data[2][y * frame->linesize[2] + x] != levels.v)
                return {};
    for (int level = 0; level < 256; ++level) {
        const std::uint8_t y0 = frame->data[0][2 * level];
        if (frame->data[0][2 * level + 1] != y0 || frame->data[0][frame->linesize[0] + 2 * level] != y0)
            return {};
        levels.luma[static_cast<std::size_t>(level)] = y0;
    }
    return levels;
}

// Whether a row of the picture holds greys only: blue against green, green
// against red, in a loop the compiler makes vector code of.
bool greyRow(const std::uint32_t* in, int width)
{
    std::uint32_t colour = 0;
    for (int x = 0; x < width; ++x)
        colour |= (in[x] ^ (in[x] >> 8)) & 0xffffu;
    return colour == 0;
}

// A row of greys through the table. Runs of black, most of a frame, are
// filled eight pixels at a time.
void lumaRow(const std::uint32_t* in, int width, const GreyLevels& levels, std::uint8_t* out)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        std::uint32_t lit = 0;
        for (int k = 0; k < 8; ++k)
            lit |= in[x + k] & 0xffffffu;
        if (lit == 0) {
            std::memset(out + x, levels.luma[0], 8);
            continue;
        }
        for (int k = 0; k < 8; ++k)
            out[x + k] = levels.luma[in[x + k] & 0xffu];
    }
    for (; x < width; ++x)
        out[x] = levels.luma[in[x] & 0xffu];
}

// The picture's Y plane through the table and its colour planes filled, or
// false at the first row that holds a colour.
bool convertGrey(const QImage& picture, const GreyLevels& levels, AVFrame& frame)
{
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        if (!greyRow(in, width))
            return false;
        lumaRow(in, width, levels, frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0]);
    }
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const int chromaWidth = AV_CEIL_RSHIFT(frame.width, format->log2_chroma_w);
    const int chromaHeight = AV_CEIL_RSHIFT(frame.height, format->log2_chroma_h);
    for (int y = 0; y < chromaHeight; ++y) {
        std::memset(frame.data[1] + static_cast<std::ptrdiff_t>(y) * frame.linesize[1], levels.u,
                    static_cast<std::size_t>(chromaWidth));
        std::memset(frame.data[2] + static_cast<std::ptrdiff_t>(y) * frame.linesize[2], levels.v,
                    static_cast<std::size_t>(chromaWidth));
    }
    return true;
}

} // namespace

struct FrameConverter::Context {
    ~Context() { av_buffer_pool_uninit(&pool); } // the pool goes once the encoder has let its frames go

    std::unique_ptr<SwsContext, SwsFree> sws;
    // The frames' pixels, used again once the encoder has let a frame go:
    // a new buffer for every frame would be new pages from the system.
    AVBufferPool* pool = nullptr;
    std::optional<GreyLevels> grey; // a picture of greys is converted through the table
    AVPixelFormat target = AV_PIX_FMT_NONE;
    int width = 0; // the picture's
    int height = 0;
    int videoWidth = 0;
    int videoHeight = 0;
};

FrameConverter::FrameConverter(const AnimationSettings& animation, ConversionChoice choice)
    : m_context(std::make_unique<Context>())
{
    Context& c = *m_context;
    c.target = encoderInput(animation.format);
    c.width = animation.width;
    c.height = animation.height;
    // Repeated pixels are copies (point sampling), so that each 2 x 2 block
    // of the video, and its colour sample, is one pixel of the picture.
    const int flags = animation.repeat > 1 ? SWS_POINT : SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
    const auto context = [&](int width, int height) {
        return sws_getContext(width, height, kPictureFormat, width * animation.repeat, height * animation.repeat,
                              c.target, flags, nullptr, nullptr, nullptr);
    };
    // BT.709 in the limited range, as the streams are tagged.
    const auto bt709 = [&](SwsContext* sws) {
        if (sws && (c.target == AV_PIX_FMT_YUV420P || c.target == AV_PIX_FMT_YUV444P)) {
            const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(sws, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
        }
    };
    c.sws.reset(context(animation.width, animation.height));
    bt709(c.sws.get());
    c.videoWidth = animation.width * animation.repeat;
    c.videoHeight = animation.height * animation.repeat;
    const int bytes = av_image_get_buffer_size(c.target, c.videoWidth, c.videoHeight, kLineAlign);
    if (bytes > 0)
        c.pool = av_buffer_pool_init(static_cast<std::size_t>(bytes) + kLineAlign, nullptr);
    if (c.sws && animation.repeat == 1 && choice == ConversionChoice::ByContent) {
        const std::unique_ptr<SwsContext, SwsFree> levels(context(512, 2));
        bt709(levels.get());
        if (levels)
            c.grey = greyLevelsOf(levels.get(), c.target);
    }
}

FrameConverter::~FrameConverter() = default;

AvFramePtr FrameConverter::convert(const QImage& picture)
{
    const Context& c = *m_context;
    AvFramePtr frame(av_frame_alloc());
    if (!frame || !c.sws || !c.pool || picture.width() != c.width || picture.height() != c.height
        || picture.format() != QImage::Format_RGB32)
        return {};
    frame->format = c.target;
    frame->width = c.videoWidth;
    frame->height = c.videoHeight;
    frame->buf[0] = av_buffer_pool_get(c.pool);
    if (!frame->buf[0]
        || av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, c.target, c.videoWidth,
                                c.videoHeight, kLineAlign)
            < 0)
        return {};
    if (c.grey && convertGrey(picture, *c.grey, *frame))
        return frame;
    const uint8_t* source[1] = {picture.constBits()};
    const int sourceStride[1] = {static_cast<int>(picture.bytesPerLine())};
    sws_scale(c.sws.get(), source, sourceStride, 0, c.height, frame->data, frame->linesize);
    return frame;
}

// --- palette -----------------------------------------------------------------

struct GifPalette::Graph {
    std::unique_ptr<AVFilterGraph, GraphFree> graph;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    int64_t next = 0;
};

GifPalette::GifPalette() : m_graph(std::make_unique<Graph>()) {}
GifPalette::~GifPalette() = default;

std::unique_ptr<GifPalette> GifPalette::create(const AnimationSettings& animation, std::string& error)
{
    std::unique_ptr<GifPalette> palette(new GifPalette);
    Graph& g = *palette->m_graph;
    g.graph = parseGraph("buffer@frames=" + bufferArgs(animation.width, animation.height, kPictureFormat, animation.fps)
                             + ",palettegen=stats_mode=full,buffersink@out",
                         error);
    if (!g.graph)
        return {};
    g.source = avfilter_graph_get_filter(g.graph.get(), "buffer@frames");
    g.sink = avfilter_graph_get_filter(g.graph.get(), "buffersink@out");
    return palette;
}

bool GifPalette::add(const AVFrame& frame, std::string& error)
{
    Graph& g = *m_graph;
    AvFramePtr ref(av_frame_clone(&frame));
    if (!ref) {
        error = "out of memory";
        return false;
    }
    ref->pts = g.next++;
    // Pushed through at once: palettegen counts the frame's colours and lets
    // it go, where a frame merely queued would wait for the end of the flight.
    const int ret = av_buffersrc_add_frame_flags(g.source, ref.get(), AV_BUFFERSRC_FLAG_PUSH);
    if (ret < 0) {
        error = "the GIF palette filter failed: " + avError(ret);
        return false;
    }
    return true;
}

AvFramePtr GifPalette::finish(std::string& error)
{
    Graph& g = *m_graph;
    AvFramePtr palette(av_frame_alloc());
    int ret = av_buffersrc_add_frame(g.source, nullptr);
    if (ret >= 0 && palette)
        ret = av_buffersink_get_frame(g.sink, palette.get());
    if (ret < 0 || !palette) {
        error = "the GIF palette filter gave no palette: " + avError(ret);
        return {};
    }
    return palette;
}

// --- writer ------------------------------------------------------------------

struct AnimationWriter::Output {
    FrameFormat format = FrameFormat::Mp4;
    std::unique_ptr<AVCodecContext, CodecFree> codec;
    AVFormatContext* container = nullptr;
    AVStream* stream = nullptr;
    std::unique_ptr<AVPacket, PacketFree> packet;
    std::string encoderName;
    fs::path target;
    std::optional<LockedOutput> file; // FFmpeg writes its temporary by name
    std::string shownPath;
    int64_t next = 0;
    // GIF: frames go through paletteuse onto the flight's palette.
    std::unique_ptr<AVFilterGraph, GraphFree> graph;
    AVFilterContext* frames = nullptr;
    AVFilterContext* palette = nullptr;
    AVFilterContext* mapped = nullptr;

    bool openContainer(const Muxer& muxer, std::string& error);
    bool openEncoder(const AnimationSettings& animation, const AVCodec& encoder, std::string& error);
    bool openFile(std::string& error);
    bool writeHeader(std::string& error);
    bool openPaletteMapping(const AnimationSettings& animation, std::string& error);

    ~Output()
    {
        if (container) {
            if (container->pb)
                avio_closep(&container->pb);
            avformat_free_context(container);
        }
        file.reset(); // closed by FFmpeg first; without a commit it is removed
    }

    bool fail(std::string& error, const std::string& what)
    {
        error = "cannot write \"" + shownPath + "\": " + what;
        if (const std::string detail = lastLogError(); !detail.empty())
            error += " (" + detail + ")";
        return false;
    }

    bool writePackets(std::string& error)
    {
        for (;;) {
            const int ret = avcodec_receive_packet(codec.get(), packet.get());
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
                return true;
            if (ret < 0)
                return fail(error, "the " + encoderName + " encoder failed: " + avError(ret));
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(container, packet.get());
            if (written < 0 || container->pb->error < 0)
                return fail(error, avError(written < 0 ? written : container->pb->error));
        }
    }

    bool encode(AVFrame* frame, std::string& error)
    {
        const int ret = avcodec_send_frame(codec.get(), frame);
        if (ret < 0)
            return fail(error, "the " + encoderName + " encoder failed: " + avError(ret));
        return writePackets(error);
    }

    bool drainMapped(std::string& error)
    {
        for (;;) {
            AvFramePtr out(av_frame_alloc());
            if (!out)
                return fail(error, "out of memory");
            const int ret = av_buffersink_get_frame(mapped, out.get());
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
                return true;
            if (ret < 0)
                return fail(error, "the GIF palette filter failed: " + avError(ret));
            out->pict_type = AV_PICTURE_TYPE_NONE;
            if (!encode(out.get(), error))
                return false;
        }
    }
};

AnimationWriter::AnimationWriter() : m_out(std::make_unique<Output>()) {}
AnimationWriter::~AnimationWriter() = default;

const std::string& AnimationWriter::encoderName() const
{
    return m_out->encoderName;
}

namespace {

// Encoder settings: quality that keeps one-pixel lines sharp, at a speed
// that keeps up with the frames.
void tuneEncoder(FrameFormat format, AVCodecContext& c, AVDictionary** options, int threads)
{
    c.thread_count = threads;
    switch (format) {
    case FrameFormat::Mp4:
        av_dict_set(options, "preset", "veryfast", 0);
        av_dict_set(options, "crf", "20", 0);
        av_dict_set(options, "profile", "high", 0);
        break;
    case FrameFormat::Webm:
        c.bit_rate = 0; // constant quality
        av_dict_set(options, "crf", "24", 0);
        av_dict_set(options, "deadline", "good", 0);
        av_dict_set(options, "cpu-used", "5", 0);
        av_dict_set(options, "row-mt", "1", 0);
        av_dict_set(options, "tile-columns", "2", 0);
        break;
    case FrameFormat::Apng:
        c.thread_count = 1;
        av_dict_set(options, "pred", "none", 0); // as small as "mixed" for line art, and faster
        break;
    default:
        c.thread_count = 1;
        break;
    }
    if (format == FrameFormat::Mp4 || format == FrameFormat::Webm) {
        c.color_range = AVCOL_RANGE_MPEG;
        c.colorspace = AVCOL_SPC_BT709;
        c.color_primaries = AVCOL_PRI_BT709;
        c.color_trc = AVCOL_TRC_BT709;
        c.gop_size = 10 * c.time_base.den; // a key frame every 10 s for seeking
    }
}

const AVCodec* chooseEncoder(const AnimationSettings& animation, const Muxer& muxer, std::string& error)
{
    for (const std::string& name : animation.encoders.empty() ? muxer.encoders : animation.encoders)
        if (const AVCodec* encoder = findEncoder(name))
            return encoder;
    error = std::string("this system's FFmpeg libraries have no ") + muxer.codecName + " encoder, so "
        + FormatName(animation.format) + " cannot be written";
    return nullptr;
}

} // namespace

bool AnimationWriter::Output::openContainer(const Muxer& muxer, std::string& error)
{
    if (avformat_alloc_output_context2(&container, nullptr, muxer.format, nullptr) < 0 || !container) {
        error = std::string("FFmpeg cannot write ") + muxer.format + " files";
        return false;
    }
    container->flags |= AVFMT_FLAG_BITEXACT;
    return true;
}

bool AnimationWriter::Output::openEncoder(const AnimationSettings& animation, const AVCodec& encoder,
                                          std::string& error)
{
    encoderName = encoder.name;
    codec.reset(avcodec_alloc_context3(&encoder));
    packet.reset(av_packet_alloc());
    if (!codec || !packet) {
        error = "out of memory";
        return false;
    }
    AVCodecContext& c = *codec;
    c.width = animation.width * animation.repeat;
    c.height = animation.height * animation.repeat;
    c.sample_aspect_ratio = {1, 1};
    c.time_base = {1, animation.fps};
    c.framerate = {animation.fps, 1};
    c.pix_fmt = animation.format == FrameFormat::Gif ? AV_PIX_FMT_PAL8 : encoderInput(animation.format);
    // The same bytes on every run and with any number of jobs.
    c.flags |= AV_CODEC_FLAG_BITEXACT;
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    tuneEncoder(animation.format, c, &options, std::max(1, animation.threads));
    const int ret = avcodec_open2(&c, &encoder, &options);
    av_dict_free(&options);
    if (ret < 0) {
        error = "the " + encoderName + " encoder refuses " + std::to_string(c.width) + " x "
            + std::to_string(c.height) + " at " + std::to_string(animation.fps)
            + " frames a second: " + avError(ret);
        if (const std::string detail = lastLogError(); !detail.empty())
            error += " (" + detail + ")";
        return false;
    }
    stream = avformat_new_stream(container, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, &c) < 0) {
        error = "out of memory";
        return false;
    }
    stream->time_base = c.time_base;
    stream->avg_frame_rate = c.framerate;
    return true;
}

bool AnimationWriter::Output::openFile(std::string& error)
{
    try {
        file.emplace(target);
    } catch (const std::system_error& failure) {
        return fail(error, failure.code().message());
    }
    // The muxer opens the file again by this name to move the index of an
    // mp4 to its front.
    const std::string url = "file:" + file->file().temporaryPath().string();
    container->url = av_strdup(url.c_str());
    const int ret = container->url ? avio_open(&container->pb, url.c_str(), AVIO_FLAG_WRITE) : AVERROR(ENOMEM);
    if (ret < 0)
        return fail(error, avError(ret));
    return true;
}

bool AnimationWriter::Output::writeHeader(std::string& error)
{
    AVDictionary* options = nullptr;
    if (format == FrameFormat::Mp4)
        av_dict_set(&options, "movflags", "+faststart", 0); // plays while it loads
    if (format == FrameFormat::Gif)
        av_dict_set(&options, "loop", "0", 0); // for ever
    if (format == FrameFormat::Apng)
        av_dict_set(&options, "plays", "0", 0); // for ever
    const int ret = avformat_write_header(container, &options);
    av_dict_free(&options);
    if (ret < 0 || container->pb->error < 0)
        return fail(error, avError(ret < 0 ? ret : container->pb->error));
    return true;
}

bool AnimationWriter::Output::openPaletteMapping(const AnimationSettings& animation, std::string& error)
{
    // No dithering: the antialiased edges of the lines take their nearest
    // colours, which keeps the file small and the lines clean.
    graph = parseGraph("buffer@frames=" + bufferArgs(animation.width, animation.height, kPictureFormat, animation.fps)
                           + "[frames];buffer@palette=" + bufferArgs(16, 16, kPictureFormat, animation.fps)
                           + "[palette];[frames][palette]paletteuse=dither=none,buffersink@out",
                       error);
    if (!graph)
        return false;
    frames = avfilter_graph_get_filter(graph.get(), "buffer@frames");
    palette = avfilter_graph_get_filter(graph.get(), "buffer@palette");
    mapped = avfilter_graph_get_filter(graph.get(), "buffersink@out");
    return true;
}

std::unique_ptr<AnimationWriter> AnimationWriter::open(const AnimationSettings& animation,
                                                       const std::string& path, std::string& error)
{
    quietLog();
    std::unique_ptr<AnimationWriter> writer(new AnimationWriter);
    Output& o = *writer->m_out;
    o.format = animation.format;
    o.shownPath = path;
    o.target = PathFromUtf8(path);
    const Muxer muxer = muxerFor(animation.format);
    // The encoder is open before anything is created on disk.
    const AVCodec* encoder = chooseEncoder(animation, muxer, error);
    if (!encoder || !o.openContainer(muxer, error) || !o.openEncoder(animation, *encoder, error)
        || !o.openFile(error) || !o.writeHeader(error))
        return {};
    if (animation.format == FrameFormat::Gif && !o.openPaletteMapping(animation, error))
        return {};
    return writer;
}

bool AnimationWriter::setPalette(const AVFrame& palette, std::string& error)
{
    Output& o = *m_out;
    AvFramePtr ref(av_frame_clone(&palette));
    if (!ref)
        return o.fail(error, "out of memory");
    ref->pts = 0;
    int ret = av_buffersrc_add_frame(o.palette, ref.get());
    if (ret >= 0)
        ret = av_buffersrc_add_frame(o.palette, nullptr); // the one palette serves every frame
    if (ret < 0)
        return o.fail(error, "the GIF palette filter failed: " + avError(ret));
    return true;
}

bool AnimationWriter::write(AvFramePtr frame, std::string& error)
{
    Output& o = *m_out;
    if (!frame)
        return o.fail(error, "out of memory");
    frame->pts = o.next++;
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    if (o.format != FrameFormat::Gif)
        return o.encode(frame.get(), error);
    const int ret = av_buffersrc_add_frame(o.frames, frame.get());
    if (ret < 0)
        return o.fail(error, "the GIF palette filter failed: " + avError(ret));
    return o.drainMapped(error);
}

bool AnimationWriter::finish(std::string& error)
{
    Output& o = *m_out;
    if (o.format == FrameFormat::Gif) {
        const int ret = av_buffersrc_add_frame(o.frames, nullptr);
        if (ret < 0)
            return o.fail(error, "the GIF palette filter failed: " + avError(ret));
        if (!o.drainMapped(error))
            return false;
    }
    if (!o.encode(nullptr, error))
        return false;
    int ret = av_write_trailer(o.container);
    if (ret < 0 || o.container->pb->error < 0)
        return o.fail(error, avError(ret < 0 ? ret : o.container->pb->error));
    ret = avio_closep(&o.container->pb);
    if (ret < 0)
        return o.fail(error, avError(ret));
    try {
        o.file->file().commit();
    } catch (const std::system_error& failure) {
        return o.fail(error, failure.code().message());
    }
    return true;
}

#include "guibenchmain.h"
#include "worstscene.h"

#include "animationwriter.h"
#include "framerenderer.h"
#include "parallelframes.h"

#include "scene/scenereader.h"
#include "shared/picturesize.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two seconds of a white image at 30 frames a second: every frame differs,
// and every one holds greys only. The worst scene is the most drawing a
// frame can take; the shipped corridor is a scene as a user flies it.
constexpr int kFps = 30;
constexpr int kFrames = 60;

std::unique_ptr<SharedState> whiteFlight(bool worst)
{
    auto state = makeWorstCaseState();
    state->settings.StepDx = 5;
    state->settings.DisplayMode = DisplayMode::Relativistic;
    if (!worst && !ReadSceneFile(std::string(ORVANE_SHIPPED_SCENE_DIR) + "/corridor.txt", state->scene).ok())
        return {};
    return state;
}

AnimationSettings mp4Settings(int scale)
{
    AnimationSettings animation;
    animation.format = FrameFormat::Mp4;
    animation.width = kPictureSize.width * scale;
    animation.height = kPictureSize.height * scale;
    animation.fps = kFps;
    animation.threads = 1;
    return animation;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The MP4 as kestrun-render --jobs 1 writes it: each frame drawn, converted,
// encoded by x264 on one thread and written to the file, one after the other.
bool toolMp4(const SharedState& start, int scale, ConversionChoice choice, const std::string& file,
             std::string& error)
{
    const AnimationSettings animation = mp4Settings(scale);
    auto writer = AnimationWriter::open(animation, file, error);
    if (!writer)
        return false;
    FrameConverter converter(animation, choice);
    const FlightWork work{&start, scale, kFps, kFrames, 1, 1, {}, {}, nullptr};
    const MakeFrame make = [&](int, const FrameRenderer& renderer, int, FrameProduct& product) {
        product.video = converter.convert(renderer.image());
    };
    const TakeFrame take = [&](int, FrameProduct& product) { return writer->write(std::move(product.video), error); };
    return RunFlight(work, make, take) && writer->finish(error);
}

// The same frames, already YUV.
std::vector<AvFramePtr> yuvFrames(const SharedState& start, int scale)
{
    FrameConverter converter(mp4Settings(scale), ConversionChoice::Libswscale);
    std::vector<AvFramePtr> frames;
    const FlightWork work{&start, scale, kFps, kFrames, 1, 1, {}, {}, nullptr};
    const MakeFrame make = [&](int, const FrameRenderer& renderer, int, FrameProduct& product) {
        product.video = converter.convert(renderer.image());
    };
    const TakeFrame take = [&](int, FrameProduct& product) {
        frames.push_back(std::move(product.video));
        return true;
    };
    RunFlight(work, make, take);
    return frames;
}

// Bare x264: libavcodec's libx264 on one thread with the tool's settings,
// fed the raw YUV frames; the packets are let go.
bool bareX264(const std::vector<AvFramePtr>& frames, int scale, std::string& error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder) {
        error = "no libx264";
        return false;
    }
    AVCodecContext* c = avcodec_alloc_context3(encoder);
    AVPacket* packet = av_packet_alloc();
    c->width = kPictureSize.width * scale;
    c->height = kPictureSize.height * scale;
    c->sample_aspect_ratio = {1, 1};
    c->time_base = {1, kFps};
    c->framerate = {kFps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    c->thread_count = 1;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->gop_size = 10 * kFps;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "crf", "20", 0);
    av_dict_set(&options, "profile", "high", 0);
    bool ok = avcodec_open2(c, encoder, &options) >= 0;
    av_dict_free(&options);
    const auto drain = [&] {
        while (avcodec_receive_packet(c, packet) >= 0)
            av_packet_unref(packet);
    };
    for (std::size_t i = 0; ok && i < frames.size(); ++i) {
        frames[i]->pts = static_cast<int64_t>(i);
        ok = avcodec_send_frame(c, frames[i].get()) >= 0;
        drain();
    }
    ok = ok && avcodec_send_frame(c, nullptr) >= 0;
    drain();
    av_packet_free(&packet);
    avcodec_free_context(&c);
    if (!ok)
        error = "libx264 failed";
    return ok;
}

// The tool's MP4 and bare x264 on the same frames, in turn within each
// iteration so that a change in the machine's speed meets both. The time is
// the tool's; "ratio" is the tool's time over bare x264's.
void BM_Mp4AgainstBareX264(benchmark::State& st)
{
    const int scale = static_cast<int>(st.range(1));
    const auto choice = st.range(2) == 0 ? ConversionChoice::ByContent : ConversionChoice::Libswscale;
    const auto start = whiteFlight(st.range(0) == 0);
    if (!start) {
        st.SkipWithError("the corridor cannot be read");
        return;
    }
    const std::vector<AvFramePtr> frames = yuvFrames(*start, scale);
    const std::string file = (std::filesystem::temp_directory_path() / "orvane-bench-video.mp4").string();
    double tool = 0;
    double bare = 0;
    for (auto _ : st) {
        std::string error;
        auto at = Clock::now();
        if (!toolMp4(*start, scale, choice, file, error)) {
            st.SkipWithError(error.c_str());
            return;
        }
        const double toolSeconds = secondsSince(at);
        at = Clock::now();
        if (!bareX264(frames, scale, error)) {
            st.SkipWithError(error.c_str());
            return;
        }
        bare += secondsSince(at);
        tool += toolSeconds;
        st.SetIterationTime(toolSeconds);
    }
    std::filesystem::remove(file);
    const double iterations = static_cast<double>(st.iterations());
    st.counters["tool_ms"] = 1000 * tool / iterations;
    st.counters["bare_x264_ms"] = 1000 * bare / iterations;
    st.counters["ratio"] = tool / bare;
    st.SetItemsProcessed(st.iterations() * kFrames);
}
BENCHMARK(BM_Mp4AgainstBareX264)
    // corridor 0: the worst scene; libswscale 1: every frame through libswscale
    ->ArgNames({"corridor", "scale", "libswscale"})
    ->ArgsProduct({{0, 1}, {1, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}

/*
 * Runs the rendering tool on two scenes and judges the animations it writes by decoding them again
 * with libavformat and libavcodec. A typical test builds an argument list, runs the tool in a
 * fresh folder, checks the exit code and then hands the file to readMedia, whose frames are
 * compared with PNG frames, with a flight drawn in the test, or with expected counts. Tables of
 * rows carry the formats, scales and failures, and RowName names the cases. Other tests call the
 * writer, the converter and the palette directly, or start the tool through fork or QProcess to
 * watch its memory, its terminal output and its end by a signal.
 */
#include "animationwriter.h"
#include "contactsheet.h"
#include "memoryuse.h"
#include "rendertool.h"
#include "rowname.h"
#include "tempdir.h"

#include "framearea.h"
#include "rasterpicture.h"
#include "shared/picturesize.h"

#include <QByteArray>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace rendertool;

const std::string kCorridor = std::string(ORVANE_SHIPPED_SCENE_DIR) + "/corridor.txt";
const std::string kLattice = std::string(ORVANE_SHIPPED_SCENE_DIR) + "/lattice.txt";

// A file as a player sees it: read back and decoded through libavformat and
// libavcodec, every frame turned into RGB for comparison.
struct Media {
    // True once the container could be opened, which says nothing yet of its video: where no
    // stream can be decoded, the fields below keep their defaults and frames stays empty.
    bool opened = false;
    std::string container;
    std::string codec;
    int width = 0;
    int height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational frameRate{0, 1};
    // Counts the packets that the decoder refuses to take. An error while frames are fetched ends
    // the fetching and is not counted, so a test has to check the number of frames as well.
    int decodeErrors = 0;
    std::vector<QImage> frames;
};

// Opens the file, picks its best video stream, copies the stream's properties and decodes it to
// the end. A file that cannot be opened or decoded comes back without frames, so callers assert
// opened or the number of frames before they index into them.
Media readMedia(const fs::path& file)
{
    Media media;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, file.string().c_str(), nullptr, nullptr) < 0)
        return media;
    media.opened = true;
    avformat_find_stream_info(input, nullptr);
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) {
        avformat_close_input(&input);
        return media;
    }
    const AVStream* stream = input->streams[index];
    media.container = input->iformat->name;
    // The name of the codec and not of the decoder, so the answer is "vp9" whichever library does
    // the decoding.
    media.codec = avcodec_get_name(stream->codecpar->codec_id);
    media.width = stream->codecpar->width;
    media.height = stream->codecpar->height;
    media.pixelFormat = static_cast<AVPixelFormat>(stream->codecpar->format);
    media.frameRate = stream->avg_frame_rate;

    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, stream->codecpar);
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    // Fetches every frame the decoder has ready. A packet and a frame do not pair up: a codec that
    // reorders frames may give none for one packet and several for a later one, so the loop runs
    // until the decoder wants more input or is at its end.
    const auto receive = [&] {
        while (avcodec_receive_frame(codec, frame) >= 0) {
            // Room beyond each line and the last: swscale's vector code may
            // write a few pixels past the end of a line.
            QImage rgb(frame->width + 32, frame->height + 1, QImage::Format_RGB32);
            // Keeps the context while size and format stay the same and replaces it when they
            // change, so it is set up once for an ordinary file and freed once after the loop.
            sws = sws_getCachedContext(sws, frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr,
                                       nullptr);
            // As a player reads the stream's tags: BT.709 in the limited range.
            if (frame->colorspace == AVCOL_SPC_BT709) {
                const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
                // The first flag is the range of the source, full just for frames marked JPEG; the
                // 1 after the second matrix asks for full-range RGB. Brightness stays at 0, and
                // contrast and saturation are 16.16 fixed point, where 1 << 16 means a factor of
                // one.
                sws_setColorspaceDetails(sws, bt709, frame->color_range == AVCOL_RANGE_JPEG, bt709, 1, 0,
                                         1 << 16, 1 << 16);
            }
            uint8_t* planes[1] = {rgb.bits()};
            const int strides[1] = {static_cast<int>(rgb.bytesPerLine())};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
            // Cuts off the spare room and gives the frame pixels of its own: a 600 x 360 frame is
            // converted inside a 632 x 361 image and stored as 600 x 360, so sizes and pixels can
            // be compared directly.
            media.frames.push_back(rgb.copy(0, 0, frame->width, frame->height));
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec, packet) < 0)
            ++media.decodeErrors;
        // The same packet is used for each read, so its data has to be released before the next
        // one, also when it belongs to another stream.
        av_packet_unref(packet);
        receive();
    }
    // A null packet tells the decoder that the input has ended. It then gives up the frames it was
    // holding back; without this step and the receive after it, the last frames of a reordering
    // codec would be missing from the count.
    avcodec_send_packet(codec, nullptr);
    receive();
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&input);
    return media;
}

// Files in the folder other than the ones expected: a temporary left behind.
std::set<std::string> strays(const fs::path& folder, const std::set<std::string>& expected)
{
    std::set<std::string> left;
    for (const std::string& name : filesIn(folder))
        if (!expected.count(name))
            left.insert(name);
    return left;
}

// --- every format ------------------------------------------------------------

struct FormatCase {
    const char* name;
    const char* format; // empty: as the file's extension says
    const char* file;
    const char* container; // as libavformat names it
    const char* codec;
    AVPixelFormat pixels;
    int scale;
    int fps;
    std::vector<std::string> length; // --frames N or --seconds S
    // The number of frames that length comes to at fps: 0.6 seconds at 30 fps are 18 frames, 1
    // second at 10 fps is 10.
    int frames;
};

class AnimationFormats : public ::testing::TestWithParam<FormatCase> {};

// Renders one short flight for each row and checks the report on standard output, the folder and
// the file itself, down to the number of frames that can be decoded.
TEST_P(AnimationFormats, ReadBackWithTheirCodecSizeRateAndEveryFrame)
{
    const FormatCase& c = GetParam();
    RenderTool tool;
    // The output gets a folder to itself, because the tool's own folder also holds kestrun-render.
    // Whatever strays finds here was left by the run.
    fs::create_directories(tool.path("out"));
    const fs::path out = tool.path("out") / c.file;
    std::vector<std::string> args{kCorridor, "--mode", "2", "--scale", std::to_string(c.scale),
                                  "--fps", std::to_string(c.fps), "--out", out.string()};
    if (*c.format)
        args.insert(args.end(), {"--format", c.format});
    args.insert(args.end(), c.length.begin(), c.length.end());
    const ToolRun run = tool.run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "no progress into a pipe, no library chatter";
    EXPECT_NE(run.out.find(std::to_string(c.frames) + " frames"), std::string::npos) << run.out;
    EXPECT_EQ(strays(tool.path("out"), {c.file}), std::set<std::string>{});

    const Media media = readMedia(out);
    ASSERT_TRUE(media.opened);
    EXPECT_NE(std::string(media.container).find(c.container), std::string::npos) << media.container;
    EXPECT_EQ(media.codec, c.codec);
    // Both images hold yellow: an MP4 shows each pixel as 2 x 2.
    const int repeat = media.codec == "h264" ? 2 : 1;
    // With mode 2 at scale 2, the mp4 row expects 600 * 2 * 2 = 2400 by 360 * 2 * 2 = 1440, while
    // the webm row at scale 1 expects a plain 600 by 360.
    EXPECT_EQ(media.width, 600 * c.scale * repeat);
    EXPECT_EQ(media.height, 360 * c.scale * repeat);
    EXPECT_EQ(media.pixelFormat, c.pixels);
    EXPECT_EQ(media.decodeErrors, 0);
    EXPECT_EQ(static_cast<int>(media.frames.size()), c.frames);
    // In this table the two YUV formats belong to the mp4 and webm rows, so the rate is compared
    // for those; the gif and apng rows are held to their number of frames.
    if (c.pixels == AV_PIX_FMT_YUV420P || c.pixels == AV_PIX_FMT_YUV444P) {
        EXPECT_EQ(av_q2d(media.frameRate), c.fps);
    }
}

// Where format is empty the file's extension has to decide, and a name ending in .png then means
// an animated PNG in one file, not a folder of frames.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, AnimationFormats,
    ::testing::Values(
        FormatCase{"Mp4ByItsName", "", "flight.mp4", "mp4", "h264", AV_PIX_FMT_YUV420P, 1, 5, {"--frames", "6"}, 6},
        FormatCase{"Mp4SmoothAtScaleTwo", "mp4", "flight.mp4", "mp4", "h264", AV_PIX_FMT_YUV420P, 2, 30, {"--seconds", "0.6"}, 18},
        FormatCase{"WebmAtTen", "webm", "flight.webm", "webm", "vp9", AV_PIX_FMT_YUV444P, 1, 10, {"--frames", "8"}, 8},
        FormatCase{"GifByItsName", "", "flight.gif", "gif", "gif", AV_PIX_FMT_BGRA, 1, 10, {"--seconds", "1"}, 10},
        FormatCase{"ApngByItsName", "", "flight.png", "apng", "apng", AV_PIX_FMT_RGB24, 1, 5, {"--frames", "4"}, 4},
        FormatCase{"ApngAtSevenAndScaleThree", "apng", "flight.apng", "apng", "apng", AV_PIX_FMT_RGB24, 3, 7, {"--frames", "4"}, 4}),
    RowName());

// --- the colours of thin lines ---------------------------------------------------

struct ColourCase {
    const char* name;
    const char* file;
    std::vector<std::string> args;
    int repeat;       // each pixel of the picture as repeat x repeat in the video
    double meanError; // the most allowed, mean over the coloured pixels of (|R| + |G| + |B|) / 3
};

class ThinColouredLines : public ::testing::TestWithParam<ColourCase> {};

// A frame of the video against the PNG frame of the same flight, over the
// pixels the PNG shows clearly coloured: the lines keep their colours.
TEST_P(ThinColouredLines, KeepTheirColoursInVideo)
{
    const ColourCase& c = GetParam();
    RenderTool tool;
    std::vector<std::string> common{kLattice, "--beta", "0.9", "--step", "20", "--frames", "30"};
    common.insert(common.end(), c.args.begin(), c.args.end());
    std::vector<std::string> png = common;
    // Of the 30 frames just number 30 is asked for as a picture. It is also the last frame of the
    // video, so frame_0030.png and frames.back() show the same moment of the flight; a change to
    // --frames has to be made in --every and in the file name too.
    png.insert(png.end(), {"--every", "30", "--out", tool.arg("frames")});
    ASSERT_EQ(tool.run(png).exitCode, 0);
    std::vector<std::string> video = common;
    video.insert(video.end(), {"--out", tool.arg(c.file)});
    const ToolRun run = tool.run(video);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const QImage picture = QImage(QString::fromStdString(tool.arg("frames/frame_0030.png")))
                               .convertToFormat(QImage::Format_RGB32);
    const Media media = readMedia(tool.path(c.file));
    ASSERT_EQ(media.frames.size(), 30u);
    const QImage& decoded = media.frames.back();
    // Settles the sizes before the loop, which reads decoded at coordinates multiplied by repeat
    // and would otherwise leave the image.
    ASSERT_EQ(decoded.size(), picture.size() * c.repeat);
    double total = 0;
    int coloured = 0;
    int worst = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // A pixel counts as coloured when its strongest channel is at least 100 and lies at
            // least 60 above its weakest. So (200, 120, 90) counts with a spread of 110, while
            // white has a spread of 0 and (90, 0, 0) is too dark.
            const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
            if (high < 100 || high - low < 60)
                continue;
            // Looks at the top left pixel of each block: with repeat 2, picture pixel (10, 7) is
            // compared with video pixel (20, 14).
            const QRgb v = decoded.pixel(x * c.repeat, y * c.repeat);
            // The division is between integers and rounds down: differences of 10, 20 and 5 give
            // 35 / 3 = 11. The mean therefore lies below the exact one, though by less than 1.
            const int error = (std::abs(qRed(p) - qRed(v)) + std::abs(qGreen(p) - qGreen(v))
                               + std::abs(qBlue(p) - qBlue(v))) / 3;
            total += error;
            worst = std::max(worst, error);
            ++coloured;
        }
    }
    // Keeps the division below from dividing by zero, and keeps a picture that is nearly black or
    // grey from passing on a handful of pixels.
    ASSERT_GT(coloured, 1000);
    const double mean = total / coloured;
    RecordProperty("coloured_pixels", coloured);
    RecordProperty("mean_error", std::to_string(mean));
    RecordProperty("worst_error", worst);
    EXPECT_LT(mean, c.meanError);
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, ThinColouredLines,
    ::testing::Values(
        // In 4:2:0 at the picture's own size the means were 20 to 34, as far as 83 off.
        ColourCase{"Mp4Doppler", "a.mp4", {"--colour", "doppler", "--legend=none"}, 2, 10},
        ColourCase{"Mp4SpectrumUnderYellow", "a.mp4", {"--colour", "spectrum", "--mode", "2", "--legend=none"}, 2, 10},
        ColourCase{"Mp4Yellow", "a.mp4", {"--mode", "1"}, 2, 10},
        ColourCase{"WebmDoppler", "a.webm", {"--colour", "doppler", "--legend=none"}, 1, 12}),
    RowName());

// The legend adds 56 rows to the 360 of the picture, which makes 416 in the GIF. The mp4 shows
// each pixel as 2 x 2 and so has 832.
TEST(KestrunRender, AColouredAnimationHasItsLegendBelowThePicture)
{
    RenderTool tool;
    for (const auto& [file, height] : {std::pair{"a.gif", 416}, std::pair{"a.mp4", 832}}) {
        SCOPED_TRACE(file);
        const ToolRun run = tool.run({kCorridor, "--colour", "doppler", "--frames", "2", "--out",
                                      tool.arg(file), "--sheet", tool.arg(std::string(file) + ".png")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Media media = readMedia(tool.path(file));
        EXPECT_EQ(media.height, height);
        ASSERT_EQ(media.frames.size(), 2u);
        // The strip is dark grey from edge to edge, under a picture on black.
        const int strip = media.height * 380 / 416;
        // Row 380 of 416 lies 20 rows below the end of the picture at 360. In the mp4 it becomes
        // 832 * 380 / 416 = 760. One pixel near each edge is enough to tell whether the strip
        // spans the width, and the tolerance of 3 allows for the loss in the video.
        EXPECT_NEAR(qRed(media.frames[1].pixel(1, strip)), 24, 3);
        EXPECT_NEAR(qRed(media.frames[1].pixel(media.width - 2, strip)), 24, 3);
        const QImage sheet(QString::fromStdString(tool.arg(std::string(file) + ".png")));
        // The sheet is laid out for pictures of 600 x 416 in both cases: the doubling belongs to
        // the video and must not reach the sheet.
        EXPECT_EQ(sheet.size(), ContactSheet(2, {600, 416}).image().size());
    }
}

// --- converting pictures of greys -------------------------------------------------

// The planes of two frames of the same format and size, byte for byte,
// without the padding at the ends of their lines.
bool samePlanes(const AVFrame& a, const AVFrame& b)
{
    // The descriptor gives the chroma shifts. It is fetched for the format of a alone, which is
    // enough because frames of different formats are turned away before the shifts are used.
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a.format));
    if (a.format != b.format || a.width != b.width || a.height != b.height)
        return false;
    for (int plane = 0; plane < 3; ++plane) {
        // Plane 0 is luma at full size; the two chroma planes are smaller by the format's shifts,
        // 1 and 1 in 4:2:0 and 0 in 4:4:4. The sizes are rounded up, so a line of 601 pixels has
        // 301 chroma samples and the last one is compared too. Three planes are taken for granted,
        // which suits the planar YUV formats of mp4 and webm.
        const int shiftX = plane == 0 ? 0 : format->log2_chroma_w;
        const int shiftY = plane == 0 ? 0 : format->log2_chroma_h;
        for (int y = 0; y < AV_CEIL_RSHIFT(a.height, shiftY); ++y)
            if (std::memcmp(a.data[plane] + y * a.linesize[plane], b.data[plane] + y * b.linesize[plane],
                            static_cast<std::size_t>(AV_CEIL_RSHIFT(a.width, shiftX)))
                != 0)
                return false;
    }
    return true;
}

// A picture of greys converted by content has the planes that libswscale's
// accurate conversion gives it, and so has one with a single pixel of colour.
TEST(FrameConverter, ByContentGivesLibswscalesOwnPlanes)
{
    RenderTool tool;
    std::vector<std::pair<std::string, QImage>> pictures;
    for (int scale : {1, 3}) {
        const std::string folder = "white" + std::to_string(scale);
        ASSERT_EQ(tool.run({kLattice, "--mode", "0", "--frames", "10", "--every", "10", "--scale",
                            std::to_string(scale), "--out", tool.arg(folder)})
                      .exitCode,
                  0);
        pictures.emplace_back("white lines at scale " + std::to_string(scale),
                              QImage(QString::fromStdString(tool.arg(folder + "/frame_0010.png")))
                                  .convertToFormat(QImage::Format_RGB32));
    }
    QImage levels(600, 416, QImage::Format_RGB32);
    for (int y = 0; y < levels.height(); ++y)
        for (int x = 0; x < levels.width(); ++x) {
            // Moving right adds 1 and moving down adds 3, so each row of 600 pixels runs through
            // all 256 levels and each starts at a different place from the one above: (255, 0) has
            // level 255 and (0, 100) has 300 % 256 = 44.
            const int level = (x + 3 * y) % 256;
            levels.setPixel(x, y, qRgb(level, level, level));
        }
    pictures.emplace_back("every grey level beside every other", levels);
    QImage tinted = levels.copy();
    // The only coloured pixel is the last one of the last row, and its green is off by just 1. A
    // check for greys that stops early or allows a small difference would take this picture for
    // grey and could get its chroma wrong.
    tinted.setPixel(599, 415, qRgb(200, 201, 200));
    pictures.emplace_back("greys but for one pixel in the last row", tinted);

    for (const auto& [name, picture] : pictures) {
        ASSERT_FALSE(picture.isNull()) << name;
        for (FrameFormat format : {FrameFormat::Mp4, FrameFormat::Webm}) {
            SCOPED_TRACE(name + ", " + FormatName(format));
            AnimationSettings animation;
            animation.format = format;
            animation.width = picture.width();
            animation.height = picture.height();
            // Each conversion has a converter of its own, which is gone at the end of the
            // statement. No state inside a converter can carry over from one result to the other,
            // and the frames have to remain valid without it.
            const AvFramePtr byContent = FrameConverter(animation).convert(picture);
            const AvFramePtr accurate = FrameConverter(animation, ConversionChoice::Libswscale).convert(picture);
            ASSERT_TRUE(byContent && accurate);
            EXPECT_TRUE(samePlanes(*byContent, *accurate));
        }
    }
}

struct LevelCase {
    const char* name;
    std::vector<std::string> args;
    int width; // 0: refused
};

class H264Levels : public ::testing::TestWithParam<LevelCase> {};

// Level 5.2 is the highest that common players take; beyond it the tool
// refuses before drawing, and says what would play.
TEST_P(H264Levels, StayWithinWhatPlayersTake)
{
    const LevelCase& c = GetParam();
    RenderTool tool;
    std::vector<std::string> args{kCorridor, "--frames", "1", "--out", tool.arg("a.mp4")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = tool.run(args);
    // A refusal counts as a wrong argument and ends with 2, unlike the 1 that AnimationFailures
    // expects when writing fails.
    if (c.width == 0) {
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("would need H.264 level 6, which many players refuse"), std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(tool.path("a.mp4")));
        return;
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    AVFormatContext* input = nullptr;
    ASSERT_EQ(avformat_open_input(&input, tool.arg("a.mp4").c_str(), nullptr, nullptr), 0);
    avformat_find_stream_info(input, nullptr);
    // Size and level stand in the stream's parameters, so nothing has to be decoded here. The
    // video is taken to be stream 0.
    const AVCodecParameters* video = input->streams[0]->codecpar;
    EXPECT_EQ(video->width, c.width);
    // The level is given times ten for H.264, so 52 stands for 5.2.
    EXPECT_LE(video->level, 52);
    avformat_close_input(&input);
}

// The width is 600 times the scale, and twice that once the picture holds colour. Scale 6 without
// colour and scale 3 with doppler both come to 3600 and are accepted, while scale 7 would need
// 4200 and a coloured scale 4 would need 4800, which are refused.
INSTANTIATE_TEST_SUITE_P(
    KestrunRender, H264Levels,
    ::testing::Values(LevelCase{"ScaleSix", {"--scale", "6"}, 3600},
                      LevelCase{"ScaleSeven", {"--scale", "7"}, 0},
                      LevelCase{"ColouredAtThree", {"--scale", "3", "--colour", "doppler"}, 3600},
                      LevelCase{"ColouredAtFour", {"--scale", "4", "--mode", "1"}, 0}),
    RowName());

TEST(KestrunRender, AnimationsLoopForEver)
{
    RenderTool tool;
    for (const char* format : {"gif", "apng"}) {
        SCOPED_TRACE(format);
        const fs::path out = tool.path(std::string("loop.") + format);
        ASSERT_EQ(tool.run({kCorridor, "--format", format, "--frames", "2", "--out", out.string()}).exitCode, 0);
        const std::string bytes = TempDir::read(out);
        if (std::string(format) == "gif") {
            // The NETSCAPE2.0 extension with a loop count of 0.
            const auto at = bytes.find("NETSCAPE2.0");
            ASSERT_NE(at, std::string::npos);
            // The name has 11 characters, so the loop data starts at at + 11. The length 5 has to
            // be given with the literal: made from a plain C string, the expected value would end
            // at its first zero byte.
            EXPECT_EQ(bytes.substr(at + 11, 5), std::string("\x03\x01\x00\x00\x00", 5));
        } else {
            // acTL: frame count, then a play count of 0.
            const auto at = bytes.find("acTL");
            ASSERT_NE(at, std::string::npos);
            // The four letters of the chunk's name are skipped. Both numbers have four bytes with
            // the highest first, so the 2 of --frames is the fourth byte. The literal begins with
            // a zero byte and would be empty without the length 8.
            EXPECT_EQ(bytes.substr(at + 4, 8), std::string("\x00\x00\x00\x02\x00\x00\x00\x00", 8));
        }
    }
}

TEST(KestrunRender, AnAnimationHasAContactSheetOfAllItsFrames)
{
    RenderTool tool;
    for (const char* format : {"gif", "mp4"}) {
        SCOPED_TRACE(format);
        const fs::path sheet = tool.path(std::string("sheet-") + format + ".png");
        const ToolRun run = tool.run({kCorridor, "--format", format, "--fps", "10", "--frames", "12",
                                      "--out", tool.arg(std::string("a.") + format), "--sheet",
                                      sheet.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QImage written(QString::fromStdString(sheet.string()));
        // A sheet made here for 12 frames, with no pictures added, gives the size to expect. Just
        // the sizes are compared, so the test shows that there is room for all the frames but not
        // what is drawn in them.
        ContactSheet expected(12);
        EXPECT_EQ(written.size(), expected.image().size());
    }
}

// --- frames on whole ticks -----------------------------------------------------

struct TickCase {
    const char* name;
    const char* format; // png frames or a lossless animation
    int fps;
};

class FramesOnTicks : public ::testing::TestWithParam<TickCase> {};

// Draws the same flight in the test, tick by tick, and demands that the tool's frame on each tick
// matches it pixel for pixel. The output must be lossless for that, which is why the rows use PNG
// and APNG.
TEST_P(FramesOnTicks, AreTheWindowsFramesAndThoseBetweenMoveOn)
{
    const TickCase& c = GetParam();
    RenderTool tool;
    const int ticks = 3;
    // The flight ticks five times a second, so 30 fps gives 6 frames to a tick, 10 fps gives 2 and
    // 5 fps just 1. The rates in the table have to be multiples of 5, or the division would lose a
    // part and the frames would no longer end on ticks.
    const int perTick = c.fps / 5;
    const bool frameFiles = std::string(c.format) == "png";
    const fs::path out = tool.path(frameFiles ? "frames" : "flight.apng");
    const ToolRun run = tool.run({kCorridor, "--beta", "0.7", "--step", "25", "--mode", "2",
                                  "--format", c.format, "--fps", std::to_string(c.fps),
                                  "--frames", std::to_string(ticks * perTick), "--out", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<QImage> frames;
    if (frameFiles) {
        // Frame files are numbered from 1, while the vector counts from 0: file k ends up at index
        // k - 1.
        for (int k = 1; k <= ticks * perTick; ++k)
            frames.push_back(QImage(QString::fromStdString((out / FrameFileName(k, FrameFormat::Png, ticks * perTick)).string()))
                                 .convertToFormat(QImage::Format_RGB32));
    } else {
        frames = readMedia(out).frames;
    }
    // Has to hold before the loop below, which calculates its indexes from ticks and perTick, and
    // before frames.front() is used.
    ASSERT_EQ(static_cast<int>(frames.size()), ticks * perTick);

    // The values 0.7, 25 and 2 repeat the --beta, --step and --mode of the command line. Changing
    // one side alone would compare two different flights.
    WindowFlight flight(kCorridor, 0.7, 25, 2, 1);
    RasterPicture window(1.0);
    QImage before = frames.front(); // not used for the first tick's frames
    for (int tick = 1; tick <= ticks; ++tick) {
        flight.tick(window);
        SCOPED_TRACE("tick " + std::to_string(tick));
        // The frame on a tick is the last of its group: with 6 frames to a tick, tick 2 ends at
        // index 2 * 6 - 1 = 11.
        const QImage& onTick = frames[static_cast<std::size_t>(tick * perTick - 1)];
        EXPECT_EQ(onTick, PixelImage(window));
        // Each frame between two ticks differs from both: the flight moves smoothly.
        for (int k = 1; k < perTick; ++k) {
            // With 6 frames to a tick, the first frame after tick 1 has tick 2 and k 1, hence
            // index 6, right behind the frame on tick 1 at index 5. At 5 fps perTick is 1 and this
            // loop does not run.
            const QImage& between = frames[static_cast<std::size_t>((tick - 1) * perTick + k - 1)];
            EXPECT_NE(between, onTick) << "frame " << k << " after the tick";
            if (tick > 1) {
                EXPECT_NE(between, before) << "frame " << k << " after the tick";
            }
        }
        // Needs pixels of its own, since the next tick draws into window again and before must
        // still show the previous one.
        before = PixelImage(window).copy();
    }
}

INSTANTIATE_TEST_SUITE_P(KestrunRender, FramesOnTicks,
                         ::testing::Values(TickCase{"PngFramesAtTen", "png", 10},
                                           TickCase{"PngFramesAtThirty", "png", 30},
                                           TickCase{"ApngAtFive", "apng", 5},
                                           TickCase{"ApngAtFifteen", "apng", 15}),
                         RowName());

// --- the same bytes with any number of jobs --------------------------------------

struct JobsCase {
    const char* name;
    const char* format;
    int scale;
};

class AnyNumberOfJobs : public ::testing::TestWithParam<JobsCase> {};

// Runs the same flight with 1, 3 and 8 jobs and compares the results byte for byte. The first
// entry of outputs is the run with one job, and the other two are measured against it, so 1 has to
// stay first in the list.
TEST_P(AnyNumberOfJobs, WritesTheSameBytesAsOneJob)
{
    const JobsCase& c = GetParam();
    RenderTool tool;
    const bool frameFiles = std::string(c.format) == "png" || std::string(c.format) == "svg";
    std::vector<std::string> outputs;
    for (int jobs : {1, 3, 8}) {
        SCOPED_TRACE(jobs);
        // The name for a single file ends in .out, which names no format, so --format alone
        // decides.
        const fs::path out = tool.path("jobs" + std::to_string(jobs) + (frameFiles ? "" : ".out"));
        const ToolRun run = tool.run({kCorridor, "--mode", "2", "--format", c.format, "--fps", "10",
                                      "--frames", "16", "--scale", std::to_string(c.scale), "--jobs",
                                      std::to_string(jobs), "--out", out.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string bytes;
        if (frameFiles) {
            const std::set<std::string> names = filesIn(out);
            EXPECT_EQ(names.size(), 16u);
            // The names go into the bytes as well, so a frame stored under a wrong number shows up
            // as a difference. A set is walked in sorted order, which makes the result independent
            // of the order in which the folder lists its files.
            for (const std::string& name : names)
                bytes += name + '\n' + TempDir::read(out / name);
        } else {
            bytes = TempDir::read(out);
        }
        ASSERT_FALSE(bytes.empty());
        outputs.push_back(bytes);
    }
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print the bytes of both
    // animations.
    EXPECT_TRUE(outputs[1] == outputs[0]) << "3 jobs differ from 1";
    EXPECT_TRUE(outputs[2] == outputs[0]) << "8 jobs differ from 1";
}

INSTANTIATE_TEST_SUITE_P(KestrunRender, AnyNumberOfJobs,
                         ::testing::Values(JobsCase{"PngFrames", "png", 1},
                                           JobsCase{"PngFramesAtScaleTwo", "png", 2},
                                           JobsCase{"SvgFrames", "svg", 1},
                                           JobsCase{"Gif", "gif", 1},
                                           JobsCase{"Apng", "apng", 2}),
                         RowName());

// --- failures ------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    const char* format;
    const char* out; // FILE: an ordinary file; DIR: a folder; both in the tool's folder
    // Passed on to run. The rows with 20000 expect the system's message for a file that has grown
    // too large, and the rows with 0 fail for other reasons.
    long fileSizeLimit;
    const char* message;
};

class AnimationFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AnimationFailures, EndWithExitOneAndLeaveNoFile)
{
    const FailureCase& c = GetParam();
    RenderTool tool;
    fs::create_directories(tool.path("dir"));
    // This file serves twice: it is the ordinary file in the path that FILE stands for, and a
    // witness whose content must be the same after the failed run.
    tool.dir().write("dir/file", "not a folder");
    const std::set<std::string> before = filesIn(tool.path("dir"));
    std::string out = c.out;
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // The word is then replaced and the rest kept: FILE/flight.mp4 becomes dir/file/flight.mp4, a
    // path that leads through an ordinary file.
    if (out.rfind("FILE", 0) == 0)
        out = tool.arg("dir/file") + out.substr(4);
    else if (out.rfind("DIR", 0) == 0)
        out = tool.arg("dir") + out.substr(3);

    // 300 frames at scale 2 make far more data than the 20000 bytes allowed in the DiskFull rows,
    // so the limit is hit while the animation is being written.
    const ToolRun run = tool.run({kCorridor, "--mode", "2", "--format", c.format, "--fps", "30",
                                  "--frames", "300", "--scale", "2", "--out", out},
                                 c.fileSizeLimit);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The arguments were in order and the writing failed, so the usage text would mislead the
    // user.
    EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(tool.path("dir")), before) << "a half file or a temporary was left";
    EXPECT_EQ(TempDir::read(tool.path("dir/file")), "not a folder");
}

INSTANTIATE_TEST_SUITE_P(
    KestrunRender, AnimationFailures,
    ::testing::Values(
        FailureCase{"UnderAFile", "mp4", "FILE/flight.mp4", 0, "cannot write"},
        FailureCase{"IntoAMissingFolder", "gif", "DIR/none/flight.gif", 0, "No such file or directory"},
        FailureCase{"OntoAFolder", "webm", "DIR", 0, "it is a folder"},
        FailureCase{"DiskFullMp4", "mp4", "DIR/flight.mp4", 20000, "File too large"},
        FailureCase{"DiskFullGif", "gif", "DIR/flight.gif", 20000, "File too large"},
        FailureCase{"DiskFullApng", "apng", "DIR/flight.png", 20000, "File too large"}),
    RowName());

TEST(KestrunRender, AFailedAnimationLeavesTheOldFileAsItWas)
{
    RenderTool tool;
    const fs::path out = tool.dir().write("flight.gif", "the old animation");
    // The limit of 2000 makes the run fail while writing. The old content can survive this just
    // because the new animation is not built in place over the target.
    const ToolRun run = tool.run({kCorridor, "--format", "gif", "--frames", "20", "--out", out.string()}, 2000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(TempDir::read(out), "the old animation");
    // The tool's own folder also holds kestrun-render, so that name is expected beside the old
    // animation.
    EXPECT_EQ(strays(tool.dir().path(), {"flight.gif", "kestrun-render"}), std::set<std::string>{});
}

#ifndef _WIN32
TEST(KestrunRender, AnInterruptedAnimationLeavesNoTemporaryBehind)
{
    RenderTool tool;
    fs::create_directories(tool.path("out"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the offscreen platform Qt needs no display, so the test can run on a machine without
    // one.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // 24000 frames at scale 4 keep the tool at work well beyond the moment of the signal; a short
    // flight could finish first and leave a complete file.
    process.start(QString::fromStdString(tool.arg("kestrun-render")),
                  {QString::fromStdString(kCorridor), QStringLiteral("--format"), QStringLiteral("apng"),
                   QStringLiteral("--scale"), QStringLiteral("4"), QStringLiteral("--fps"),
                   QStringLiteral("60"), QStringLiteral("--frames"), QStringLiteral("24000"),
                   QStringLiteral("--jobs"), QStringLiteral("2"),
                   QStringLiteral("--out"), QString::fromStdString(tool.arg("out/flight.png"))});
    ASSERT_TRUE(process.waitForStarted(60000));
    // Interrupted once the temporary file is there and growing. The first frames
    // at scale 4 take seconds under a sanitizer on a loaded machine, so the wait is
    // long; it ends as soon as the file has grown.
    bool writing = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // The wait ends in one of three ways: the file has grown, 90 seconds have passed, or the tool
    // has ended by itself. The last saves waiting out the time after an early failure.
    while (!writing && std::chrono::steady_clock::now() < giveUp &&
           process.state() == QProcess::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const std::string& name : filesIn(tool.path("out"))) {
            std::error_code gone; // the temporary may be renamed between listing and size
            const auto size = fs::file_size(tool.path("out") / name, gone);
            // The size means something only without an error: file_size returns the largest
            // possible value when it fails, which would pass for a file that has grown.
            writing = writing || (!gone && size > 1000);
        }
    }
    // Ends the child before the assertion below leaves the test, so that no process is left
    // writing into the test's folder.
    if (!writing) {
        process.kill();
        process.waitForFinished(10000);
    }
    ASSERT_TRUE(writing) << "no temporary file appeared";
    process.terminate(); // SIGTERM, as a closed terminal or kill would send
    ASSERT_TRUE(process.waitForFinished(90000));
    // The tool has to clear away its file and still die of the signal instead of exiting with a
    // code. Qt reports that as CrashExit.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "ended by the signal";
    EXPECT_EQ(filesIn(tool.path("out")), std::set<std::string>{});
}
#endif

// In-process: encoders that are missing or refuse, and a writer given up.
struct WriterCase {
    const char* name;
    FrameFormat format;
    int width;
    // Names of the encoders to use. A name that no library knows imitates a system without that
    // encoder, and the row with an empty list is expected to reach libx264.
    std::vector<std::string> encoders;
    const char* message;
};

class RefusedWriters : public ::testing::TestWithParam<WriterCase> {};

// Opens a writer that must fail, and checks the reason it gives in error. The folder starts out
// empty, so even a temporary file left by the attempt would be noticed.
TEST_P(RefusedWriters, SayWhyAndCreateNothing)
{
    const WriterCase& c = GetParam();
    TempDir dir;
    AnimationSettings animation;
    animation.format = c.format;
    animation.width = c.width;
    animation.height = 360;
    animation.encoders = c.encoders;
    std::string error;
    const auto writer = AnimationWriter::open(animation, (dir.path() / "flight").string(), error);
    EXPECT_FALSE(writer);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{});
}

// The first two rows have a valid width and fail for want of an encoder. The third fails on its
// width alone: 4:2:0 halves the chroma, and 601 cannot be halved evenly.
INSTANTIATE_TEST_SUITE_P(
    AnimationWriter, RefusedWriters,
    ::testing::Values(
        WriterCase{"NoH264Encoder", FrameFormat::Mp4, 600, {"no-such-h264"},
                   "this system's FFmpeg libraries have no H.264 encoder, so mp4 cannot be written"},
        WriterCase{"NoVp9Encoder", FrameFormat::Webm, 600, {"no-such-vp9"}, "no VP9 encoder"},
        WriterCase{"OddWidthForYuv", FrameFormat::Mp4, 601, {}, "the libx264 encoder refuses 601 x 360"}),
    RowName());

TEST(AnimationWriter, GivenUpBeforeTheEndRemovesItsTemporaryAndKeepsTheOldFile)
{
    TempDir dir;
    const fs::path target = dir.write("flight.mp4", "old");
    AnimationSettings animation;
    animation.width = kPictureSize.width;
    animation.height = kPictureSize.height;
    std::string error;
    {
        // The writer lives just in this inner block and is never told that the animation is
        // complete, so leaving the block is the giving up. Its destructor has to remove the
        // temporary before the checks that follow.
        auto writer = AnimationWriter::open(animation, target.string(), error);
        ASSERT_TRUE(writer) << error;
        FrameConverter converter(animation);
        QImage picture(kPictureSize.width, kPictureSize.height, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // One frame is written first, so that the writer is given up in the middle of its work and
        // not before it has begun.
        ASSERT_TRUE(writer->write(converter.convert(picture), error)) << error;
        EXPECT_EQ(filesIn(dir.path()).size(), 2u) << "the target and a temporary beside it";
    }
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"flight.mp4"});
    EXPECT_EQ(TempDir::read(target), "old");
}

// Each frame of the GIF's first pass is counted into the palette and let go:
// however long the flight, the palette holds no frame.
TEST(GifPalette, HoldsNoFrameItHasCounted)
{
    if (ResidentBytes() < 0)
        GTEST_SKIP() << "resident memory cannot be measured here";
    AnimationSettings animation;
    animation.format = FrameFormat::Gif;
    animation.width = 1200;
    animation.height = 720;
    animation.fps = 10;
    std::string error;
    const auto palette = GifPalette::create(animation, error);
    ASSERT_TRUE(palette) << error;
    FrameConverter converter(animation);
    QImage picture(animation.width, animation.height, QImage::Format_RGB32);
    int added = 0;
    // An ASSERT inside the lambda leaves just the lambda. The test is marked as failed, but the
    // lines after the call still run.
    const auto add = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++added) {
            // The count runs on over both calls, so each of the 40 frames has a colour of its own:
            // frame 0 is (0, 255, 128) and frame 12 is (12, 243, 128).
            picture.fill(qRgb(added % 256, 255 - added % 256, 128));
            const AvFramePtr frame = converter.convert(picture);
            ASSERT_TRUE(frame);
            ASSERT_TRUE(palette->add(*frame, error)) << error;
        }
    };
    // Ten frames first, so that memory taken once, for buffers and the converter, is already part
    // of the first measurement and the difference shows just what thirty more frames add.
    add(10);
    const long afterTen = ResidentBytes();
    add(30);
    // A frame has 1200 * 720 * 4 = 3,456,000 bytes, so thirty come to 103,680,000. The 20 << 20 =
    // 20,971,520 allowed leave room for the allocator's own changes and would still be passed by
    // seven frames held.
    const long afterForty = ResidentBytes();
    // A frame held would be 3.5 MB: thirty of them over 100 MB.
    EXPECT_LT(afterForty - afterTen, 20L << 20);
    // Comes after both measurements, so that memory used for working out the palette does not
    // count.
    EXPECT_TRUE(palette->finish(error)) << error;
}

#ifdef __linux__
// The tool's largest resident memory over a run, in KiB, as the system
// accounts it for the finished child; -1 when it did not end with status 0.
long peakResidentKiB(const RenderTool& tool, const std::vector<std::string>& args)
{
    std::vector<std::string> all{tool.arg("kestrun-render")};
    all.insert(all.end(), args.begin(), args.end());
    // Built before the fork and kept until the function ends, so the child finds its argument
    // array ready for execv.
    ExecArguments argv(std::move(all));
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execv(argv.argv()[0], argv.argv());
        // Reached just when execv fails. _exit skips the exit handlers and buffered output that
        // the child has inherited from the test program, and the status 127 makes the parent
        // return -1.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. The system's total for all finished children
    // keeps the largest peak so far, so an earlier and bigger run would hide this one. The status
    // is looked at just after the wait has succeeded.
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// A GIF's frames are encoded one after the other: more jobs must not mean
// more frames held. Measured at 1 and 8 jobs, each run alone.
TEST(KestrunRender, AGifsMemoryDoesNotGrowWithTheJobs)
{
#ifdef ORVANE_MEMORY_QUARANTINED
    // The skip returns from the test at this point, so in such a build the rest is compiled but
    // not run.
    GTEST_SKIP() << "a sanitized tool's resident memory says nothing of what it holds";
#endif
    RenderTool tool;
    // The two measurements differ in the number of jobs alone; the second run writes over the file
    // of the first.
    const auto peak = [&](int jobs) {
        return peakResidentKiB(tool, {kCorridor, "--mode", "2", "--fps", "30", "--frames", "24", "--scale", "3",
                                      "--jobs", std::to_string(jobs), "--out", tool.arg("a.gif")});
    };
    const long one = peak(1);
    const long eight = peak(8);
    ASSERT_GT(one, 0);
    // A failed run gives -1, which would satisfy the comparison below, so both values have to be
    // positive first.
    ASSERT_GT(eight, 0);
    RecordProperty("one_job_kib", static_cast<int>(one));
    RecordProperty("eight_jobs_kib", static_cast<int>(eight));
    // Each frame held at scale 3 is 7.6 MiB: eight jobs holding sixteen
    // would be far beyond half as much again.
    EXPECT_LE(eight, one * 3 / 2) << "1 job: " << one << " KiB, 8 jobs: " << eight << " KiB";
}
#endif

// --- progress on a terminal ------------------------------------------------------------

#ifndef _WIN32
// The tool with stderr on a terminal; what the terminal showed.
std::string runOnATerminal(const RenderTool& tool, const std::vector<std::string>& args, int& status)
{
    int master = -1;
    int slave = -1;
    // Without a terminal the result is empty and status keeps the value the caller gave it. The
    // caller starts with -1, which does not count as a normal exit.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    const std::string exe = tool.arg("kestrun-render");
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    ExecArguments argv(std::move(all));
    const pid_t child = fork();
    if (child == 0) {
        // Standard error alone goes to the terminal. Standard output is sent to /dev/null, so the
        // text returned holds nothing of the tool's ordinary report.
        dup2(slave, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(master);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execv(exe.c_str(), argv.argv());
        _exit(127);
    }
    // The parent has to close its own copy of the terminal's end. While one stays open the
    // terminal counts as in use, and the read below would wait for ever after the child has ended.
    close(slave);
    std::string shown;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the child has closed the terminal
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    close(master);
    // The child is waited for after its output has been read to the end. The other way round, a
    // child with more output than the terminal can buffer would block in writing while the parent
    // blocked in waiting.
    waitpid(child, &status, 0);
    return shown;
}

TEST(KestrunRender, ShowsAProgressBarOnATerminalUnlessQuiet)
{
    RenderTool tool;
    int status = -1;
    const std::string shown = runOnATerminal(
        tool, {kCorridor, "--format", "mp4", "--fps", "30", "--frames", "120", "--out", tool.arg("a.mp4")}, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    // The carriage return takes the cursor back to the start of the line, so each new bar is drawn
    // over the one before.
    EXPECT_NE(shown.find("\r["), std::string::npos) << shown;
    EXPECT_NE(shown.find("120/120 frames"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" fps "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
    // Calling back() on an empty string is undefined, so the test has to stop here when nothing
    // was shown.
    ASSERT_FALSE(shown.empty());
    // The bar's line has to be ended, or the next text on the terminal would go on behind it.
    EXPECT_EQ(shown.back(), '\n');

    // A GIF's flight is drawn twice; each pass counts the flight's frames.
    const std::string gif = runOnATerminal(tool, {kCorridor, "--frames", "40", "--out", tool.arg("a.gif")}, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << gif;
    EXPECT_NE(gif.find("40/40 frames (pass 2 of 2)"), std::string::npos) << gif;
    EXPECT_EQ(gif.find("/80 frames"), std::string::npos) << gif;

    const std::string quiet = runOnATerminal(
        tool, {kCorridor, "--quiet", "--format", "mp4", "--frames", "20", "--out", tool.arg("b.mp4")}, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(quiet, "");
}
#endif

} // namespace

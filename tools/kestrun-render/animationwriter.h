#pragma once

#include "parallelframes.h"
#include "renderoptions.h"

#include <memory>
#include <string>
#include <vector>

class QImage;

struct AnimationSettings {
    FrameFormat format = FrameFormat::Mp4;
    int width = 0; // the picture's pixels
    int height = 0;
    // The video shows each pixel as repeat x repeat: see PixelRepeat.
    int repeat = 1;
    int fps = kTicksPerSecond;
    int threads = 1; // for the encoders that use threads of their own
    // The encoders to try, first found first; empty: the format's own.
    std::vector<std::string> encoders;
};

// H.264 as browsers, phones and slide programs play it keeps one colour
// sample for each 2 x 2 pixels (4:2:0), which washes a coloured line one
// pixel wide out towards grey; an MP4 of a coloured picture therefore shows
// each pixel as 2 x 2, so that every pixel keeps its own colour. WebM keeps
// every pixel's colour at its own size (VP9 in 4:4:4).
int PixelRepeat(FrameFormat format, bool colouredPicture);

// How many frames the workers may hold ready for the writer (FlightWork's
// ahead; 0: as many as the jobs keep busy). A GIF's frames are mapped onto
// its palette and encoded one after the other on one thread, which two
// workers drawing two frames ahead keep fed even for the heaviest worlds:
// more workers would only hold more frames of 4 bytes a pixel in memory.
int FramesAhead(FrameFormat format);

// The largest picture an MP4 is written at: H.264 level 5.2, the highest
// that common players and hardware decoders take, ends at 36864 macroblocks
// of 16 x 16 pixels a frame (4096 x 2304); 3600 x 2160 fits, 4200 x 2520
// would need level 6.
inline constexpr int kMaxH264Macroblocks = 36864;
bool FitsH264Level(int width, int height);

// How FrameConverter turns a picture into YUV. By its content: a picture
// of greys only is converted by a table of what libswscale's accurate
// conversion makes of each grey, which gives the same planes in a fraction
// of the time; any other picture by libswscale itself. Always libswscale:
// for comparing the two.
enum class ConversionChoice { ByContent, Libswscale };

// Turns a worker's picture into what the encoder takes (BT.709 YUV for mp4
// and webm, RGB for apng, the picture as it is for the GIF palette). One per
// worker: conversions run side by side.
class FrameConverter {
public:
    explicit FrameConverter(const AnimationSettings& animation,
                            ConversionChoice choice = ConversionChoice::ByContent);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // Nothing when memory runs out.
    AvFramePtr convert(const QImage& picture);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// The palette of a whole flight, made by libavfilter's palettegen from
// every frame; the GIF writer maps every frame onto it.
class GifPalette {
public:
    static std::unique_ptr<GifPalette> create(const AnimationSettings& animation, std::string& error);
    ~GifPalette();

    bool add(const AVFrame& frame, std::string& error);
    // After the last frame.
    AvFramePtr finish(std::string& error);

private:
    GifPalette();
    struct Graph;
    std::unique_ptr<Graph> m_graph;
};

// One animation file, written through FFmpeg's libraries into a temporary
// file beside the target and renamed over it by finish(), so that a failed
// or interrupted run leaves nothing at the target.
class AnimationWriter {
public:
    // Opens the encoder before anything is created on disk, so that a
    // missing encoder or a refused size leaves no file behind. Returns
    // nothing and says why in `error`.
    static std::unique_ptr<AnimationWriter> open(const AnimationSettings& animation, const std::string& path,
                                                 std::string& error);
    ~AnimationWriter(); // without finish(): the temporary file is removed
    AnimationWriter(const AnimationWriter&) = delete;
    AnimationWriter& operator=(const AnimationWriter&) = delete;

    // A GIF needs its palette before its first frame.
    bool setPalette(const AVFrame& palette, std::string& error);
    // Frames in flight order, as FrameConverter made them.
    bool write(AvFramePtr frame, std::string& error);
    // Flushes the encoder, closes the file and renames it into place.
    bool finish(std::string& error);

    const std::string& encoderName() const;

private:
    AnimationWriter();
    struct Output;
    std::unique_ptr<Output> m_out;
};

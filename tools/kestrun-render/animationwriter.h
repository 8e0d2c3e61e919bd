#pragma once

#include "parallelframes.h"
#include "renderoptions.h"

#include <memory>
#include <string>
#include <vector>

class QImage;

struct AnimationSettings {
    FrameFormat format = FrameFormat::Mp4;
    int width = 0; // pixels
    int height = 0;
    int fps = kTicksPerSecond;
    int threads = 1; // for the encoders that use threads of their own
    // The encoders to try, first found first; empty: the format's own.
    std::vector<std::string> encoders;
};

// Turns a worker's picture into what the encoder takes (BT.709 YUV for mp4
// and webm, RGB for apng, the picture as it is for the GIF palette). One per
// worker: conversions run side by side.
class FrameConverter {
public:
    explicit FrameConverter(const AnimationSettings& animation);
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

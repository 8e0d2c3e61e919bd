#pragma once

#include "render/linechain.h"
#include "render/lineclip.h"
#include "lineraster.h"
#include "shared/interfaces.h"

#include <cmath>
#include <cstddef>
#include <vector>

// The page's picture: the core draws into it as into the window's. Lines are
// clipped to the canvas and gathered into polylines by the core's line chain,
// in device pixels, as the window's picture does, and each chain is drawn
// into the picture's pixels (a single vertex lights one pixel), which the
// page puts on its canvas at once.
class CanvasPicture : public DrawingArea {
public:
    void resize(int width, int height);

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override; // ends the last chain

    const LineRaster& pixels() const { return m_raster; }
    // Lines the core handed over in the last frame, before clipping.
    std::size_t linesDrawn() const { return m_lines; }

private:
    struct Vertex {
        float x, y;
    };
    struct Pixel {
        int x, y;
        friend bool operator==(const Pixel&, const Pixel&) = default;
    };
    struct Traits {
        using Vertex = CanvasPicture::Vertex;
        using Pixel = CanvasPicture::Pixel;
        Vertex vertex(double x, double y) const
        {
            return {static_cast<float>(x), static_cast<float>(y)};
        }
        Pixel pixel(const Vertex& v) const
        {
            return {static_cast<int>(std::floor(v.x)), static_cast<int>(std::floor(v.y))};
        }
        bool same(const Vertex& a, const Vertex& b) const { return a.x == b.x && a.y == b.y; }
    };

    void add(float x1, float y1, float x2, float y2);
    void emitChain(const Vertex* vertices, std::size_t count);

    ClipRect m_clip{-kPictureClipMargin, -kPictureClipMargin, 600 + kPictureClipMargin,
                    360 + kPictureClipMargin};
    LineChain<Traits> m_chain;
    LineRaster m_raster;
    std::size_t m_lines = 0;
    Rgb m_colour{};
    bool m_hasColour = false;
};

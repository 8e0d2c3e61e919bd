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
// in device pixels, as the window's picture does. The chains are drawn into
// the picture's pixels (a single vertex lights one pixel) when the page asks
// for them, to put them on its canvas at once: so the page can time the
// core's drawing and the rasterising apart.
class CanvasPicture : public DrawingArea {
public:
    void resize(int width, int height);

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override; // ends the last chain

    // The frame's pixels, rasterised on the first call after it was drawn.
    const LineRaster& pixels() const;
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

    // Chains of one colour, in the order they were drawn.
    struct Chain {
        Rgb colour;
        std::size_t first;
        std::size_t count;
    };

    void keepChain(const Vertex* vertices, std::size_t count);

    ClipRect m_clip{-kPictureClipMargin, -kPictureClipMargin, 600 + kPictureClipMargin,
                    360 + kPictureClipMargin};
    LineChain<Traits> m_chain;
    std::vector<Vertex> m_vertices;
    std::vector<Chain> m_chains;
    mutable LineRaster m_raster;
    mutable bool m_rasterised = false;
    std::size_t m_lines = 0;
    Rgb m_colour{};
    bool m_hasColour = false;
};

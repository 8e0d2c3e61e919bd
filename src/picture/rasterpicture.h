#pragma once

#include "lineraster.h"
#include "render/linechain.h"
#include "render/lineclip.h"
#include "shared/interfaces.h"
#include "shared/picturesize.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The one raster picture every front end draws into and only shows: the Qt
// window (a QImage over its pixels), the Windows window (a DIB section's
// bits), kestrun-render's frames and the lab's canvas. The core's lines, in
// the picture's own units (600 x 360 in the window), are clipped here in
// double precision, so that any finite coordinates are taken; they are
// gathered into chains by the core's line chain at device pixels (a chain
// that stays within one pixel lights that pixel alone) and rasterised,
// antialiased, when the pixels are asked for, so that the core's drawing
// and the rasterising can be timed apart.
class RasterPicture : public DrawingArea {
public:
    explicit RasterPicture(double devicePixelRatio = 1.0,
                           LineRaster::Order order = LineRaster::Order::Argb32);

    // A picture of width x height units, shown at the device pixel ratio:
    // round(width * ratio) x round(height * ratio) device pixels, black.
    void resize(int width, int height, double devicePixelRatio = 1.0);
    void setDevicePixelRatio(double ratio); // re-creates the pixels, black
    // From now on the pixels are the caller's, of the device size (a DIB
    // section's bits), cleared to black; they must outlive the picture's use.
    void useMemory(std::uint32_t* pixels);

    int width() const { return m_width; }
    int height() const { return m_height; }
    double devicePixelRatio() const { return m_ratio; }

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override; // ends the last chain

    // The pixels with every line drawn so far, rasterised on the first look
    // after a change.
    const LineRaster& pixels() const;
    // Lines the core handed over since the last clear, before clipping.
    std::size_t linesDrawn() const { return m_lines; }

private:
    struct Vertex {
        float x, y; // device pixels
    };
    struct Pixel {
        int x, y;
        friend bool operator==(const Pixel&, const Pixel&) = default;
    };
    // Points of the picture in device pixels, and the device pixel each
    // lights: the nearest, as the rasteriser lights it.
    struct DevicePoints {
        using Vertex = RasterPicture::Vertex;
        using Pixel = RasterPicture::Pixel;
        double ratio = 1.0;
        Vertex vertex(double x, double y) const
        {
            return {static_cast<float>(x * ratio), static_cast<float>(y * ratio)};
        }
        static int nearest(float v) { return static_cast<int>(v < 0.0F ? v - 0.5F : v + 0.5F); }
        Pixel pixel(const Vertex& v) const { return {nearest(v.x), nearest(v.y)}; }
        bool same(const Vertex& a, const Vertex& b) const { return a.x == b.x && a.y == b.y; }
    };
    // Chains of one colour, in the order they were drawn.
    struct Chain {
        Rgb colour;
        std::size_t first;
        std::size_t count;
    };

    void keepChain(const Vertex* vertices, std::size_t count) const;
    void rasterise() const;

    int m_width = kPictureSize.width;
    int m_height = kPictureSize.height;
    double m_ratio = 1.0;
    ClipRect m_clip{};
    // Pending chains are finished and rasterised on the first look at the
    // pixels, hence mutable.
    mutable LineChain<DevicePoints> m_chain;
    mutable std::vector<Vertex> m_vertices;
    mutable std::vector<Chain> m_chains;
    mutable LineRaster m_raster;
    mutable bool m_cleared = true; // the pixels are to be cleared before the chains
    std::size_t m_lines = 0;
    Rgb m_colour{};
};

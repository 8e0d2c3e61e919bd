#pragma once

#include "render/lineclip.h"
#include "shared/interfaces.h"

#include <cstddef>
#include <vector>

// Gathers the clipped lines a picture receives into polylines, for the
// painter of either front end. The lines of a segment end where the next
// begins: such a line continues the chain, any other starts a new one, and
// so does a chain grown to kMaxChainVertices, so that memory stays bounded.
// A line whose end stays in the pixel of the chain's last vertex adds no
// vertex: most pieces of a far curve are much shorter than a pixel, and a
// painter's cost is per vertex. The chain's true end is added when it is
// drawn.
//
// Traits gives the painter's vertex and pixel:
//   Vertex vertex(double x, double y) const;   // a point of the picture
//   Pixel pixel(const Vertex&) const;          // the pixel it lights
//   bool same(const Vertex&, const Vertex&) const;
// and draw(const Vertex*, std::size_t count) is called with each chain that
// ends (a single vertex for a line that lights one pixel).
inline constexpr std::size_t kMaxChainVertices = 4096;

template <typename Traits>
class LineChain {
public:
    using Vertex = typename Traits::Vertex;
    using Pixel = typename Traits::Pixel;

    explicit LineChain(Traits traits = {}) : m_traits(traits)
    {
        m_vertices.reserve(kMaxChainVertices + 1);
    }

    void setTraits(Traits traits)
    {
        m_vertices.clear();
        m_traits = traits;
    }

    // By value: through a reference the compiler reads the clipper's result
    // back from memory in wider loads than it was stored with, and a frame
    // of the Qt picture costs a fifth more.
    template <typename Draw>
    void add(ClippedLine line, Draw&& draw)
    {
        if (m_vertices.empty() || line.x1 != m_endX || line.y1 != m_endY
            || m_vertices.size() >= kMaxChainVertices) {
            flush(draw);
            m_vertices.push_back(m_traits.vertex(line.x1, line.y1));
            m_lastPixel = m_traits.pixel(m_vertices.back());
        }
        m_endX = line.x2;
        m_endY = line.y2;
        const Vertex end = m_traits.vertex(line.x2, line.y2);
        const Pixel endPixel = m_traits.pixel(end);
        if (endPixel == m_lastPixel)
            return;
        m_vertices.push_back(end);
        m_lastPixel = endPixel;
    }

    // The part of each line inside rect, added in turn: what every picture
    // does with the lines the core hands it.
    template <typename Draw>
    void addClipped(const PictureLine* lines, int count, const ClipRect& rect, Draw&& draw)
    {
        for (int i = 0; i < count; ++i)
            if (const std::optional<ClippedLine> line =
                    clipLine(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, rect))
                add(*line, draw);
    }

    // Draws what is gathered, its true end included, and starts afresh.
    template <typename Draw>
    void flush(Draw&& draw)
    {
        if (m_vertices.empty())
            return;
        const Vertex end = m_traits.vertex(m_endX, m_endY);
        if (!m_traits.same(m_vertices.back(), end))
            m_vertices.push_back(end);
        draw(m_vertices.data(), m_vertices.size());
        m_vertices.clear();
    }

    // Forgets what is gathered, without drawing it.
    void clear() { m_vertices.clear(); }

    bool empty() const { return m_vertices.empty(); }

private:
    Traits m_traits;
    std::vector<Vertex> m_vertices;
    double m_endX = 0.0;
    double m_endY = 0.0;
    Pixel m_lastPixel{};
};

#pragma once

#include "render/linechain.h"
#include "shared/interfaces.h"
#include "wingui/window.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

// A picture box: a persistent 32-bit DIB section that lines are drawn into
// with GDI pens, shown in a child window with a sunken single border on
// refresh and on every repaint. Lines may have any coordinates: they are
// clipped to the image before GDI sees them, so no GDI coordinate overflows.
class PictureBox : public Window, public DrawingArea {
public:
    // left, top: the border's top left in the parent; the image inside the
    // border is width x height pixels.
    PictureBox(HWND parent, int id, int left, int top, int width, int height);
    ~PictureBox() override;

    void setForeColor(Rgb color) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawLines(const PictureLine* lines, int count) override;
    void clear() override;
    void refresh() override;

    // A key pressed while the picture has the focus: the handler returns true
    // for a key it took. repeated: the key is held down and repeats.
    using KeyHandler = std::function<bool(UINT virtualKey, bool repeated)>;
    void setKeyHandler(KeyHandler handler) { m_keyDown = std::move(handler); }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // A pixel of the image, with every line drawn so far.
    Rgb pixel(int x, int y);

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // A point lights the pixel it lies in: the floor of each coordinate.
    struct GdiPoints {
        using Vertex = POINT;
        using Pixel = std::pair<LONG, LONG>;
        POINT vertex(double x, double y) const
        {
            return {static_cast<LONG>(std::floor(x)), static_cast<LONG>(std::floor(y))};
        }
        Pixel pixel(const POINT& p) const { return {p.x, p.y}; }
        bool same(const POINT& a, const POINT& b) const { return a.x == b.x && a.y == b.y; }
    };

    void flush();
    void draw(const POINT* points, std::size_t count);

    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HGDIOBJ m_oldPen = nullptr;
    HPEN m_pen = nullptr;
    std::uint32_t* m_bits = nullptr; // top-down rows of 0x00RRGGBB
    Rgb m_color{};
    KeyHandler m_keyDown;
    // Connected lines are handed to GDI as one polyline.
    LineChain<GdiPoints> m_chain;
};

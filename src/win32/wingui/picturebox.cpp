#include "wingui/picturebox.h"

#include "render/lineclip.h"
#include "wingui/colorref.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr Window::Class kPictureClass{L"OrvanePicture", nullptr, nullptr, nullptr, 0};

// GDI clips what lies in the margin to the bitmap.
constexpr double kMargin = kPictureClipMargin;

} // namespace

PictureBox::PictureBox(HWND parent, int id, int left, int top, int width, int height)
    : m_width(width), m_height(height)
{
    const DWORD style = WS_CHILD | WS_VISIBLE;
    const DWORD exStyle = WS_EX_STATICEDGE;
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    create(kPictureClass, exStyle, style, "", left, top, outer.right - outer.left,
           outer.bottom - outer.top, parent,
           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    m_bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!m_bitmap || !m_dc)
        throw std::runtime_error("cannot create the picture's image");
    m_bits = static_cast<std::uint32_t*>(bits);
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    m_pen = CreatePen(PS_SOLID, 1, ToColorRef(m_color));
    m_oldPen = SelectObject(m_dc, m_pen);
    clear();
}

PictureBox::~PictureBox()
{
    SelectObject(m_dc, m_oldPen);
    SelectObject(m_dc, m_oldBitmap);
    DeleteObject(m_pen);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

void PictureBox::setForeColor(Rgb color)
{
    if (color == m_color)
        return;
    flush();
    m_color = color;
    const HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(color));
    SelectObject(m_dc, pen);
    DeleteObject(m_pen);
    m_pen = pen;
}

void PictureBox::drawLine(float x1, float y1, float x2, float y2)
{
    const PictureLine line{x1, y1, x2, y2};
    drawLines(&line, 1);
}

void PictureBox::drawLines(const PictureLine* lines, int count)
{
    const ClipRect rect{-kMargin, -kMargin, m_width + kMargin, m_height + kMargin};
    m_chain.addClipped(lines, count, rect,
                       [this](const POINT* points, std::size_t n) { draw(points, n); });
}

void PictureBox::flush()
{
    m_chain.flush([this](const POINT* points, std::size_t count) { draw(points, count); });
}

void PictureBox::draw(const POINT* points, std::size_t count)
{
    if (count >= 2)
        Polyline(m_dc, points, static_cast<int>(count));
    // GDI leaves out a line's last pixel; the picture's lines include it.
    SetPixelV(m_dc, points[count - 1].x, points[count - 1].y, ToColorRef(m_color));
}

void PictureBox::clear()
{
    m_chain.clear();
    GdiFlush();
    std::fill(m_bits, m_bits + static_cast<std::size_t>(m_width) * m_height, 0u);
}

void PictureBox::refresh()
{
    flush();
    GdiFlush();
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

Rgb PictureBox::pixel(int x, int y)
{
    flush();
    GdiFlush();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {};
    const std::uint32_t value = m_bits[static_cast<std::size_t>(y) * m_width + x];
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

LRESULT PictureBox::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd(), &paint);
        flush();
        BitBlt(dc, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
        EndPaint(hwnd(), &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the image covers the whole client area
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SetFocus(hwnd());
        return 0;
    case WM_KEYDOWN:
        // Bit 30: the key was already down.
        if (m_keyDown && m_keyDown(static_cast<UINT>(wParam), (lParam & (1 << 30)) != 0))
            return 0;
        return Window::handleMessage(message, wParam, lParam);
    default:
        return Window::handleMessage(message, wParam, lParam);
    }
}

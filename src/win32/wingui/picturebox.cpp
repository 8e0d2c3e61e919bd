/*
 * Draws lines through a RasterPicture into memory that a GDI bitmap shares, then copies that
 * bitmap to the child window. The constructor makes the window first, then the DIB section, and
 * hands the section's bits to the picture, so no pixels are copied between the two. Drawing calls
 * leave the window as it is; refresh forces a WM_PAINT, whose handler has the pixels rasterised
 * and blits them.
 */
#include "wingui/picturebox.h"

#include <cstdint>
#include <stdexcept>

namespace {

constexpr Window::Class kPictureClass{L"OrvanePicture", nullptr, nullptr, nullptr, 0};

} // namespace

PictureBox::PictureBox(HWND parent, int id, int left, int top, int width, int height)
    : m_width(width), m_height(height)
{
    const DWORD style = WS_CHILD | WS_VISIBLE;
    const DWORD exStyle = WS_EX_STATICEDGE;
    // Grows the image's rectangle by the border, so the client area is exactly width x height:
    // with an edge of one pixel, 200 x 100 becomes {-1, -1, 201, 101}, an outer size of 202 x 102.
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
    // The old bitmap is kept because a bitmap still selected into a DC cannot be deleted; the
    // destructor puts it back first.
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    m_picture.resize(width, height);
    m_picture.useMemory(static_cast<std::uint32_t*>(bits));
}

PictureBox::~PictureBox()
{
    SelectObject(m_dc, m_oldBitmap);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

void PictureBox::setForeColor(Rgb color)
{
    m_picture.setForeColor(color);
}

void PictureBox::drawLine(float x1, float y1, float x2, float y2)
{
    const PictureLine line{x1, y1, x2, y2};
    drawLines(&line, 1);
}

void PictureBox::drawLines(const PictureLine* lines, int count)
{
    m_picture.drawLines(lines, count);
}

void PictureBox::clear()
{
    m_picture.clear();
}

void PictureBox::refresh()
{
    m_picture.refresh();
    // RDW_UPDATENOW sends WM_PAINT before the call returns, so the new image does not wait for the
    // message loop.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

Rgb PictureBox::pixel(int x, int y)
{
    const LineRaster& pixels = m_picture.pixels();
    if (x < 0 || y < 0 || x >= pixels.width() || y >= pixels.height())
        return {};
    return pixels.colourAt(x, y);
}

LRESULT PictureBox::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd(), &paint);
        m_picture.pixels(); // rasterised into the DIB section's bits
        GdiFlush();
        BitBlt(dc, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
        EndPaint(hwnd(), &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the image covers the whole client area
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A click does not focus a child window by itself, and WM_KEYDOWN goes only to the window
        // with the focus.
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

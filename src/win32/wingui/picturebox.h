#pragma once

#include "rasterpicture.h"
#include "shared/interfaces.h"
#include "wingui/window.h"

#include <functional>
#include <utility>

// A picture box: the program's raster picture drawn straight into the bits
// of a persistent 32-bit DIB section, shown in a child window with a sunken
// single border on refresh and on every repaint. Lines may have any
// coordinates: the picture clips them.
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
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    KeyHandler m_keyDown;
    // Draws into the DIB section's top-down rows of 0xffRRGGBB.
    RasterPicture m_picture;
};

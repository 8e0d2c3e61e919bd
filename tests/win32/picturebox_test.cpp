/*
 * Checks the picture box by the pixels it holds and shows. The fixture gives each test a new host
 * window with a new, black picture in it. Tests set a colour, draw, call refresh and then read
 * single pixels or count a colour over the whole image, which catches stray pixels as well as
 * absent ones.
 */
#include "wingui/picturebox.h"

#include "shared/picturesize.h"

#include "modalscript.h"
#include "rowname.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr Rgb kBlack{0, 0, 0};

class HostWindow : public Window {
public:
    HostWindow()
    {
        static const Class hostClass{L"OrvaneTestHost", static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))};
        create(hostClass, 0, WS_OVERLAPPED | WS_CAPTION, "host", 0, 0, 640, 420, nullptr, nullptr);
        ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    }
};

class Picture : public ::testing::Test {
protected:
    // The host must be declared first: the picture takes its handle on construction and is
    // destroyed before it.
    HostWindow host;
    PictureBox picture{host.hwnd(), 1, 8, 8, kPictureSize.width, kPictureSize.height};
    static constexpr int kPixels = kPictureSize.width * kPictureSize.height;

    int countColor(Rgb color)
    {
        int count = 0;
        for (int y = 0; y < kPictureSize.height; ++y)
            for (int x = 0; x < kPictureSize.width; ++x)
                count += picture.pixel(x, y) == color;
        return count;
    }
};

TEST_F(Picture, IsAPersistentImageInsideASunkenSingleBorder)
{
    RECT client{};
    GetClientRect(picture.hwnd(), &client);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 360);
    RECT outer{};
    GetWindowRect(picture.hwnd(), &outer);
    // The static edge adds one pixel on each side: 600 + 2 by 360 + 2.
    EXPECT_EQ(outer.right - outer.left, 602);
    EXPECT_EQ(outer.bottom - outer.top, 362);
    EXPECT_TRUE(GetWindowLongPtrW(picture.hwnd(), GWL_EXSTYLE) & WS_EX_STATICEDGE);

    EXPECT_EQ(countColor(kBlack), kPixels) << "it starts black";
    picture.setForeColor(kWhite);
    // A line whose ends coincide lights a single pixel, so its neighbour at 11, 20 must stay
    // black.
    picture.drawLine(10.0f, 20.0f, 10.0f, 20.0f);
    picture.refresh();
    // Covered and uncovered: the window shows the image again.
    RedrawWindow(picture.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(picture.hwnd());
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 11, 20), RGB(0, 0, 0));
    ReleaseDC(picture.hwnd(), dc);
}

struct LineRow {
    const char* name;
    float x1, y1, x2, y2;
    // A negative litX means that no lit pixel is checked.
    int litX, litY;     // a pixel the line lights
    int darkX, darkY;   // one it leaves black
    int count;          // pixels lit in all; -1: not counted
};

class PictureLines : public Picture, public ::testing::WithParamInterface<LineRow> {};

TEST_P(PictureLines, LightsThePixelsOfTheLineWithinTheImage)
{
    const LineRow& row = GetParam();
    picture.setForeColor(kYellow);
    picture.drawLine(row.x1, row.y1, row.x2, row.y2);
    picture.refresh();
    if (row.litX >= 0) {
        EXPECT_EQ(picture.pixel(row.litX, row.litY), kYellow);
    }
    EXPECT_EQ(picture.pixel(row.darkX, row.darkY), kBlack);
    if (row.count >= 0) {
        EXPECT_EQ(countColor(kYellow), row.count);
    }
}

// Near the top of float's range: the distance from -kHuge to kHuge, 6e38, no longer fits in a
// float.
constexpr float kHuge = 3.0e38f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Both ends count, so 100 to 110 lights 11 pixels, and coordinates round: 5.5, 6.9 lights 6, 7.
// The line far outside both sides is cut to the full row of 600. Lines that miss the image, or
// have an end that is not finite, light nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, PictureLines,
    ::testing::Values(
        LineRow{"both ends lit", 100.0f, 50.0f, 110.0f, 50.0f, 110, 50, 111, 50, 11},
        LineRow{"a point lights its nearest pixel", 5.5f, 6.9f, 5.5f, 6.9f, 6, 7, 5, 6, 1},
        LineRow{"far outside on both sides", -kHuge, 180.0f, kHuge, 180.0f, 0, 180, 0, 181, 600},
        LineRow{"billions across the corner", -5.0e9f, -5.0e9f, 5.0e9f, 5.0e9f, 100, 100, 100, 101,
                -1},
        LineRow{"wholly outside", -1000.0f, -10.0f, 1000.0f, -10.0f, -1, 0, 300, 0, 0},
        LineRow{"not a number", kNaN, 10.0f, 20.0f, 10.0f, -1, 0, 20, 10, 0},
        LineRow{"an infinite end", -std::numeric_limits<float>::infinity(), 10.0f, 20.0f, 10.0f,
                -1, 0, 20, 10, 0}),
    RowName());

TEST_F(Picture, ConnectedLinesKeepTheirColoursAndClearMakesItBlack)
{
    const PictureLine chain[] = {{10, 10, 20, 10}, {20, 10, 20, 20}, {20, 20, 10, 20}};
    picture.setForeColor(kWhite);
    picture.drawLines(chain, 3);
    picture.setForeColor(kYellow);
    picture.drawLine(10, 30, 20, 30);
    picture.refresh();
    // Three lines of 11 pixels make 33, less the two corners they share.
    EXPECT_EQ(countColor(kWhite), 31);
    EXPECT_EQ(picture.pixel(20, 15), kWhite);
    EXPECT_EQ(picture.pixel(15, 30), kYellow);
    picture.clear();
    picture.refresh();
    EXPECT_EQ(countColor(kBlack), kPixels);
}

TEST_F(Picture, TakesTheFocusWhenClicked)
{
    // Takes the focus away first, so that the check can pass through the click alone.
    SetFocus(nullptr);
    SendMessageW(picture.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), picture.hwnd());
}

} // namespace

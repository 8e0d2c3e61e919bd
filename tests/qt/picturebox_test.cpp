/*
 * Checks the picture box through its widget interface: first the geometry around a 600 × 360
 * picture, then the pixels that a grab shows after clear, drawLine and refresh.
 */
#include "platform/picturebox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

TEST(PictureBox, HoldsThePictureInsideASinglePixelBorder)
{
    PictureBox box;
    EXPECT_EQ(box.size(), QSize(602, 362));
    EXPECT_EQ(box.contentsRect(), QRect(1, 1, 600, 360));
    EXPECT_NE(box.focusPolicy() & Qt::ClickFocus, 0);
}

TEST(PictureBox, ShowsWhatWasDrawnAfterRefresh)
{
    PictureBox box;
    box.show();
    box.clear();
    box.setForeColor(kYellow);
    box.drawLine(-1e30f, 100.0f, 1e30f, 100.0f);
    box.refresh();

    // The grab can be in device pixels, so it is scaled back to the widget's size; picture row 100
    // then lies at y = 101.
    const QImage shot = box.grab().toImage().scaled(box.size());
    const QRgb yellow = qRgb(255, 255, 0);
    for (int x = 1; x <= 600; ++x)
        ASSERT_EQ(shot.pixel(x, 101), yellow) << x;
    EXPECT_NE(shot.pixel(0, 101), yellow);   // the border, left and right
    EXPECT_NE(shot.pixel(601, 101), yellow);
    EXPECT_EQ(shot.pixel(300, 200), qRgb(0, 0, 0));

    box.clear();
    box.refresh();
    EXPECT_EQ(box.grab().toImage().scaled(box.size()).pixel(300, 101), qRgb(0, 0, 0));
}

} // namespace

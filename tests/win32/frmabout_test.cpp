/*
 * Checks the about box by running it as a real modal dialog and reading its windows through Win32
 * calls. As showModal blocks until the box closes, each test first queues its steps on a
 * ModalScript, which calls them with the dialog's handle while the box is open, and the last step
 * closes it. The checks after showModal then use what the steps stored and the script's own state.
 */
#include "forms/frmabout.h"

#include "modalscript.h"
#include "rowname.h"
#include "win32test.h"
#include "wingui/iconbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AboutBox, ShowsTheVersionLineAtItsFixedPlace)
{
    frmAbout box;
    ModalScript script;
    script.then([&](HWND dialog) {
        EXPECT_EQ(ModalScript::windowText(dialog), "ﾊﾞｰｼﾞｮﾝ情報");
        EXPECT_EQ(box.lblVersion.text(), "Orvane  Ver 0.7.0");
        EXPECT_FALSE(box.lblCopyright.text().empty());
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        EXPECT_EQ(origin.x, 156);
        EXPECT_EQ(origin.y, 129);
        const SIZE client = ClientSizeOf(dialog);
        EXPECT_EQ(client.cx, 247);
        EXPECT_EQ(client.cy, 103);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
        // The masked value is zero only if all three bits are clear, so a box that could be
        // minimised, maximised or resized fails.
        EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
        EXPECT_EQ(PlaceOf(box.picIcon->hwnd()), (Place{16, 16, 32, 32}));
        EXPECT_EQ(PlaceOf(box.lblVersion.hwnd()), (Place{64, 16, 163, 15}));
        EXPECT_EQ(PlaceOf(box.lblCopyright.hwnd()), (Place{64, 40, 161, 17}));
        EXPECT_EQ(PlaceOf(box.cmdOK.hwnd()), (Place{80, 72, 87, 23}));
        // DM_GETDEFID puts the button's id in the low word and the DC_HASDEFID flag in the high
        // word, so the whole result would not equal the id.
        EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), box.cmdOK.id())
            << "OK is the default button";

        // The icon is drawn: not all of its pixels have the background colour.
        HDC dc = GetDC(box.picIcon->hwnd());
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                drawn += GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW);
        ReleaseDC(box.picIcon->hwnd(), dc);
        EXPECT_GT(drawn, 100);
        SendMessageW(box.cmdOK.hwnd(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(box.showModal(nullptr), IDOK);
    EXPECT_TRUE(script.finished());
}

TEST(AboutBox, EnterEscapeAndTheCloseBoxEachCloseIt)
{
    // 0 is no virtual key and stands here for the close box.
    for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}, WPARAM{0}}) {
        frmAbout box;
        ModalScript script;
        script.then([&](HWND dialog) {
            if (key == 0) {
                PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                return;
            }
            // Posted, so that the key passes through the message loop, where dialog keys are
            // translated; a sent message would go straight to the window procedure.
            PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
            // Bits 30 and 31 mark a key that was down and is being released, as in a real
            // WM_KEYUP.
            PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000000);
        });
        box.showModal(nullptr);
        EXPECT_TRUE(script.finished()) << key;
        EXPECT_FALSE(script.timedOut()) << "closed by the key " << key;
    }
}

struct GestureRow {
    const char* name;
    UINT message;
    bool shift;
    bool ctrl;
    bool alt;
    bool shows;
};

class AboutBoxGesture : public ::testing::TestWithParam<GestureRow> {};

TEST_P(AboutBoxGesture, ShowsTheHiddenMessageOnlyForARightClickWithCtrlAndAlt)
{
    const GestureRow& row = GetParam();
    frmAbout box;
    std::string title;
    std::string text;
    bool aboutStillOpen = false;
    ModalScript script;
    script
        .then([&](HWND) {
            // Mouse messages carry flags for Shift and Ctrl but none for Alt, so the keys are set
            // as held besides being passed in wParam.
            SetHeldKeys(row.shift, row.ctrl, row.alt);
            WPARAM keys = 0;
            if (row.shift)
                keys |= MK_SHIFT;
            if (row.ctrl)
                keys |= MK_CONTROL;
            // Posted, so that the message box it may open runs in the box's loop.
            PostMessageW(box.picIcon->hwnd(), row.message, keys, MAKELPARAM(10, 10));
            PostMessageW(box.hwnd(), WM_NULL, 0, 0);
        })
        .then([&](HWND dialog) {
            SetHeldKeys(false, false, false);
            // For a gesture that shows nothing this step gets the about box again and leaves both
            // strings empty; the next step then closes the box.
            if (dialog != box.hwnd()) {
                title = ModalScript::windowText(dialog);
                text = ModalScript::dialogText(dialog);
                aboutStillOpen = IsWindow(box.hwnd());
                SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
        })
        .then([&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); });
    box.showModal(nullptr);
    EXPECT_TRUE(script.finished());
    if (row.shows) {
        EXPECT_EQ(title, "Orvane");
        EXPECT_EQ(text, "Quillon");
        EXPECT_TRUE(aboutStillOpen);
    } else {
        EXPECT_EQ(text, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AboutBoxGesture,
    ::testing::Values(GestureRow{"right with ctrl and alt", WM_RBUTTONDOWN, false, true, true, true},
                      GestureRow{"right with shift ctrl and alt", WM_RBUTTONDOWN, true, true, true,
                                 false},
                      GestureRow{"right with ctrl", WM_RBUTTONDOWN, false, true, false, false},
                      GestureRow{"right with alt", WM_RBUTTONDOWN, false, false, true, false},
                      GestureRow{"left with ctrl and alt", WM_LBUTTONDOWN, false, true, true, false},
                      GestureRow{"middle with ctrl and alt", WM_MBUTTONDOWN, false, true, true,
                                 false}),
    RowName());

} // namespace

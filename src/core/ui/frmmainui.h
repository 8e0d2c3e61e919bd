#pragma once

// The main window frmmain as data: its size, colours, controls and menus.
// Both front ends build the window from these tables (see controltable.h).

#include "app/appinfo.h"
#include "shared/interfaces.h"
#include "ui/controltable.h"
#include "ui/fontfaces.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The window's own size is given in twips: the outer size, border, caption
// and menu bar included, that LayoutMainWindow sets, and the design's client
// area, which is never seen.
inline constexpr int kFrmmainOuterWidthTwips = 9300;
inline constexpr int kFrmmainOuterHeightTwips = 7200;
inline constexpr PixelSize kFrmmainOuterSize{kFrmmainOuterWidthTwips / kTwipsPerPixel,
                                             kFrmmainOuterHeightTwips / kTwipsPerPixel};

inline constexpr FormRow kFrmmainForm{"frmmain", kAppTitle, FromTwips(0, 0, 5460, 4875)};

// The window's and the button frame's background, and the transport buttons'.
inline constexpr Rgb kFormBackColor{192, 192, 192};

// The sunken border around the drawing area's image (kPictureSize).
inline constexpr int kPictureBorderWidth = 1;

inline constexpr auto kTransportFontFaces = JoinFaces(kDesignGothicFaces, kFreeGothicFaces);
inline constexpr FontChoice kTransportFont{kTransportFontFaces, 12, true, 128};

// picmain at its design size; LayoutMainWindow gives it kPictureSize. The
// frame's left and top are set by LayoutMainWindow. CmdCtrl(0) ">",
// (1) "II", (2) "<" stand left to right as "<", "II", ">".
inline constexpr std::array<ControlRow, 7> kFrmmainControls{{
    {"picmain", kNoIndex, "", "", "", {8, 8, 105, 65}},
    {"frameButton", kNoIndex, "", "", "", {0, 0, 185, 49}},
    {"CmdCtrl", 0, "frameButton", ">", "再生", {72, 16, 25, 25}, &kTransportFont},
    {"CmdCtrl", 1, "frameButton", "II", "一時停止/再開", {40, 16, 25, 25}, &kTransportFont},
    {"CmdCtrl", 2, "frameButton", "<", "逆再生", {8, 16, 25, 25}, &kTransportFont},
    {"CmdStop", kNoIndex, "frameButton", "■", "閉じる", {120, 16, 25, 25}},
    {"CmdEject", kNoIndex, "frameButton", "▲", "開く", {152, 16, 25, 25}},
}};

constexpr const ControlRow& FrmmainControl(std::string_view name, std::int16_t index = kNoIndex)
{
    return FindControl(kFrmmainControls, name, index);
}

// Where LayoutMainWindow puts things, in pixels.
struct MainWindowPlaces {
    PixelSize outer;        // 620 x 480, frame, caption and menu bar included
    PixelRect picmain;      // with its border: 8, 8, 602 x 362 around the image
    double frameLeft = 0;   // 217.5: (620 - 185) / 2, as the design reckons it
    PixelRect frameButton;  // frameLeft rounded half up: 218, 370, 185 x 49
    int timerInterval = 0;  // milliseconds, from TickInterval
};
MainWindowPlaces LayoutMainWindowPlaces(double tickInterval);

// The menus, titles and items in display order. "&" marks the next
// character as the access key; a caption "-" is a separator.
inline constexpr std::int16_t kFileMenu = 0;
inline constexpr std::int16_t kViewMenu = 1;
inline constexpr std::int16_t kHelpMenu = 2;

struct MenuTitleRow {
    std::string_view name;
    std::string_view caption;
};

inline constexpr std::array<MenuTitleRow, 3> kFrmmainMenuTitles{{
    {"mnufile", "ﾌｧｲﾙ(&F)"},
    {"mnuview", "表示(&V)"},
    {"mnuh", "ﾍﾙﾌﾟ(&H)"},
}};

struct MenuItemRow {
    std::int16_t menu = kFileMenu;  // the row of its title in kFrmmainMenuTitles
    std::string_view name;          // "mnuopen"; a separator's name: "filehh0"
    std::int16_t index = kNoIndex;  // the element of mnumode
    std::string_view caption;
    char ctrlKey = '\0';            // 'O' for Ctrl+O; '\0' for no shortcut
    bool checkable = false;
    bool checkedAtDesign = false;

    constexpr bool isSeparator() const { return caption == "-"; }
};

inline constexpr std::array<MenuItemRow, 11> kFrmmainMenuItems{{
    {kFileMenu, "mnuopen", kNoIndex, "ﾃﾞｰﾀを開く(&O)...", 'O'},
    {kFileMenu, "filehh0", kNoIndex, "-"},
    {kFileMenu, "mnuend", kNoIndex, "終了(&X)", 'Q'},
    {kViewMenu, "mnuconfig", kNoIndex, "設定(&O)..."},
    {kViewMenu, "viewhh0", kNoIndex, "-"},
    {kViewMenu, "mnumode", 0, "相対のみ(&R)", 'R', true, true},
    {kViewMenu, "mnumode", 1, "非相対のみ(&N)", 'N', true},
    {kViewMenu, "mnumode", 2, "相対 + 非相対(&B)", 'B', true},
    {kHelpMenu, "mnuhelp", kNoIndex, "ﾍﾙﾌﾟ(&C)"},
    {kHelpMenu, "helphh0", kNoIndex, "-"},
    {kHelpMenu, "mnuversion", kNoIndex, "ﾊﾞｰｼﾞｮﾝ情報(&A)..."},
}};

// A Ctrl shortcut as a menu shows it beside the caption: "Ctrl+O".
std::string ShortcutText(char ctrlKey);

// The item's row in kFrmmainMenuItems: a stable number for a command id.
constexpr std::size_t FrmmainMenuRow(std::string_view name, std::int16_t index = kNoIndex)
{
    for (std::size_t row = 0; row < kFrmmainMenuItems.size(); ++row) {
        if (kFrmmainMenuItems[row].name == name && kFrmmainMenuItems[row].index == index)
            return row;
    }
    throw std::out_of_range("no such menu item");
}

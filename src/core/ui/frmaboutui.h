#pragma once

// The About box frmAbout as data, designed in twips. Both front ends build
// the box from this table (see controltable.h); the version line that replaces
// lblVersion's design text is VersionLine in about/aboutinfo.h.

#include "ui/controltable.h"

#include <array>
#include <cstdint>
#include <string_view>

// The client area stands at this fixed place on the screen, not centred.
inline constexpr FormRow kFrmAboutForm{"frmAbout", "ﾊﾞｰｼﾞｮﾝ情報",
                                        FromTwips(2340, 1935, 3705, 1545), true};

// picIcon shows the program's 32 x 32 icon; cmdOK is the default and the
// cancel button.
inline constexpr std::array<ControlRow, 4> kFrmAboutControls{{
    {"picIcon", kNoIndex, "", "", "", FromTwips(240, 240, 480, 480)},
    {"lblVersion", kNoIndex, "", "ﾊﾞｰｼﾞｮﾝ", "", FromTwips(960, 240, 2445, 225)},
    {"lblCopyright", kNoIndex, "", "© 2026 Orvane 開発者", "", FromTwips(960, 600, 2415, 255)},
    {"cmdOK", kNoIndex, "", "OK", "", FromTwips(1200, 1080, 1310, 345)},
}};

constexpr const ControlRow& FrmAboutControl(std::string_view name,
                                             std::int16_t index = kNoIndex)
{
    return FindControl(kFrmAboutControls, name, index);
}

#pragma once

// The settings dialog frmOption as data, designed in twips. Both front ends
// build the dialog from this table (see controltable.h); the bars' ranges and
// steps are in settings/optionscale.h.

#include "ui/controltable.h"

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr FormRow kFrmOptionForm{"frmOption", "設定", FromTwips(0, 0, 4440, 2130)};

// Element 0 of lblOpt, lblVar and scbOpt serves beta, element 1 the step.
// The labels and bars lie in the frame; lblOpt sizes itself to its text.
// Neither button is the default or the cancel button.
inline constexpr std::array<ControlRow, 9> kFrmOptionControls{{
    {"fraOpt", kNoIndex, "", "値の設定", "", FromTwips(240, 240, 3615, 1095)},
    {"lblOpt", 0, "fraOpt", "β :", "", FromTwips(360, 240, 270, 180)},
    {"lblVar", 0, "fraOpt", "", "", FromTwips(840, 240, 615, 255)},
    {"scbOpt", 0, "fraOpt", "", "", FromTwips(1680, 240, 1695, 255), nullptr, 3},
    {"lblOpt", 1, "fraOpt", "dx :", "", FromTwips(360, 720, 270, 180)},
    {"lblVar", 1, "fraOpt", "", "", FromTwips(840, 720, 615, 255)},
    {"scbOpt", 1, "fraOpt", "", "", FromTwips(1680, 720, 1695, 255), nullptr, 4},
    {"cmdOK", kNoIndex, "", "OK", "", FromTwips(840, 1560, 1215, 375), nullptr, 1},
    {"cmdCancel", kNoIndex, "", "キャンセル", "", FromTwips(2400, 1560, 1215, 375), nullptr, 2},
}};

constexpr const ControlRow& FrmOptionControl(std::string_view name,
                                              std::int16_t index = kNoIndex)
{
    return FindControl(kFrmOptionControls, name, index);
}

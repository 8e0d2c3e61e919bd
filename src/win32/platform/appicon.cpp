#include "platform/appicon.h"

namespace {
// The id of the icon in the resource script.
constexpr WORD kAppIconResource = 1;
} // namespace

HICON AppIcon(int size)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                         MAKEINTRESOURCEW(kAppIconResource), IMAGE_ICON, size,
                                         size, LR_DEFAULTCOLOR | LR_SHARED));
}

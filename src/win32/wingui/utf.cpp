/*
 * Converts between UTF-8 and UTF-16 through the core's functions, and decodes system text of
 * uncertain encoding with the Windows API.
 */
#include "wingui/utf.h"

#include "io/widetext.h"
#include "wingui/winapi.h"

namespace {

std::wstring widen(std::string_view text, UINT codePage, DWORD flags)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // The first call only measures; the second fills a string of exactly that length.
    const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
    return wide;
}

} // namespace

// The core's conversions: the same rules for every path and text, on both
// sides of the program.
std::wstring Widen(std::string_view utf8)
{
    return WideFromUtf8(utf8);
}

std::string Narrow(std::wstring_view utf16)
{
    return Utf8FromWide(utf16);
}

std::wstring WidenSystemText(std::string_view text)
{
    // The strict flag makes malformed UTF-8 fail and come back empty instead of with replacement
    // characters. A lone byte 0xE9, for example, fails here and is read again in the ANSI code
    // page.
    std::wstring wide = widen(text, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (wide.empty() && !text.empty())
        wide = widen(text, CP_ACP, 0);
    return wide;
}

#pragma once

#include <string>
#include <string_view>

// The core speaks UTF-8; Windows' W functions speak UTF-16.

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// Text from a C runtime or system message: UTF-8 where it is valid, else the
// system's ANSI code page.
std::wstring WidenSystemText(std::string_view text);

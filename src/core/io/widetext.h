#pragma once

#include <string>
#include <string_view>

// UTF-8, the program's own form of every text and path, to and from the
// system's wide form: UTF-16 where wchar_t has 16 bits (Windows), UTF-32
// elsewhere. Malformed input never fails: each bad sequence (a stray or cut
// UTF-8 byte, a lone surrogate) becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The text with each byte that is not part of well-formed UTF-8 written as
// \xHH (upper-case hex), for a message that names a path: on Linux a name is
// the user's bytes, and the message must stay valid UTF-8 without losing them.
// Well-formed text, a literal U+FFFD among it, comes back unchanged.
std::string EscapeNonUtf8(std::string_view bytes);

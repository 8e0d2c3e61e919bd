/*
 * Converts text between UTF-8 and the system's wide form, and escapes the bytes that are not
 * UTF-8. Reading UTF-8 goes through decodeUtf8, which checks one sequence and moves the caller's
 * index, so each loop over it advances by at least one byte and ends. Writing goes through
 * appendUtf8, which checks nothing: Utf8FromWide replaces lone surrogates and values out of range
 * before calling it.
 */
#include "io/widetext.h"

#include <cstdint>
#include <type_traits>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kUtf16 = sizeof(wchar_t) == 2;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one code point at `at` and moves past it; a malformed sequence
// gives U+FFFD and moves past its first byte only.
char32_t decodeUtf8(std::string_view in, std::size_t& at)
{
    // The caller must keep `at` below in.size(); this read has no check of its own.
    const auto lead = static_cast<unsigned char>(in[at]);
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value that needs this length. C0 80 would decode to 0, below 0x80, and is
    // refused as overlong.
    char32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
        least = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from F8 to FF.
        ++at;
        return kReplacement;
    }
    if (in.size() - at < length) {
        ++at;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(in[at + k]);
        if (!isContinuation(next)) {
            // The byte that broke the sequence is read afresh next time: E2 41 42 gives U+FFFD,
            // then "A" and "B".
            ++at;
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        ++at;
        return kReplacement;
    }
    at += length;
    return value;
}

// For example U+20AC takes the third branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::wstring WideFromUtf8(std::string_view utf8)
{
    std::wstring out;
    // Enough for any input, since no sequence gives more wide units than it has bytes.
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char32_t c = decodeUtf8(utf8, at);
        if (kUtf16 && c >= 0x10000) {
            // U+1F600 leaves v = 0xF600, which splits into D83D and DE00.
            const char32_t v = c - 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

std::string Utf8FromWide(std::wstring_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (std::size_t k = 0; k < wide.size(); ++k) {
        auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(wide[k]));
        // A high surrogate is joined only with a low one right after it: D83D DE00 gives back
        // U+1F600. Otherwise it stays as it is and is replaced below.
        if (kUtf16 && c >= 0xD800 && c <= 0xDBFF && k + 1 < wide.size()) {
            const auto low = static_cast<char32_t>(wide[k + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++k;
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = kReplacement;
        appendUtf8(out, c);
    }
    return out;
}

std::string EscapeNonUtf8(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t start = at;
        const char32_t c = decodeUtf8(bytes, at);
        // A malformed sequence moves one byte; U+FFFD written out takes three.
        if (c == kReplacement && at == start + 1) {
            // The byte E9 on its own becomes the four characters \xE9.
            const auto byte = static_cast<unsigned char>(bytes[start]);
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out.append(bytes.substr(start, at - start));
        }
    }
    return out;
}

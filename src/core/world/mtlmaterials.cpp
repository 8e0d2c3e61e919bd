/*
 * Reads material names and diffuse colours out of MTL text, and separately judges a library's name
 * by its spelling alone. The reader cuts the text into lines and takes words off the front of
 * each; properties apply to the latest material begun.
 */
#include "world/mtlmaterials.h"

#include "io/decimaltext.h"

#include <cmath>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The next blank-separated word of s, taken off its front.
std::string_view nextWord(std::string_view& s)
{
    // At the end of the line the word is empty. Words are views into the caller's text, not
    // copies.
    s = trimmed(s);
    std::size_t end = 0;
    while (end < s.size() && !isBlank(s[end]))
        ++end;
    const std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

} // namespace

std::vector<MtlMaterial> ReadMtlMaterials(std::string_view text)
{
    std::vector<MtlMaterial> materials;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and the loop would never finish. A CR LF
        // pair yields an extra empty line, which matches no keyword.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string_view keyword = nextWord(line);
        if (keyword == "newmtl") {
            MtlMaterial m;
            // The whole rest of the line is the name, so blanks inside it are kept.
            m.name = std::string(trimmed(line));
            materials.push_back(std::move(m));
        } else if (keyword == "Kd" && !materials.empty()) {
            double rgb[3];
            bool reads = true;
            for (double& channel : rgb) {
                const Result<double> value = ParseDecimal(nextWord(line));
                reads = reads && value && std::isfinite(*value);
                channel = value ? *value : 0.0;
            }
            // "Kd spectral FILE" and "Kd xyz X Y Z" are not colours of ours.
            if (reads && trimmed(line).empty()) {
                MtlMaterial& m = materials.back();
                m.hasDiffuse = true;
                for (int k = 0; k < 3; ++k)
                    m.diffuse[k] = rgb[k];
            }
        }
    }
    return materials;
}

bool IsMaterialLibraryNameBeside(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t start = 0;
    // Parts are compared whole: "a/../b" is refused, "..a/b" is not. Both slashes separate,
    // whatever the platform.
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part == "..")
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The font faces of the program's texts, each list in order of preference.

// The proportional Japanese Gothic the design names, in its Japanese and its
// English name.
inline constexpr std::array<std::string_view, 2> kDesignGothicFaces{"ＭＳ Ｐゴシック", "MS PGothic"};

// The free proportional Gothic that stands in for it where it is missing, as
// on Linux and under Wine.
inline constexpr std::array<std::string_view, 2> kFreeGothicFaces{"IPAPGothic", "IPAPゴシック"};

template <std::size_t A, std::size_t B>
constexpr std::array<std::string_view, A + B> JoinFaces(const std::array<std::string_view, A>& first,
                                                        const std::array<std::string_view, B>& then)
{
    std::array<std::string_view, A + B> faces{};
    for (std::size_t i = 0; i < A; ++i)
        faces[i] = first[i];
    for (std::size_t i = 0; i < B; ++i)
        faces[A + i] = then[i];
    return faces;
}

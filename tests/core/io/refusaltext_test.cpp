#include "io/filereplacer.h"
#include "io/refusaltext.h"
#include "io/result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// What a Japanese text may hold in Latin letters: the names it shows as they
// are, each standing as a word of its own: the axes and the numbers asked
// for, the formats' names and the words their files are written in.
const std::vector<std::string_view> kNamesInJapanese = {
    "X,Y,Z", "YAW,PITCH,ROLL", "y", "z", "x",
    // OBJ
    "p", "l", "f",
    // PLY
    "PLY", "ply", "end_header", "format", "ascii", "binary_little_endian", "binary_big_endian", "element",
    "property", "list", "NAME", "COUNT", "TYPE", "COUNTTYPE", "vertex", "face", "edge", "vertex_indices",
    "vertex1", "vertex2",
    // STL
    "STL", "solid", "facet", "normal", "I", "J", "K",
    // glTF
    "glTF", "glb", "JSON", "BIN", "VEC3", "SCALAR", "POSITION",
    // flight paths
    "thrust", "turn", "coast", "brake"};

// The kinds whose Japanese leaves out the words that fill them: a library's
// own words, which are English.
bool leavesOutItsFilling(Refused kind)
{
    return kind == Refused::ModelCannotBeReadBecause || kind == Refused::GltfCannotBeReadBecause;
}

bool isLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A byte that continues a name: "vertex" is no name of its own in "vertex_indices".
bool isWordByte(char c) { return isLatinLetter(c) || c == '_' || (c >= '0' && c <= '9'); }

bool hasLatinLetter(std::string_view text)
{
    for (const char c : text)
        if (isLatinLetter(c))
            return true;
    return false;
}

// The text without what filled it and without the names it may show.
std::string withoutFillings(std::string text, const std::vector<std::string>& fillings)
{
    for (const std::string& filling : fillings)
        for (std::size_t at; (at = text.find(filling)) != std::string::npos;)
            text.erase(at, filling.size());
    for (std::string_view name : kNamesInJapanese)
        for (std::size_t from = 0, at; (at = text.find(name, from)) != std::string::npos;) {
            const std::size_t end = at + name.size();
            if ((at > 0 && isWordByte(text[at - 1])) || (end < text.size() && isWordByte(text[end]))) {
                from = end; // a part of a longer word: not the name
                continue;
            }
            text.erase(at, name.size());
            from = at;
        }
    return text;
}

bool isJapanese(std::string_view text)
{
    // Every Japanese text holds kana or kanji: a lead byte of U+3000 to U+9FFF
    // or a full-width form.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xEF)
            return true;
    return false;
}

// Every kind of refusal has its words in both languages, each filled by as
// many words as the kind takes, and the Japanese shows no English of its own.
TEST(RefusalText, EveryKindIsSaidInEnglishAndInJapanese)
{
    const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
    for (int k = 0; k < kRefusedKinds; ++k) {
        const auto kind = static_cast<Refused>(k);
        SCOPED_TRACE("kind " + std::to_string(k));
        std::vector<std::string> fillings;
        for (int a = 0; a < RefusedArgCount(kind); ++a) {
            std::string filling(1, '<');
            filling += std::to_string(a);
            filling += '>';
            fillings.push_back(filling);
        }
        const Refusal refusal(kind, fillings, full);
        const std::string english = refusal.text(Language::English);
        const std::string japanese = refusal.text(Language::Japanese);
        EXPECT_EQ(english, refusal.reason());
        EXPECT_FALSE(english.empty());
        EXPECT_FALSE(isJapanese(english)) << english;
        EXPECT_TRUE(isJapanese(japanese)) << japanese;
        EXPECT_FALSE(hasLatinLetter(withoutFillings(japanese, fillings))) << japanese;
        for (const std::string& filling : fillings) {
            EXPECT_NE(english.find(filling), std::string::npos) << english;
            // The model library's own words are English: the Japanese leaves them out.
            if (!leavesOutItsFilling(kind)) {
                EXPECT_NE(japanese.find(filling), std::string::npos) << japanese;
            }
        }
        EXPECT_EQ(english.find('{'), std::string::npos) << english;
        EXPECT_EQ(japanese.find('{'), std::string::npos) << japanese;
        if (RefusedTakesSystemWords(kind)) {
            EXPECT_NE(english.find(full.message()), std::string::npos) << english;
            EXPECT_NE(japanese.find("ディスクに空きがありません"), std::string::npos) << japanese;
        }
    }
}

// The errors a file meets are said in Japanese, the replacer's refusals of
// what is not a file too; any other keeps its number, never English words.
TEST(RefusalText, TheSystemsErrorsAreSaidInJapanese)
{
    const std::vector<std::error_code> errors = {
        {ENOENT, std::generic_category()},    {EACCES, std::generic_category()},
        {ENOSPC, std::generic_category()},    {EFBIG, std::generic_category()},
        {EROFS, std::generic_category()},     {ENOTDIR, std::generic_category()},
        {ELOOP, std::generic_category()},     {ENAMETOOLONG, std::generic_category()},
        {EIO, std::generic_category()},       {EISDIR, std::generic_category()},
        {static_cast<int>(OutputRefusal::Folder), OutputRefusalCategory()},
        {static_cast<int>(OutputRefusal::Device), OutputRefusalCategory()},
        {static_cast<int>(OutputRefusal::Fifo), OutputRefusalCategory()},
        {static_cast<int>(OutputRefusal::Socket), OutputRefusalCategory()},
        {static_cast<int>(OutputRefusal::NotAFile), OutputRefusalCategory()},
        {EPROTO, std::generic_category()}, // none a file meets: its number
#ifdef _WIN32
        {5, WindowsErrorCategory()},   // ERROR_ACCESS_DENIED
        {3, WindowsErrorCategory()},   // ERROR_PATH_NOT_FOUND
        {112, WindowsErrorCategory()}, // ERROR_DISK_FULL
        {32, WindowsErrorCategory()},  // ERROR_SHARING_VIOLATION
#endif
    };
    for (const std::error_code& error : errors) {
        SCOPED_TRACE(error.message());
        const std::string japanese = SystemWords(error, Language::Japanese);
        EXPECT_TRUE(isJapanese(japanese)) << japanese;
        EXPECT_FALSE(hasLatinLetter(japanese)) << japanese;
        EXPECT_EQ(SystemWords(error, Language::English), error.message());
    }
#ifdef _WIN32
    EXPECT_EQ(SystemWords({5, WindowsErrorCategory()}, Language::Japanese), "アクセスが拒否されました");
#endif
    EXPECT_NE(SystemWords({EPROTO, std::generic_category()}, Language::Japanese).find(std::to_string(EPROTO)),
              std::string::npos);
    EXPECT_NE(SystemWords({ENOSPC, std::generic_category()}, Language::Japanese),
              SystemWords({EACCES, std::generic_category()}, Language::Japanese));
}

} // namespace

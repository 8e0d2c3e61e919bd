/*
 * Checks the conversions between UTF-8, wide text and paths, and the path rules built on them:
 * device names, the folder of a file, long paths and hidden files. The pure text functions are
 * driven by tables of input and expected output. The file system tests write real files into a
 * TempDir with WriteFileReplacing, then look at them through directory listings and the
 * IsOrdinaryFile family. What depends on the system's own naming rules is compiled for that system
 * alone.
 */
#include "io/filereplacer.h"
#include "io/paths.h"
#include "io/widetext.h"

#include "rowname.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Copies unit by unit, which is enough on Windows, where wchar_t is itself a UTF-16 unit and
// surrogate pairs pass through as they stand.
std::wstring wide(std::u16string_view units)
{
    return std::wstring(units.begin(), units.end());
}
#endif

// ---- UTF-8 and the wide form ---------------------------------------------

struct WideCase {
    const char* name;
    std::string utf8;
    // The same text as code points, since its wide form depends on the size of wchar_t; wideOf
    // derives that form.
    std::u32string codePoints;
};

const WideCase kWideCases[] = {
    {"empty", "", U""},
    {"ASCII", "Kestrun.ini", U"Kestrun.ini"},
    {"half-width katakana", "\xEF\xBE\x83\xEF\xBE\x9E\xEF\xBD\xB0\xEF\xBE\x80", U"\uFF83\uFF9E\uFF70\uFF80"},
    {"kanji and kana", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE", U"\u65E5\u672C\u8A9E\u306E"},
    {"two-byte forms", "\xC3\xA9\xC3\x9F", U"\u00E9\u00DF"},
    {"beyond the basic plane", "\xF0\x9F\x9A\x80", U"\U0001F680"},
};

// Builds the expected wide text without calling the conversions under test, so that a mistake in
// them cannot hide in the expectation.
std::wstring wideOf(std::u32string_view codePoints)
{
    std::wstring out;
    for (char32_t c : codePoints) {
        // With a 16-bit wchar_t a code point beyond U+FFFF needs a surrogate pair. For U+1F680 the
        // offset is 0xF680: its upper bits, 0x3D, give 0xD83D and its low ten bits, 0x280, give
        // 0xDE80. With a 32-bit wchar_t it stays one unit.
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

class WideText : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideText, ConvertsBothWaysWithoutLoss)
{
    const WideCase& c = GetParam();
    EXPECT_EQ(WideFromUtf8(c.utf8), wideOf(c.codePoints));
    EXPECT_EQ(Utf8FromWide(wideOf(c.codePoints)), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, WideText, ::testing::ValuesIn(kWideCases), RowName());

TEST(WideText, EachMalformedSequenceBecomesOneReplacementCharacter)
{
    // The count goes by bytes: each byte that belongs to no valid sequence gives its own U+FFFD,
    // so the encoded surrogate ED A0 80 gives three. A good character right after the break is
    // kept. Literals are split before a letter such as b, which would otherwise be read as another
    // digit of the hex escape.
    const struct {
        const char* name;
        std::string utf8;
        std::wstring expected;
    } cases[] = {
        {"stray continuation byte", "a\x80" "b", L"a\uFFFDb"},
        {"sequence cut by the end", "a\xE6\x97", L"a\uFFFD\uFFFD"},
        {"sequence cut by ASCII", "\xE6" "a", L"\uFFFDa"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte that never starts a sequence", "\xFF", L"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WideFromUtf8(c.utf8), c.expected) << c.name;

    const std::string replacement = "\xEF\xBF\xBD";
    // The high surrogate is followed by an ordinary letter instead of its low half: it alone is
    // replaced, and the b survives.
    EXPECT_EQ(Utf8FromWide(std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}),
              "a" + replacement + "b")
        << "lone high surrogate";
    EXPECT_EQ(Utf8FromWide(std::wstring{static_cast<wchar_t>(0xDC00)}), replacement)
        << "lone low surrogate";
}

TEST(EscapeNonUtf8, WritesEachByteOutsideUtf8AsHexAndKeepsTheRest)
{
    // An escape is four characters of text: a backslash, an x and two upper-case hex digits. A
    // genuine U+FFFD in the input must stay, so the escaping cannot rely on finding replacement
    // characters after a conversion. In E9 C3 A9 the first byte announces three, but C3 cannot
    // continue it; only E9 is escaped, and C3 A9 is kept as a character.
    const struct {
        const char* name;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"Latin-1 name", "caf\xE9.gif", "caf\\xE9.gif"},
        {"valid UTF-8 kept", "caf\xC3\xA9 \xE6\x97\xA5.gif", "caf\xC3\xA9 \xE6\x97\xA5.gif"},
        {"written-out U+FFFD kept", "a\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD" "b"},
        {"sequence cut by the end", "a\xE6\x97", "a\\xE6\\x97"},
        {"stray continuation byte", "\x80" "b", "\\x80" "b"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"byte that never starts a sequence", "\xFF", "\\xFF"},
        {"good sequence after a bad byte", "\xE9\xC3\xA9", "\\xE9\xC3\xA9"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeNonUtf8(c.bytes), c.shown) << c.name;
}

// ---- paths in UTF-8 --------------------------------------------------------

TEST(PathFromUtf8, AJapaneseNameReachesTheFileSystemAsItIs)
{
    TempDir dir;
    const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\xA0\xB4\xE9\x9D\xA2.txt";
    const std::string utf8 = PathToUtf8(dir.path()) + "/" + name;
    WriteFileReplacing(PathFromUtf8(utf8), "1,1,0,1,1,3000\r\n");

    std::vector<std::string> listed;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        listed.push_back(PathToUtf8(entry.path().filename()));
    // Comparing the whole list also shows that the write left no temporary beside the file.
    EXPECT_EQ(listed, std::vector<std::string>{name});
#ifdef _WIN32
    // What Explorer shows: the system's own wide name.
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((dir.path() / L"*.txt").c_str(), &found);
    // Fatal, so that an invalid handle never reaches FindClose. The name is already in found, and
    // the search can be closed before it is compared.
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(std::wstring(found.cFileName), wide(u"\u65E5\u672C\u8A9E\u306E\u5834\u9762.txt"));
#endif
    EXPECT_TRUE(IsOrdinaryFile(PathFromUtf8(utf8)));
    EXPECT_EQ(TempDir::read(PathFromUtf8(utf8)), "1,1,0,1,1,3000\r\n");
}

#ifndef _WIN32
// On Linux a name is bytes: one that is not UTF-8 is the user's, kept as it is.
TEST(PathFromUtf8, ANameThatIsNotUtf8ReachesTheFileSystemAsItsBytes)
{
    TempDir dir;
    // E9 would start a three-byte sequence, but the dot after it cannot continue one.
    const std::string name = "caf\xE9.txt";
    const std::string path = PathToUtf8(dir.path()) + "/" + name;
    WriteFileReplacing(PathFromUtf8(path), "1,1,0,1,1,3000\r\n");

    std::vector<std::string> listed;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        listed.push_back(entry.path().filename().native());
        // The way back must give the same bytes, with no replacement character or escape in place
        // of E9.
        EXPECT_EQ(PathToUtf8(entry.path()), path);
    }
    EXPECT_EQ(listed, std::vector<std::string>{name});
    std::ifstream in;
    const Status opened = OpenOrdinaryFile(PathFromUtf8(path), in);
    EXPECT_TRUE(opened) << opened.reason();
}
#endif

// ---- device names ----------------------------------------------------------

TEST(NamesWindowsDevice, KnowsEveryReservedNameInEveryDisguise)
{
    // Only the last component counts, so a folder called NUL is no device. Case, anything after
    // the first dot, blanks before that dot and a trailing colon make no difference. COM and LPT
    // need exactly one digit, for which a superscript one (C2 B9) also passes, while COM10 is an
    // ordinary name. The device prefix, with either kind of slash, is enough by itself, whatever
    // name follows.
    const struct {
        const char* path;
        bool device;
    } cases[] = {
        {"CON", true},
        {"con", true},
        {"NUL", true},
        {"Nul.txt", true},
        {"C:\\scenes\\nul.txt", true},
        {"C:/scenes/COM1", true},
        {"COM1.scene.txt", true},
        {"lpt9", true},
        {"PRN", true},
        {"AUX:", true},
        {"nul .txt", true},
        {"C:NUL", true},
        {"CONIN$", true},
        {"conout$", true},
        {"COM\xC2\xB9", true},
        {"\\\\.\\COM1", true},
        {"//./pipe/orvane", true},
        {"COM10", false},
        {"COM", false},
        {"LPTX", false},
        {"console.txt", false},
        {"C:\\scenes\\nullify.txt", false},
        {"C:\\NUL\\scene.txt", false},
        {"C:\\", false},
        {"", false},
        {"\\\\server\\share\\scene.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesWindowsDevice(c.path), c.device) << c.path;
}

// ---- the folder of a file -------------------------------------------------

struct FolderRow {
    const char* name;
    const char* file;
    // Passed in rather than taken from the platform, so the Windows rows run on Linux too.
    char separator;
    const char* folder;
};

class FolderOfFileTest : public ::testing::TestWithParam<FolderRow> {};

TEST_P(FolderOfFileTest, KeepsOneSeparatorOnlyAtARoot)
{
    const FolderRow& row = GetParam();
    EXPECT_EQ(FolderOfFile(row.file, row.separator), row.folder);
}

// A root keeps its separator because C: without one means the current folder of that drive, not
// its root. The Japanese row holds multi-byte characters, whose UTF-8 bytes are all 0x80 or above
// and so never match a separator. A bare name has no folder and gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Rows, FolderOfFileTest,
    ::testing::Values(
        FolderRow{"drive root", "C:\\Kestrun.exe", '\\', "C:\\"},
        FolderRow{"folder", "C:\\Tools\\Fly\\Kestrun.exe", '\\', "C:\\Tools\\Fly"},
        FolderRow{"share root", "\\\\server\\share\\Kestrun.exe", '\\', "\\\\server\\share\\"},
        FolderRow{"folder on a share", "\\\\server\\share\\Fly\\Kestrun.exe", '\\',
                  "\\\\server\\share\\Fly"},
        FolderRow{"long path root", "\\\\?\\D:\\Kestrun.exe", '\\', "\\\\?\\D:\\"},
        FolderRow{"long path share root", "\\\\?\\UNC\\server\\share\\Kestrun.exe", '\\',
                  "\\\\?\\UNC\\server\\share\\"},
        FolderRow{"japanese folder", "C:\\\xE9\xA3\x9B\xE8\xA1\x8C\\Kestrun.exe", '\\',
                  "C:\\\xE9\xA3\x9B\xE8\xA1\x8C"},
        FolderRow{"unix root", "/Kestrun", '/', "/"},
        FolderRow{"unix folder", "/opt/orvane/Kestrun", '/', "/opt/orvane"},
        FolderRow{"bare name", "Kestrun", '/', ""}),
    RowName());

// ---- long paths ------------------------------------------------------------

// A folder chain whose files' paths are well past 260 characters.
fs::path deepFolder(const TempDir& dir)
{
    fs::path folder = dir.path();
    const std::string part(40, 'd');
    for (int level = 0; level < 8; ++level) {
        // Each level adds a separator and 41 characters, so eight add 336 to the temporary
        // folder's path, while every single name stays well below the usual limit of 255.
        folder /= part + std::to_string(level);
        // Only the call gets the system form. The folder returned is the plain path, which leaves
        // it to the functions under test to cope with its length.
        fs::create_directory(SystemFilePath(folder));
    }
    return folder;
}

TEST(LongPath, AFileFarPastTheClassicLimitIsWrittenAndFoundWhole)
{
    TempDir dir;
    const fs::path folder = deepFolder(dir);
    const fs::path file = folder / "Kestrun.ini";
    // Without this the test could pass on a path too short to prove anything.
    ASSERT_GT(PathToUtf8(file).size(), 300u);

    WriteFileReplacing(file, "0.3,45,1\r\n");
    // The second write meets an existing file, so replacing is tried at this length as well as
    // creating.
    WriteFileReplacing(file, "0.9,10,2\r\n");
    EXPECT_TRUE(IsOrdinaryFile(file));
    // The trip through UTF-8 and back must not shorten or alter the long path.
    EXPECT_TRUE(IsListedOrdinaryFile(PathFromUtf8(PathToUtf8(file))));
    EXPECT_EQ(TempDir::read(SystemFilePath(file)), "0.9,10,2\r\n");
    EXPECT_FALSE(IsOrdinaryFile(folder));
}

#ifdef _WIN32
TEST(SystemFilePath, PrefixesOnlyPathsTooLongForTheClassicLimit)
{
    // The prefix makes Windows take a path literally, so slashes, dots and double dots have to be
    // resolved before it is added: C:/a/../x/./b becomes C:\x\b behind the prefix. A share swaps
    // its two leading backslashes for the UNC form, and a path that already has the prefix must
    // not get a second one.
    const std::wstring longPart(300, L'x');
    const struct {
        const char* name;
        std::wstring in;
        std::wstring out;
    } cases[] = {
        {"short path unchanged", L"C:\\Orvane\\Kestrun.ini", L"C:\\Orvane\\Kestrun.ini"},
        {"long path prefixed", L"C:\\" + longPart, L"\\\\?\\C:\\" + longPart},
        {"long path tidied first", L"C:/a/../" + longPart + L"/./b",
         L"\\\\?\\C:\\" + longPart + L"\\b"},
        {"long share path", L"\\\\server\\share\\" + longPart,
         L"\\\\?\\UNC\\server\\share\\" + longPart},
        {"already prefixed", L"\\\\?\\C:\\" + longPart, L"\\\\?\\C:\\" + longPart},
    };
    // Compares the native strings, as comparing paths would treat a slash and a backslash as
    // equal.
    for (const auto& c : cases)
        EXPECT_EQ(SystemFilePath(fs::path(c.in)).native(), c.out) << c.name;
}

// ---- what a directory listing shows ----------------------------------------

bool setAttributes(const fs::path& path, DWORD attributes)
{
    return SetFileAttributesW(path.c_str(), attributes) != 0;
}

TEST(IsListedOrdinaryFile, AHiddenOrSystemFileCountsAsMissing)
{
    const struct {
        const char* name;
        DWORD attributes;
        bool listed;
    } cases[] = {
        {"plain", FILE_ATTRIBUTE_NORMAL, true},
        {"archive", FILE_ATTRIBUTE_ARCHIVE, true},
        {"read-only", FILE_ATTRIBUTE_READONLY, true},
        {"hidden", FILE_ATTRIBUTE_HIDDEN, false},
        {"system", FILE_ATTRIBUTE_SYSTEM, false},
        {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
    };
    for (const auto& c : cases) {
        // A new folder for each row, so that no attribute carries over from the row before.
        TempDir dir;
        const auto path = dir.write("Kestrun.ini", "0.3,45,1\r\n");
        ASSERT_TRUE(setAttributes(path, c.attributes)) << c.name;
        EXPECT_EQ(IsListedOrdinaryFile(path), c.listed) << c.name;
        // The attributes affect the listing only: a hidden file is still an ordinary one.
        EXPECT_TRUE(IsOrdinaryFile(path)) << c.name;
        // Reset before the folder goes out of scope, because DeleteFile refuses a read-only file.
        setAttributes(path, FILE_ATTRIBUTE_NORMAL);
    }
}
#endif

} // namespace

/*
 * Turns a font design into an owned GDI font. The design's faces are tried in order against the
 * installed fonts, the chosen name joins the size, weight and character set in a LOGFONTW, and the
 * new handle goes into a Font, which deletes it when destroyed or overwritten.
 */
#include "wingui/font.h"

#include "ui/controltable.h"
#include "wingui/utf.h"

#include <cwchar>

namespace {

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

bool hasFace(HDC dc, const std::wstring& face)
{
    LOGFONTW query{};
    // Matches the face under whichever character set it has; the design's own charSet plays no
    // part in this test.
    query.lfCharSet = DEFAULT_CHARSET;
    // Copies at most 31 characters, so the last place, zeroed above, stays the terminator.
    wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &query, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

} // namespace

Font::~Font()
{
    if (m_font)
        DeleteObject(m_font);
}

Font& Font::operator=(Font&& other) noexcept
{
    // Without this test, assigning a font to itself would delete it and lose the handle.
    if (this != &other) {
        if (m_font)
            DeleteObject(m_font);
        m_font = other.m_font;
        other.m_font = nullptr;
    }
    return *this;
}

std::wstring InstalledFace(const FontChoice& design)
{
    HDC dc = GetDC(nullptr);
    std::wstring chosen;
    for (std::string_view face : design.faces) {
        const std::wstring wide = Widen(face);
        if (hasFace(dc, wide)) {
            chosen = wide;
            break;
        }
    }
    ReleaseDC(nullptr, dc);
    // An empty list leaves the name empty, and the font mapper then goes by the other attributes.
    if (chosen.empty() && !design.faces.empty())
        chosen = Widen(design.faces.front());
    return chosen;
}

// The controls are placed in the design's pixels at any density of the
// display, so their text is sized in those pixels too: 12 pt is 16 pixels.
Font CreateTableFont(const FontChoice& design)
{
    LOGFONTW font{};
    // Negative: the character height, as point sizes are meant.
    font.lfHeight = -PointsToPixels(design.pointSize);
    font.lfWeight = design.bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = static_cast<BYTE>(design.charSet);
    font.lfQuality = DEFAULT_QUALITY;
    const std::wstring face = InstalledFace(design);
    wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return Font(CreateFontIndirectW(&font));
}

Font CreateMessageFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                   kDesignPixelsPerInch))
        return Font(CreateFontIndirectW(&metrics.lfMessageFont));
    // A stock object is the system's, but the DeleteObject in ~Font does it no harm.
    return Font(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

#include "world/objcheck.h"

#include "io/fieldreader.h"
#include "world/edgeset.h"
#include "world/worldformats.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kMinVertexNumbers = 3; // x y z
constexpr int kMaxVertexNumbers = 7; // then w, or the colours r g b that some programs add
constexpr std::size_t kQuotedLength = 24;
// tinyobjloader adds up an exponent's digits in an int that may overflow, and
// forms the number with pow(5, exponent), infinite past 441 even for a zero.
// Doubles reach from 1e-324 to 1e308: no model means an exponent beyond 400.
constexpr long long kMaxExponent = 400;
// tinyobjloader reads every index with atoi.
constexpr long long kMaxIndex = std::numeric_limits<int>::max();

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A control byte other than a tab or a line end: no text of a model holds one.
bool isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

std::string quoted(std::string_view token)
{
    const bool cut = token.size() > kQuotedLength;
    std::string text(1, '"');
    text.append(cut ? token.substr(0, kQuotedLength) : token);
    text.append(cut ? "...\"" : "\"");
    return text;
}

class Words {
public:
    explicit Words(std::string_view line) : m_rest(line) {}
    std::optional<std::string_view> next()
    {
        std::size_t i = 0;
        while (i < m_rest.size() && isBlank(m_rest[i]))
            ++i;
        if (i == m_rest.size())
            return std::nullopt;
        std::size_t end = i;
        while (end < m_rest.size() && !isBlank(m_rest[end]))
            ++end;
        const std::string_view word = m_rest.substr(i, end - i);
        m_rest.remove_prefix(end);
        return word;
    }

private:
    std::string_view m_rest;
};

// The exponent of a number in the field reader's syntax, as written, or 0.
long long writtenExponent(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    if (e == std::string_view::npos)
        return 0;
    std::string_view digits = number.substr(e + 1);
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
        digits.remove_prefix(1);
    long long value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > kMaxExponent)
            return value;
    }
    return value;
}

// Whether a number the field reader finds out of range is so because it is
// too small, not too large: its leading digit's place, with the exponent,
// below the units. Only numbers in the field reader's syntax come here.
bool underflows(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
            digits.remove_prefix(1);
        for (const char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t lead = mantissa.find_first_of("123456789");
    if (lead == std::string_view::npos)
        return false;
    const long long place = lead < point ? static_cast<long long>(point - lead) - 1
                                         : -static_cast<long long>(lead - point);
    return place + exponent < 0;
}

// An index as tinyobjloader's atoi reads it: a whole number within an int.
std::optional<long long> integerOf(std::string_view s)
{
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+')
        ++first;
    long long value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last || value > kMaxIndex
        || value < -kMaxIndex)
        return std::nullopt;
    return value;
}

class Checker {
public:
    explicit Checker(std::string_view text) : m_text(text) {}

    Result<ObjCheck> run()
    {
        std::size_t start = 0;
        std::string joined; // a line continued by backslashes, put together
        while (start < m_text.size() && !m_refusal) {
            const std::size_t lineStart = start;
            m_line = m_physicalLine + 1;
            std::string_view line;
            bool continued = false;
            for (;;) {
                ++m_physicalLine;
                std::size_t end = start;
                while (end < m_text.size() && m_text[end] != '\n' && m_text[end] != '\r') {
                    if (isControl(static_cast<unsigned char>(m_text[end]))) {
                        m_line = m_physicalLine;
                        fail(Refused::ControlByte);
                        return std::move(*m_refusal);
                    }
                    ++end;
                }
                std::string_view piece = m_text.substr(start, end - start);
                start = end;
                if (start < m_text.size()) {
                    const bool cr = m_text[start] == '\r';
                    ++start;
                    if (cr && start < m_text.size() && m_text[start] == '\n')
                        ++start;
                }
                // A backslash at the end of a line joins the next line on, as a blank.
                const bool continues = !piece.empty() && piece.back() == '\\';
                if (!continues && !continued) {
                    line = piece;
                    break;
                }
                if (!continued)
                    joined.clear();
                continued = true;
                joined.append(continues ? piece.substr(0, piece.size() - 1) : piece);
                if (!continues || start == m_text.size()) {
                    line = joined;
                    break;
                }
                joined.push_back(' ');
            }
            m_changed = continued;
            checkLine(line);
            if (m_changed && !m_rewriting) {
                // The lines before are as tinyobjloader reads them; from here
                // on every line is written again.
                m_rewriting = true;
                // Never longer than the text, but for a last line end it lacked.
                m_result.rewritten.reserve(m_text.size() + 1);
                m_result.rewritten.assign(m_text.substr(0, lineStart));
            }
            if (m_rewriting) {
                m_result.rewritten += m_out;
                m_result.rewritten += '\n';
            }
        }
        if (!m_refusal && m_largestIndex > m_result.vertices) {
            m_line = m_largestIndexLine;
            fail(Refused::VertexBeyondTheFile,
                 {std::to_string(m_largestIndex), std::to_string(m_result.vertices)});
        }
        if (m_refusal)
            return std::move(*m_refusal);
        m_result.isRewritten = m_rewriting;
        // Held while tinyobjloader reads it, beside the model: no larger than it is.
        m_result.rewritten.shrink_to_fit();
        return std::move(m_result);
    }

private:
    void fail(Refused why, std::vector<std::string> words = {})
    {
        if (!m_refusal)
            m_refusal = Refusal(why, std::move(words)).placed(Refused::AtLine, {std::to_string(m_line)});
    }

    // The line up to a comment: a '#' that starts a word starts one, after
    // any element. Every line is written to m_out as tinyobjloader is to read
    // it, should the model be written again.
    void checkLine(std::string_view line)
    {
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) {
                // A comment after an element: tinyobjloader would read it as part of it.
                if (line.find_first_not_of(" \t") < i)
                    m_changed = true;
                line = line.substr(0, i);
                break;
            }
        m_out.assign(line);
        Words words(line);
        const auto keyword = words.next();
        if (!keyword)
            return;
        const bool element = *keyword == "v" || *keyword == "vt" || *keyword == "vn" || *keyword == "f"
            || *keyword == "l" || *keyword == "p";
        if (!element)
            return; // groups, objects, materials, smoothing, free-form geometry: no segment, no number read
        m_out.assign(*keyword);
        if (*keyword == "v")
            checkVertex(words);
        else if (*keyword == "vt" || *keyword == "vn")
            checkNumbers(words);
        else if (*keyword == "f")
            checkCorners(words, Corners::Face);
        else if (*keyword == "l")
            checkCorners(words, Corners::Line);
        else
            checkCorners(words, Corners::Points);
    }

    void emit(std::string_view word)
    {
        m_out += ' ';
        m_out += word;
    }

    // A number tinyobjloader reads as the field reader does. One too small
    // for a double is 0, and written so for tinyobjloader.
    std::optional<double> numberOf(std::string_view word)
    {
        const Field field = ClassifyField(std::string(word));
        if (field.kind == Field::Kind::OutOfRange && underflows(word)) {
            m_changed = true;
            emit("0");
            return 0.0;
        }
        emit(word);
        if (field.kind != Field::Kind::Number) {
            fail(Refused::WordNotANumber, {quoted(word)});
            return std::nullopt;
        }
        if (writtenExponent(word) > kMaxExponent) {
            fail(Refused::ExponentTooLarge, {quoted(word)});
            return std::nullopt;
        }
        return field.value;
    }

    // Texture coordinates and normals draw nothing, but tinyobjloader reads them.
    void checkNumbers(Words& words)
    {
        while (const auto word = words.next()) {
            if (!numberOf(*word))
                return;
        }
    }

    void checkVertex(Words& words)
    {
        double xyz[3] = {};
        int count = 0;
        while (const auto word = words.next()) {
            const auto number = numberOf(*word);
            if (!number)
                return;
            if (count < 3)
                xyz[count] = *number;
            ++count;
        }
        if (count < kMinVertexNumbers)
            return fail(Refused::VertexNeedsThreeCoordinates);
        if (count > kMaxVertexNumbers)
            return fail(Refused::VertexOfTooManyNumbers);
        if (!IsWorldPointUsable({xyz[0], xyz[1], xyz[2]}))
            return fail(Refused::CoordinatesTooLarge);
        ++m_result.vertices;
    }

    // A reference is v, v/vt, v//vn or v/vt/vn; only v is used, the others
    // need only be whole numbers.
    std::optional<std::uint32_t> vertexOf(std::string_view word)
    {
        const std::size_t first = word.find('/');
        const std::size_t second = first == std::string_view::npos ? first : word.find('/', first + 1);
        bool shapeOk = second == std::string_view::npos || word.find('/', second + 1) == std::string_view::npos;
        const auto index = integerOf(word.substr(0, first));
        if (first != std::string_view::npos) {
            const std::string_view texture = word.substr(first + 1, second == std::string_view::npos
                                                                        ? second
                                                                        : second - first - 1);
            if (second == std::string_view::npos)
                shapeOk = shapeOk && integerOf(texture).has_value();
            else
                shapeOk = shapeOk && (texture.empty() || integerOf(texture))
                    && integerOf(word.substr(second + 1));
        }
        if (!shapeOk || !index) {
            fail(Refused::NotAVertexReference, {quoted(word)});
            return std::nullopt;
        }
        const long long k = *index;
        if (k == 0) {
            fail(Refused::VertexIndexZero);
            return std::nullopt;
        }
        const auto seen = static_cast<long long>(m_result.vertices);
        if (k < 0) {
            if (-k > seen) {
                fail(Refused::VertexBeforeTheFirst, {std::to_string(k)});
                return std::nullopt;
            }
            return static_cast<std::uint32_t>(seen + k);
        }
        // A positive index may name a vertex further down; it is checked at the end.
        // No file holds more vertices than bytes: an index beyond that is
        // refused at once, before any number could overflow.
        if (static_cast<unsigned long long>(k) > m_text.size()) {
            fail(Refused::VertexBeyondAnyFile, {std::to_string(k)});
            return std::nullopt;
        }
        if (static_cast<std::size_t>(k) > m_largestIndex) {
            m_largestIndex = static_cast<std::size_t>(k);
            m_largestIndexLine = m_line;
        }
        return static_cast<std::uint32_t>(k - 1);
    }

    enum class Corners { Face, Line, Points };

    void checkCorners(Words& words, Corners kind)
    {
        std::size_t corners = 0;
        std::uint32_t previous = 0;
        while (const auto word = words.next()) {
            emit(*word);
            const auto vertex = vertexOf(*word);
            if (!vertex)
                return;
            if (kind == Corners::Line && corners > 0 && *vertex != previous)
                m_result.lineEdges.push_back(EdgeKey(previous, *vertex));
            previous = *vertex;
            ++corners;
        }
        if (kind == Corners::Points) {
            if (corners == 0)
                return fail(Refused::PointNeedsAVertex);
            m_result.points += corners;
            return;
        }
        if (corners < 2)
            return fail(kind == Corners::Face ? Refused::FaceNeedsTwoVertices : Refused::LineNeedsTwoVertices);
        if (kind == Corners::Face)
            m_result.faceEdges += corners == 2 ? 1 : corners;
    }

    std::string_view m_text;
    ObjCheck m_result;
    std::optional<Refusal> m_refusal; // the first line's failure; none while every line is sound
    std::size_t m_line = 0;         // where the line being checked starts
    std::size_t m_physicalLine = 0; // the last line end passed, backslashes or not
    std::string m_out;              // the line being checked, as tinyobjloader is to read it
    bool m_changed = false;         // m_out differs from the line as written
    bool m_rewriting = false;       // every line from one that changed on goes to m_result.rewritten
    std::size_t m_largestIndex = 0;
    std::size_t m_largestIndexLine = 0;
};

} // namespace

std::string_view WithoutByteOrderMark(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

Result<ObjCheck> CheckObjText(std::string_view text)
{
    return Checker(WithoutByteOrderMark(text)).run();
}

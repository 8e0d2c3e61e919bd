/*
 * Turns the bytes of a PLY file into a World, or into a Refusal that says why and, where a place
 * is known, at which line or byte. readHeader first parses the header into a list of elements and
 * settles which properties the model needs; the rest relies on that having succeeded. Then
 * readText or readBinary walks the body in header order, gathers one element at a time into a
 * Values and hands it to MeshFill::take, which checks it and adds it to the Mesh. Both body
 * readers share that step, so the rules for points, faces and edges are the same in either
 * encoding. The finished mesh goes to MeshWorld, with the limits and edge choice, only after the
 * whole body has been read.
 */
#include "world/meshedges.h"
#include "world/textview.h"
#include "world/worldformats.h"

#include "io/decimaltext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

// PLY: a text header naming the elements, their counts and their properties
// in order, then the elements, as text (one element a line) or as binary
// values of either byte order. The vertex element gives the points (x, y,
// z), the face element the faces (a list, vertex_indices or vertex_index),
// the edge element segments (vertex1, vertex2); every other element and
// property is read past. Nothing is taken on trust: a count is held against
// the bytes that remain before anything is set aside for it.

namespace {

enum class Type { Int8, Uint8, Int16, Uint16, Int32, Uint32, Float32, Float64 };

// Both families of type names map to the same types, so "uchar" and "uint8" read alike. The match
// is exact and case matters; an unknown name gives nothing, which readHeader turns into a refusal.
std::optional<Type> typeNamed(std::string_view name)
{
    struct Named {
        const char* name;
        Type type;
    };
    static constexpr Named kTypes[] = {
        {"char", Type::Int8},     {"int8", Type::Int8},       {"uchar", Type::Uint8},
        {"uint8", Type::Uint8},   {"short", Type::Int16},     {"int16", Type::Int16},
        {"ushort", Type::Uint16}, {"uint16", Type::Uint16},   {"int", Type::Int32},
        {"int32", Type::Int32},   {"uint", Type::Uint32},     {"uint32", Type::Uint32},
        {"float", Type::Float32}, {"float32", Type::Float32}, {"double", Type::Float64},
        {"float64", Type::Float64},
    };
    for (const Named& t : kTypes)
        if (name == t.name)
            return t.type;
    return std::nullopt;
}

// The width in a binary body. It drives the reads and the checks of counts against remaining
// bytes, so it must agree with the casts in BinaryBody::read.
std::size_t sizeOf(Type type)
{
    switch (type) {
    case Type::Int8:
    case Type::Uint8: return 1;
    case Type::Int16:
    case Type::Uint16: return 2;
    case Type::Int32:
    case Type::Uint32:
    case Type::Float32: return 4;
    case Type::Float64: return 8;
    }
    return 1;
}

// Asked for list counts and vertex indices in the header, and for text values that must be whole
// numbers.
bool isInteger(Type type) { return type != Type::Float32 && type != Type::Float64; }

struct Property {
    std::string name;
    Type type = Type::Float32; // of the items, for a list
    bool list = false;
    // Meaningful only when `list` is set; readHeader lets only integer types in here.
    Type countType = Type::Uint8;
};

// What an element is to the model.
enum class Role { Other, Vertex, Face, Edge };

// The place fields stay -1 while no matching property is found. The role is set only once the
// places that role needs are known to be present, so code that switches on the role may use them
// without testing again.
struct Element {
    std::string name;
    // As the header claims it; each body reader holds it against the remaining bytes before
    // reserving or looping.
    std::uint64_t count = 0;
    std::vector<Property> properties;
    Role role = Role::Other;
    // The properties the model takes, by their place in `properties`.
    int x = -1, y = -1, z = -1, corners = -1, first = -1, second = -1;

    // A list counts only as its count field, since it may have no items. A vertex of three floats
    // gives 12, a face with one uchar-counted list gives 1 however many corners it turns out to
    // have.
    std::size_t leastBinaryBytes() const
    {
        std::size_t bytes = 0;
        for (const Property& p : properties)
            bytes += p.list ? sizeOf(p.countType) : sizeOf(p.type);
        return bytes;
    }
};

enum class Encoding { Text, LittleEndian, BigEndian };

struct Header {
    Encoding encoding = Encoding::Text;
    std::vector<Element> elements;
    std::size_t bodyOffset = 0; // the byte after end_header's line
    std::size_t bodyLine = 0;   // the line the body starts on, for text
    // The declared count, which bounds vertex indices even while the points are still unread.
    std::uint64_t vertices = 0;
};

// Refills the caller's vector so that a long text body reuses one allocation. The words are views
// into `line` and last only as long as the bytes beneath it. Runs of blanks yield no empty words.
void wordsOf(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // After trailing blanks both loops stop at the end with nothing between them, and no word
        // is added.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
}

std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    wordsOf(line, words);
    return words;
}

// The whole word must be digits that fit 64 bits: "12a", "-1" and an overflowing number all give
// nothing, not a partial value.
std::optional<std::uint64_t> wholeNumber(std::string_view word)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

Refusal onLine(std::size_t line, const Refusal& why) { return why.placed(Refused::AtLine, {std::to_string(line)}); }
Refusal onLine(std::size_t line, Refused why) { return onLine(line, Refusal(why)); }

// The header's lines end at LF or CR LF.
Result<Header> readHeader(std::string_view bytes)
{
    Header header;
    std::size_t offset = 0;
    std::size_t line = 0;
    bool formatSeen = false;
    while (true) {
        ++line;
        const std::size_t end = bytes.find('\n', offset);
        // The last header line needs its LF too, because the body is taken to begin right after
        // it.
        if (end == std::string_view::npos)
            return onLine(line, Refused::PlyHeaderWithoutEnd);
        std::string_view text = bytes.substr(offset, end - offset);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // Moved on before the line is looked at, so that when end_header breaks the loop, offset
        // is already at the first byte of the body.
        offset = end + 1;
        const std::vector<std::string_view> words = wordsOf(text);
        if (line == 1) {
            if (words.size() != 1 || words[0] != "ply")
                return onLine(1, Refused::PlyNotPly);
            continue;
        }
        // Also guards words[0] below.
        if (words.empty())
            return onLine(line, Refused::PlyEmptyHeaderLine);
        const std::string_view keyword = words[0];
        if (keyword == "comment" || keyword == "obj_info")
            continue;
        if (keyword == "end_header") {
            if (!formatSeen)
                return onLine(line, Refused::PlyNoFormat);
            break;
        }
        if (keyword == "format") {
            // A second format line is refused like a malformed one, so the encoding cannot change
            // midway.
            if (formatSeen || words.size() != 3 || words[2] != "1.0")
                return onLine(line, Refused::PlyExpectedFormat);
            if (words[1] == "ascii")
                header.encoding = Encoding::Text;
            else if (words[1] == "binary_little_endian")
                header.encoding = Encoding::LittleEndian;
            else if (words[1] == "binary_big_endian")
                header.encoding = Encoding::BigEndian;
            else
                return onLine(line, Refusal(Refused::PlyUnknownFormat, {std::string(words[1])}));
            formatSeen = true;
        } else if (keyword == "element") {
            // The word count is tested first, so words[2] is read only when it exists.
            const std::optional<std::uint64_t> count = words.size() == 3 ? wholeNumber(words[2])
                                                                         : std::nullopt;
            if (!count)
                return onLine(line, Refused::PlyExpectedElement);
            Element e;
            e.name = words[1];
            e.count = *count;
            header.elements.push_back(std::move(e));
        } else if (keyword == "property") {
            if (header.elements.empty())
                return onLine(line, Refused::PlyPropertyBeforeElement);
            Property p;
            std::optional<Type> type;
            // The two accepted shapes are "property list uchar int vertex_indices", five words,
            // and "property float x", three.
            if (words.size() == 5 && words[1] == "list") {
                const std::optional<Type> countType = typeNamed(words[2]);
                // A count must be whole for the body readers to use it as a number of items, so a
                // float count type is refused here.
                if (!countType || !isInteger(*countType))
                    return onLine(line, Refused::PlyListCountNotInteger);
                p.list = true;
                p.countType = *countType;
                type = typeNamed(words[3]);
                p.name = words[4];
            } else if (words.size() == 3) {
                type = typeNamed(words[1]);
                p.name = words[2];
            } else {
                return onLine(line, Refused::PlyExpectedProperty);
            }
            // Serves both shapes: for a list, the type tested is that of its items.
            if (!type)
                return onLine(line, Refused::PlyUnknownPropertyType);
            p.type = *type;
            // Properties belong to the latest element line, and their order here is the order in
            // which the body's values are read.
            header.elements.back().properties.push_back(std::move(p));
        }
        // Any other line is a comment: old exporters wrote theirs without the
        // keyword ("Created by Blender3D 247 ..."), and a misspelt element or
        // property still shows, as data that does not fit the header.
    }
    header.bodyOffset = offset;
    header.bodyLine = line + 1;

    bool vertexSeen = false;
    // Roles wait until the header is complete, because an element's properties follow its own
    // line.
    for (Element& e : header.elements) {
        // Such elements would have no values to read and no size to hold their count against; a
        // count of zero is let through.
        if (e.count > 0 && e.properties.empty())
            return Refusal(Refused::PlyElementWithoutProperties, {e.name});
        for (std::size_t i = 0; i < e.properties.size(); ++i) {
            const Property& p = e.properties[i];
            const int k = static_cast<int>(i);
            // A list named "x" is no coordinate, and a scalar named "vertex_index" is no face
            // list. If a name occurs twice, the later property wins.
            if (!p.list && p.name == "x") e.x = k;
            if (!p.list && p.name == "y") e.y = k;
            if (!p.list && p.name == "z") e.z = k;
            if (p.list && (p.name == "vertex_indices" || p.name == "vertex_index")) e.corners = k;
            if (!p.list && p.name == "vertex1") e.first = k;
            if (!p.list && p.name == "vertex2") e.second = k;
        }
        // Indexes with k unchecked, so it is called only after the -1 tests.
        const auto integers = [&](int k) { return isInteger(e.properties[static_cast<std::size_t>(k)].type); };
        if (e.name == "vertex") {
            // Indices count from the start of one vertex element, so a second would make them
            // ambiguous. Face and edge elements may repeat.
            if (vertexSeen)
                return Refusal(Refused::PlyTwoVertexElements);
            if (e.x < 0 || e.y < 0 || e.z < 0)
                return Refusal(Refused::PlyVertexWithoutXYZ);
            // Indices are kept in 32 bits; at the largest count allowed, the last index is
            // UINT32_MAX - 1 and still fits.
            if (e.count > std::uint64_t{UINT32_MAX})
                return Refusal(Refused::PlyTooManyVertices);
            e.role = Role::Vertex;
            vertexSeen = true;
            header.vertices = e.count;
        } else if (e.name == "face") {
            if (e.corners < 0)
                return Refusal(Refused::PlyFaceWithoutIndices);
            if (!integers(e.corners))
                return Refusal(Refused::PlyFaceIndicesNotIntegers);
            e.role = Role::Face;
        } else if (e.name == "edge") {
            if (e.first < 0 || e.second < 0)
                return Refusal(Refused::PlyEdgeWithoutVertices);
            if (!integers(e.first) || !integers(e.second))
                return Refusal(Refused::PlyEdgeVerticesNotIntegers);
            e.role = Role::Edge;
        }
    }
    if (!vertexSeen)
        return Refusal(Refused::PlyNoVertexElement);
    return header;
}

// One element's values as they come, in the order of its properties (each
// list as its count, then its items), in double precision: every integer a
// PLY type holds is exact there.
class Values {
public:
    std::vector<double> values;
    // With properties x, y, a list of three corners and a flag, the starts are 0, 1, 2 and 6: the
    // list takes four values, its count at 2 and items at 3 to 5. List lengths differ between
    // elements, so these are worked out anew for each.
    std::vector<std::size_t> starts; // where each property's values begin
};

// Fills the mesh from one element's values.
struct MeshFill {
    // Mesh and header are borrowed and must outlive the fill.
    Mesh& mesh;
    const Header& header;
    // Scratch space for one face's corners, kept between calls to spare an allocation for each
    // face.
    std::vector<std::uint32_t> face;

    // The reason, naming the element, or nothing.
    std::optional<Refusal> take(const Element& e, std::uint64_t index, const Values& v)
    {
        // For a list this would be its count, so the items of a face are reached through `starts`
        // directly.
        const auto valueOf = [&](int k) { return v.values[v.starts[static_cast<std::size_t>(k)]]; };
        // Written as a negated range test so that NaN fails too. The bound is the header's count,
        // not the points read so far, so faces or edges may stand before the vertices in the file.
        // Passing it also means the value fits 32 bits.
        const auto vertexIndex = [&](double value, std::uint32_t& out) -> std::optional<Refusal> {
            if (!(value >= 0 && value < static_cast<double>(header.vertices)))
                return Refusal(Refused::VertexIndexOutOfRange,
                               {GeneralDecimal(value, 10), std::to_string(header.vertices)});
            out = static_cast<std::uint32_t>(value);
            return std::nullopt;
        };
        // Elements are numbered from 0 inside and from 1 in messages.
        const auto which = [&](const Refusal& why) {
            return why.placed(Refused::AtElement, {e.name, std::to_string(index + 1)});
        };
        switch (e.role) {
        case Role::Vertex: {
            const double x = valueOf(e.x), y = valueOf(e.y), z = valueOf(e.z);
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
                return which(Refusal(Refused::CoordinateNotFinite));
            const Vec3 p = FromModelAxes(x, y, z);
            // The range is tested on the converted point, the one that is stored.
            if (!IsWorldPointUsable(p))
                return which(Refusal(Refused::CoordinatesTooLarge));
            // One point is added for each vertex, in file order and with none skipped, so a
            // point's place in the mesh is the index faces and edges use.
            mesh.points.push_back(p);
            return std::nullopt;
        }
        case Role::Face: {
            const std::size_t start = v.starts[static_cast<std::size_t>(e.corners)];
            // The reader has already refused a negative count and one larger than the items it
            // holds, so the cast and the loop stay within `values`.
            const std::size_t count = static_cast<std::size_t>(v.values[start]);
            face.clear();
            for (std::size_t i = 0; i < count; ++i) {
                std::uint32_t corner = 0;
                if (auto why = vertexIndex(v.values[start + 1 + i], corner))
                    return which(*why);
                face.push_back(corner);
            }
            // Reached only when every corner is in range, so a bad face adds nothing. The corner
            // count is passed on as it is, even when zero.
            mesh.addFace(face.data(), face.size());
            return std::nullopt;
        }
        case Role::Edge: {
            std::uint32_t a = 0, b = 0;
            if (auto why = vertexIndex(valueOf(e.first), a))
                return which(*why);
            if (auto why = vertexIndex(valueOf(e.second), b))
                return which(*why);
            mesh.addLine(a, b);
            return std::nullopt;
        }
        case Role::Other: return std::nullopt;
        }
        return std::nullopt;
    }
};

// A cursor over the binary body that borrows the bytes. The offset must start no further than
// their end: left() subtracts unsigned and would wrap otherwise. read() keeps this by testing
// before it advances.
class BinaryBody {
public:
    BinaryBody(std::string_view bytes, std::size_t offset, bool bigEndian)
        : m_bytes(bytes), m_offset(offset), m_bigEndian(bigEndian)
    {
    }
    std::size_t offset() const { return m_offset; }
    std::size_t left() const { return m_bytes.size() - m_offset; }

    // Nothing when the bytes end first.
    std::optional<double> read(Type type)
    {
        const std::size_t n = sizeOf(type);
        // A failed read leaves the offset where it was.
        if (left() < n)
            return std::nullopt;
        unsigned char b[8];
        std::memcpy(b, m_bytes.data() + m_offset, n);
        m_offset += n;
        // Reverses just the n bytes read, so that one assembly loop serves both orders.
        if (m_bigEndian)
            std::reverse(b, b + n);
        std::uint64_t u = 0; // little endian from here on
        // From the highest byte down: bytes 34 12 (hex) give 12, then 1234. Built by shifts, the
        // result does not depend on the machine's own byte order.
        for (std::size_t i = n; i-- > 0;)
            u = (u << 8) | b[i];
        switch (type) {
        // The narrowing cast brings back the sign: a byte FF is 255 in u and -1 as int8. The wider
        // signed types work the same way.
        case Type::Int8: return static_cast<double>(static_cast<std::int8_t>(u));
        case Type::Uint8: return static_cast<double>(u);
        case Type::Int16: return static_cast<double>(static_cast<std::int16_t>(u));
        case Type::Uint16: return static_cast<double>(u);
        case Type::Int32: return static_cast<double>(static_cast<std::int32_t>(u));
        case Type::Uint32: return static_cast<double>(u);
        case Type::Float32: {
            float f = 0;
            const std::uint32_t bits = static_cast<std::uint32_t>(u);
            // Copies the bit pattern; a plain conversion would turn the bits into a number of that
            // size instead.
            std::memcpy(&f, &bits, 4);
            return f;
        }
        case Type::Float64: {
            double d = 0;
            std::memcpy(&d, &u, 8);
            return d;
        }
        }
        return std::nullopt;
    }

private:
    std::string_view m_bytes;
    std::size_t m_offset;
    bool m_bigEndian;
};

Refusal atByte(std::size_t offset, const Refusal& why)
{
    return why.placed(Refused::AtByteComma, {std::to_string(offset)});
}

Status readBinary(std::string_view bytes, const Header& header, MeshFill& fill)
{
    BinaryBody body(bytes, header.bodyOffset, header.encoding == Encoding::BigEndian);
    Values v;
    for (const Element& e : header.elements) {
        const std::size_t least = e.leastBinaryBytes();
        // Divides instead of multiplying, so a huge count cannot overflow: with 100 bytes left and
        // 12 a vertex, 8 fit and 9 is refused. The max keeps an empty element without properties
        // from dividing by zero.
        if (e.count > body.left() / std::max<std::size_t>(least, 1))
            return atByte(body.offset(), Refusal(Refused::PlyBytesHoldFewer,
                                                 {e.name, std::to_string(e.count), std::to_string(body.left())}));
        if (e.role == Role::Vertex)
            fill.mesh.points.reserve(static_cast<std::size_t>(e.count));
        for (std::uint64_t i = 0; i < e.count; ++i) {
            // Errors give the byte where the element begins, not where reading stopped inside it.
            const std::size_t start = body.offset();
            const auto atElement = [&](const Refusal& why) {
                return atByte(start, why.placed(Refused::AtElement, {e.name, std::to_string(i + 1)}));
            };
            const auto truncated = [&] { return atElement(Refusal(Refused::FileEndsWithinIt)); };
            // Clearing keeps the capacity, so elements after the first seldom allocate.
            v.values.clear();
            v.starts.clear();
            for (const Property& p : e.properties) {
                v.starts.push_back(v.values.size());
                if (!p.list) {
                    const std::optional<double> value = body.read(p.type);
                    if (!value)
                        return truncated();
                    v.values.push_back(*value);
                    continue;
                }
                const std::optional<double> count = body.read(p.countType);
                if (!count)
                    return truncated();
                // Signed count types can be negative. The product is taken in double, where it
                // cannot wrap: a count of 3 with 4-byte items needs 12 bytes left.
                if (*count < 0 || *count * static_cast<double>(sizeOf(p.type)) > static_cast<double>(body.left()))
                    return atElement(Refusal(Refused::PlyListBeyondTheFile, {GeneralDecimal(*count, 10)}));
                v.values.push_back(*count);
                // Each read is dereferenced untested because the check above has made sure that
                // all the items are there.
                for (std::size_t k = 0; k < static_cast<std::size_t>(*count); ++k)
                    v.values.push_back(*body.read(p.type));
            }
            // take() names the element itself, so only the byte is added here; atElement would
            // name it twice.
            if (auto why = fill.take(e, i, v))
                return atByte(start, *why);
        }
    }
    // The elements must use up the body exactly; even one byte more is refused.
    if (body.left() > 0)
        return atByte(body.offset(), Refusal(Refused::PlyBytesBeyondElements, {std::to_string(body.left())}));
    return {};
}

Status readText(std::string_view bytes, const Header& header, MeshFill& fill)
{
    std::size_t offset = header.bodyOffset;
    // One below the body's first line, because nextLine counts a line before reading it.
    std::size_t line = header.bodyLine - 1;
    // The next line with anything on it, or false at the end of the text. A
    // line ends at LF, CR LF or CR.
    std::vector<std::string_view> words;
    const auto nextLine = [&]() {
        while (offset < bytes.size()) {
            ++line;
            const std::size_t end = LineEndAt(bytes, offset);
            wordsOf(bytes.substr(offset, end - offset), words);
            offset = end;
            // Steps over one line end: two bytes for CR LF, one for a lone LF or CR. The last line
            // may have none.
            if (offset < bytes.size())
                offset += bytes.compare(offset, 2, "\r\n") == 0 ? 2 : 1;
            // Blank lines are skipped but still counted, so messages keep the file's own line
            // numbers.
            if (!words.empty())
                return true;
        }
        return false;
    };

    Values v;
    for (const Element& e : header.elements) {
        // Each element takes a line of at least two bytes.
        if (e.count > (bytes.size() - offset) / 2 + 1)
            return onLine(line + 1, Refusal(Refused::PlyLinesHoldFewer, {e.name, std::to_string(e.count)}));
        if (e.role == Role::Vertex)
            fill.mesh.points.reserve(static_cast<std::size_t>(e.count));
        for (std::uint64_t i = 0; i < e.count; ++i) {
            const auto which = [&](const Refusal& why) {
                return onLine(line, why.placed(Refused::AtElement, {e.name, std::to_string(i + 1)}));
            };
            if (!nextLine())
                return onLine(line, Refusal(Refused::PlyFileEndsBefore, {e.name, std::to_string(i + 1)}));
            v.values.clear();
            v.starts.clear();
            std::size_t w = 0;
            // Takes the next word of the line and moves w past it. The type decides only whether a
            // fraction is refused: 3.5 will do for a float but not for an int.
            const auto number = [&](Type type) -> Result<double> {
                if (w >= words.size())
                    return which(Refusal(Refused::PlyFewerValues));
                const std::string_view word = words[w++];
                const Result<double> value = ParseDecimal(word);
                if (!value || (isInteger(type) && *value != std::floor(*value)))
                    return which(Refusal(isInteger(type) ? Refused::WordNotAWholeNumber : Refused::WordNotANumber,
                                         {QuotedWord(word)}));
                return value;
            };
            for (const Property& p : e.properties) {
                v.starts.push_back(v.values.size());
                if (!p.list) {
                    const Result<double> value = number(p.type);
                    if (!value)
                        return value.refusal();
                    v.values.push_back(*value);
                    continue;
                }
                const Result<double> count = number(p.countType);
                if (!count)
                    return count.refusal();
                // w is already past the count: in "3 0 1 2" it is 1, which leaves 3 words, so the
                // list just fits. Checking first keeps an enormous count from reaching the cast
                // and the loop.
                if (*count < 0 || *count > static_cast<double>(words.size() - w))
                    return which(Refusal(Refused::PlyListBeyondTheLine, {GeneralDecimal(*count, 10)}));
                v.values.push_back(*count);
                for (std::size_t k = 0; k < static_cast<std::size_t>(*count); ++k) {
                    const Result<double> item = number(p.type);
                    if (!item)
                        return item.refusal();
                    v.values.push_back(*item);
                }
            }
            // An element must fill its line exactly, so that a line that disagrees with the header
            // is refused where it occurs.
            if (w != words.size())
                return which(Refusal(Refused::PlyMoreValues));
            if (auto why = fill.take(e, i, v))
                return onLine(line, *why);
        }
    }
    // Blank lines after the last element are allowed; anything else is refused.
    if (nextLine())
        return onLine(line, Refused::PlyMoreThanPromised);
    return {};
}

} // namespace

Result<World> ReadPlyWorld(std::string_view bytes, const WorldLimits& limits,
                           const WorldEdges& edges)
{
    // Counts within the checks can still ask for more memory than there is. Running out becomes a
    // refusal like the others, and the half-built mesh is released on the way out.
    try {
        Result<Header> header = readHeader(bytes);
        if (!header)
            return header.refusal();
        Mesh mesh;
        // Declared after the mesh and header it refers to, so both outlive it.
        MeshFill fill{mesh, *header, {}};
        const Status read = header->encoding == Encoding::Text ? readText(bytes, *header, fill)
                                                               : readBinary(bytes, *header, fill);
        if (!read)
            return read.refusal();
        return MeshWorld(mesh, edges, limits, {});
    } catch (const std::bad_alloc&) {
        return Refusal(Refused::OutOfMemory);
    }
}

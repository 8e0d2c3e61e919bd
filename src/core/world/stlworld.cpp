/*
 * Turns the bytes of an STL file into a Mesh, and the mesh into a World through MeshWorld.
 * ReadStlWorld settles the form first, by the file's length and its opening word, then hands the
 * bytes to readBinary or readText. Both pass their corners through a PointWelder and add faces by
 * the indices it returns. Refusals name a byte offset in the binary form and a line in the text
 * form, and the first one ends the reading.
 */
#include "world/meshedges.h"
#include "world/textview.h"
#include "world/worldformats.h"

#include "io/decimaltext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// STL: triangles, each with its three corners written out, so that a
// corner shared by six triangles is written six times. Corners at the very
// same point are made one vertex, so that an edge two triangles share is
// one segment. Binary STL is an 80-byte header, a count and 50 bytes a
// triangle; a file that is exactly that long is binary, whatever its header
// says (many begin with "solid" too), and any other is text.

namespace {

// The 80-byte header and the four bytes of the count; the first triangle starts here.
constexpr std::size_t kHeaderBytes = 84;
// Twelve floats, the normal and three corners, take 48 bytes; the last two bytes are not read.
constexpr std::size_t kTriangleBytes = 50;

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters:
// 02 01 00 00 gives 258. Unsigned bytes keep values above 127 from being sign-extended.
std::uint32_t littleEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16
        | std::uint32_t{b[3]} << 24;
}

float littleEndianFloat(const char* p)
{
    const std::uint32_t bits = littleEndian32(p);
    float f = 0;
    // Copying the bits keeps to the aliasing rules, which a cast of the pointer would break.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

Refusal atByte(std::uint64_t offset, const Refusal& why)
{
    return why.placed(Refused::AtByteComma, {std::to_string(offset)});
}

// The offset counts from 0, but callers number triangles from 1.
Refusal atTriangle(std::size_t offset, std::size_t triangle, const Refusal& why)
{
    return atByte(offset, why.placed(Refused::AtTriangle, {std::to_string(triangle)}));
}

// Needs at least kHeaderBytes bytes, which the caller checks, as the count is read before any test
// of length.
Status readBinary(std::string_view bytes, Mesh& mesh)
{
    const std::uint64_t count = littleEndian32(bytes.data() + 80);
    // Worked out in 64 bits: the largest count needs about 214 GB, which would wrap in 32.
    const std::uint64_t needed = kHeaderBytes + kTriangleBytes * count;
    if (needed > bytes.size()) {
        // With 200 bytes and a count of 10, two triangles are whole, so the refusal names triangle
        // 3 at byte 184.
        const std::size_t whole = (bytes.size() - kHeaderBytes) / kTriangleBytes;
        return atTriangle(kHeaderBytes + whole * kTriangleBytes, whole + 1,
                          Refusal(Refused::StlEndsWithinTriangle, {std::to_string(count)}));
    }
    if (needed < bytes.size())
        return atByte(needed, Refusal(Refused::StlBytesBeyondTriangles,
                                      {std::to_string(bytes.size() - needed), std::to_string(count)}));
    // The length now matches the count, so the memory reserved below is in proportion to the file.
    // A closed triangle mesh has about half as many vertices as triangles: a cube has 8 for 12.
    PointWelder welder(mesh, static_cast<std::size_t>(count) / 2 + 1);
    mesh.corners.reserve(static_cast<std::size_t>(3 * count));
    mesh.faceEnds.reserve(static_cast<std::size_t>(count));
    for (std::size_t t = 0; t < count; ++t) {
        const std::size_t start = kHeaderBytes + t * kTriangleBytes;
        const char* corner = bytes.data() + start + 12; // past the normal
        std::uint32_t face[3];
        for (int c = 0; c < 3; ++c, corner += 12) {
            const double x = littleEndianFloat(corner);
            const double y = littleEndianFloat(corner + 4);
            const double z = littleEndianFloat(corner + 8);
            // Being finite is enough here, without the size test of the text form: the largest
            // float, about 3.4e38, squares to about 1.2e77, well within a double. The test comes
            // before welding because a NaN equals nothing, not even itself.
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
                return atTriangle(static_cast<std::size_t>(corner - bytes.data()), t + 1,
                                  Refusal(Refused::CoordinateNotFinite));
            face[c] = welder.vertexAt(FromModelAxes(x, y, z));
        }
        mesh.addFace(face, 3);
    }
    return {};
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Folds ASCII capitals in word alone, whatever the locale, so keyword must be given in lower case.
bool sameWord(std::string_view word, std::string_view keyword)
{
    return word.size() == keyword.size()
        && std::equal(word.begin(), word.end(), keyword.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b;
           });
}

// The text form, one keyword a line: solid NAME, then facets (facet normal
// I J K, outer loop, three or more vertex X Y Z, endloop, endfacet), then
// endsolid NAME; more than one solid may follow.
Status readText(std::string_view text, Mesh& mesh)
{
    // What the next line that is not blank must hold. A facet goes from FacetOrEnd through
    // OuterLoop, Vertex and EndFacet back to FacetOrEnd; Solid is both the start and the one state
    // in which the text may end.
    enum class Expect { Solid, FacetOrEnd, OuterLoop, Vertex, EndFacet };
    Expect expect = Expect::Solid;
    PointWelder welder(mesh, text.size() / 200 + 1);
    std::vector<std::uint32_t> face;
    std::size_t offset = 0;
    std::size_t line = 0;
    std::string_view words[5];
    const auto at = [&](const Refusal& why) { return why.placed(Refused::AtLine, {std::to_string(line)}); };
    while (offset < text.size()) {
        ++line;
        const std::size_t end = LineEndAt(text, offset);
        const std::string_view lineText = text.substr(offset, end - offset);
        // CR LF is stepped over as one line end, so line agrees with an editor's count. On a last
        // line without a line end, offset becomes the text's size and the loop stops.
        offset = end < text.size() ? end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1) : end;

        std::size_t count = 0;
        for (std::size_t i = 0; i < lineText.size();) {
            while (i < lineText.size() && isBlank(lineText[i]))
                ++i;
            const std::size_t start = i;
            while (i < lineText.size() && !isBlank(lineText[i]))
                ++i;
            if (i > start) {
                // Five words are the longest line whose words matter, facet normal I J K. A sixth
                // is not stored but makes count 6, so the exact counts tested below fail, while a
                // long name after solid still passes.
                if (count == 5) {
                    ++count;
                    break;
                }
                words[count++] = lineText.substr(start, i - start);
            }
        }
        if (count == 0)
            continue;
        const std::string_view keyword = words[0];
        const auto numbers = [&](std::size_t first, double* out) -> Status {
            // The count must match exactly: 4 words for a vertex (first is 1), 5 for a facet
            // (first is 2). This also keeps the indices below within the words of this line.
            if (count != first + 3)
                return at(Refusal(Refused::StlExpectedThreeNumbers, {std::string(keyword)}));
            for (std::size_t i = 0; i < 3; ++i) {
                const Result<double> value = ParseDecimal(words[first + i]);
                if (!value)
                    return at(Refusal(value.refusal().kind() == Refused::DecimalOutOfRange ? Refused::NumberOutOfRange
                                                                                           : Refused::WordNotANumber,
                                      {QuotedWord(words[first + i])}));
                out[i] = *value;
            }
            return {};
        };
        const auto unexpected = [&](const char* wanted, const char* orElse = nullptr) {
            return orElse ? at(Refusal(Refused::StlExpectedEither, {wanted, orElse, std::string(keyword)}))
                          : at(Refusal(Refused::StlExpected, {wanted, std::string(keyword)}));
        };
        switch (expect) {
        case Expect::Solid:
            if (!sameWord(keyword, "solid"))
                return unexpected("solid");
            expect = Expect::FacetOrEnd;
            break;
        case Expect::FacetOrEnd:
            if (sameWord(keyword, "endsolid")) {
                expect = Expect::Solid;
                break;
            }
            if (!sameWord(keyword, "facet"))
                return unexpected("facet", "endsolid");
            if (count < 2 || !sameWord(words[1], "normal"))
                return at(Refusal(Refused::StlExpectedFacetNormal));
            double normal[3];
            // The normal is parsed just to refuse a malformed line; its value goes no further, as
            // in the binary form.
            if (const Status normalRead = numbers(2, normal); !normalRead)
                return normalRead;
            expect = Expect::OuterLoop;
            break;
        case Expect::OuterLoop:
            if (!sameWord(keyword, "outer") || count != 2 || !sameWord(words[1], "loop"))
                return unexpected("outer loop");
            face.clear();
            expect = Expect::Vertex;
            break;
        case Expect::Vertex:
            if (sameWord(keyword, "endloop")) {
                // Counts the vertices written, not the distinct ones, so a facet that repeats a
                // corner passes this test.
                if (face.size() < 3)
                    return at(Refusal(Refused::StlFacetTooFewVertices, {std::to_string(face.size())}));
                mesh.addFace(face.data(), face.size());
                expect = Expect::EndFacet;
                break;
            }
            if (!sameWord(keyword, "vertex"))
                return unexpected("vertex", "endloop");
            {
                double p[3];
                if (const Status pointRead = numbers(1, p); !pointRead)
                    return pointRead;
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                    return at(Refusal(Refused::CoordinateNotFinite));
                const Vec3 point = FromModelAxes(p[0], p[1], p[2]);
                // Decimals are read as doubles, so a finite coordinate can still be too large to
                // square.
                if (!IsWorldPointUsable(point))
                    return at(Refusal(Refused::CoordinatesTooLarge));
                face.push_back(welder.vertexAt(point));
            }
            break;
        case Expect::EndFacet:
            if (!sameWord(keyword, "endfacet"))
                return unexpected("endfacet");
            expect = Expect::FacetOrEnd;
            break;
        }
    }
    // The text ran out inside a solid; line is by now the number of its last line.
    if (expect != Expect::Solid)
        return at(Refusal(Refused::StlEndsWithinSolid));
    if (line == 0)
        return Refusal(Refused::FileIsEmpty);
    return {};
}

// The word must end there: "solid" alone or before white space counts, "solidify" does not. The
// cast is needed because isspace is undefined for negative values.
bool beginsWithSolid(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size() && (isBlank(bytes[i]) || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.size() - i >= 5 && sameWord(bytes.substr(i, 5), "solid")
        && (bytes.size() - i == 5 || std::isspace(static_cast<unsigned char>(bytes[i + 5])));
}

} // namespace

Result<World> ReadStlWorld(std::string_view bytes, const WorldLimits& limits,
                           const WorldEdges& edges)
{
    try {
        Mesh mesh;
        // The size test comes first, so that the count at byte 80 is read only when it is there.
        const bool binary = bytes.size() >= kHeaderBytes
            && kHeaderBytes + kTriangleBytes * std::uint64_t{littleEndian32(bytes.data() + 80)}
                == bytes.size();
        Status read;
        // Text holds no NUL byte; a binary header that begins with "solid" is followed by some.
        const bool text = beginsWithSolid(bytes) && bytes.find('\0') == std::string_view::npos;
        // A file that is neither exactly the binary length nor text goes to readBinary too, whose
        // refusal then tells whether bytes are lacking or left over. Below 84 bytes there is no
        // count to judge by.
        if (binary || !text) {
            if (bytes.size() < kHeaderBytes)
                return Refusal(Refused::StlNotStl);
            read = readBinary(bytes, mesh);
        } else {
            read = readText(bytes, mesh);
        }
        if (!read)
            return read.refusal();
        return MeshWorld(mesh, edges, limits, {});
    } catch (const std::bad_alloc&) {
        return Refusal(Refused::OutOfMemory);
    }
}

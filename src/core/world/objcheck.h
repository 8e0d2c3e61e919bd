#pragma once

#include "io/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// tinyobjloader reads what it can and reads a bad number as 0, an index it
// cannot place as another vertex, and leaves the line it stopped at unsaid.
// So every line is checked first, and a damaged model is refused with the
// line it failed on before tinyobjloader reads it; every number tinyobjloader
// will read, of texture coordinates and normals too, is one the field reader
// takes, with an exponent tinyobjloader can hold. The check reads the lines
// as tinyobjloader does: a line ends at LF, CR LF or CR; blanks are spaces
// and tabs; a keyword is followed by a blank.

// What the check counts of a sound model.
struct ObjCheck {
    std::size_t vertices = 0;     // the v lines
    std::size_t faceEdges = 0;    // the edges of the f lines, shared ones counted twice
    // tinyobjloader's streaming reader skips the l lines, so the check keeps
    // their pieces, as EdgeKey of vertices numbered from 0.
    std::vector<std::uint64_t> lineEdges;
};

// The text is read from after a UTF-8 byte-order mark, if it has one.
Result<ObjCheck> CheckObjText(std::string_view text);

// The text without a UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

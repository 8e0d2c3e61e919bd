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
// and tabs; a keyword is followed by a blank. Beyond what tinyobjloader
// reads, a '#' that starts a word starts a comment, after any element too; a
// backslash ending a line joins the next one on, in place of a blank (a
// refusal names the line the element starts on); and a number too small for
// a double ("1e-400") is 0.

// What the check counts of a sound model.
struct ObjCheck {
    std::size_t vertices = 0;     // the v lines
    std::size_t faceEdges = 0;    // the edges of the f lines, shared ones counted twice
    // tinyobjloader's streaming reader skips the l lines, so the check keeps
    // their pieces, as EdgeKey of vertices numbered from 0.
    std::vector<std::uint64_t> lineEdges;
    std::size_t points = 0; // the vertices of the p lines, which draw nothing
    // tinyobjloader knows comments only on lines of their own, no backslash
    // joining lines and no number too small for a double. A model that has
    // any is written again for it: from the first such line on, every line
    // with its comment cut, joined, and such numbers written as 0.
    bool isRewritten = false;
    std::string rewritten;
};

// The text is read from after a UTF-8 byte-order mark, if it has one.
Result<ObjCheck> CheckObjText(std::string_view text);

// The text without a UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

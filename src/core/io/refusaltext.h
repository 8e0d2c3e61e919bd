#pragma once

#include <string>
#include <system_error>

// The languages a message is said in: the windows speak Japanese, the tool
// English, the lab the language of its page.
enum class Language { English, Japanese };

// Every kind of reason a reader or parser gives for a refusal. Each has its
// words in both languages (refusaltext.cpp); what fills them, numbers, names,
// paths and the input quoted, is shown as it is in either. A kind that ends
// with "because" is followed by the system's own words for its error.
enum class Refused {
    // numbers and fields
    NotADecimal,
    DecimalOutOfRange,
    NotThreeNumbers,
    NumberOutOfRange, // {0} the number as written
    FieldTooLong,
    FileCannotBeRead,
    InputPastTheEnd,
    // files
    NoSuchFile,
    DirectoryNotFile,
    NotAnOrdinaryFile,
    CannotOpenFile,
    CannotOpenFileBecause,
    CannotReadFile,
    CannotReadFileBecause,
    FileLargerThan, // {0} the limit, as "64 MiB"
    FileGrewWhileRead,
    FileIsEmpty,
    NoSegments,
    OutOfMemory,
    // where in the input: followed by what is wrong there
    AtSegment, // {0} the segment, from 1
    AtSegmentField, // {0} the segment, {1} the field, from 1
    AtLine, // {0} the line, from 1
    AtVertex, // {0} the vertex, from 1
    AtPoint, // {0} the point as written
    // scenes
    SceneEndsWithinSegment, // {0}
    CoordinatesTooLarge,
    SegmentTooLong,
    SampleOnTheZAxis, // {0} the sample, {1} the last
    // worlds
    MoreSegmentsThan, // {0} the limit
    WorldEndsWithinSegment, // {0}
    FieldOfSegmentNotANumber, // {0} the field, {1} the segment
    ControlByte,
    VertexBeyondTheFile, // {0} the vertex, {1} the vertices the file has
    WordNotANumber, // {0} the word quoted
    ExponentTooLarge, // {0} the word quoted
    VertexNeedsThreeCoordinates,
    VertexOfTooManyNumbers,
    NotAVertexReference, // {0} the word quoted
    VertexIndexZero,
    VertexBeforeTheFirst, // {0}
    VertexBeyondAnyFile, // {0}
    FaceNeedsTwoVertices,
    LineNeedsTwoVertices,
    PointNeedsAVertex,
    NothingToDrawNoSegment,
    NothingToDrawNoEdge,
    NothingToDrawOnlyPoints,
    NothingToDrawNoLinesOrFaces,
    ModelCannotBeRead,
    ModelCannotBeReadBecause, // {0} the model library's own words, in English only
    ModelVertexIndexOutOfRange,
    ModelTooManySegments, // {0} the segments, {1} the limit
    ModelTooManyTriangles, // {0} the triangles, {1} the limit
    PlacedCoordinatesTooLarge,
    ScaleNotAboveZero,
    MoveNotThreeNumbers,
    TurnNotFiniteDegrees,
    TurnNotThreeNumbers,
    UpNotYOrZ,
    NotSixNumbersASegment,
    // the probe
    PointIsNotThreeNumbers, // {0} the point as written
    PointTooFarAway, // {0}
    PointOnTheZAxis, // {0}
    // {0} the refusal's English words, said as they are in either language:
    // for the refusals not yet given a kind of their own
    AsWritten,
};

// One past the last kind said in both languages, for tables over all of them.
inline constexpr int kRefusedKinds = static_cast<int>(Refused::AsWritten);

// The kind's words with {0}, {1}, ... filled from `args`; the system's words
// for `system` after a kind that takes them.
std::string RefusedText(Refused kind, const std::string* args, std::size_t argCount, std::error_code system,
                        Language language);

// How many words fill the kind, and whether the system's words end it.
int RefusedArgCount(Refused kind);
bool RefusedTakesSystemWords(Refused kind);

// What goes between where and what is wrong: ": " in English.
const char* RefusalJoint(Language language);

// The system's own words for an error: what the system says in English, and
// in Japanese the same said in Japanese for the errors a file meets (a full
// disk, a refused access, a missing folder, ...), the error's number for
// any other. The replacer's refusals of folders, devices and the like too.
std::string SystemWords(std::error_code error, Language language);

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
    // where in a model: followed by what is wrong there
    AtByte, // {0} the byte, from 0
    AtByteComma, // {0} the byte, from 0; a comma after it in English
    AtElement, // {0} the element's name, {1} which of them, from 1
    AtTriangle, // {0} from 1
    AtAccessor, // {0} from 0
    AtAccessorPosition, // {0} the accessor, {1} the position, from 0
    AtPosition, // {0} from 0
    AtMeshPrimitive, // {0} the mesh, {1} its primitive, from 0
    AtNode, // {0} from 0
    AtBuffer, // {0} the buffer's name
    // models of any format
    CoordinateNotFinite,
    NotAFiniteNumber,
    WordNotAWholeNumber, // {0} the word quoted
    VertexIndexOutOfRange, // {0} the index, {1} the vertices
    FileEndsWithinIt,
    // PLY
    PlyHeaderWithoutEnd,
    PlyNotPly,
    PlyEmptyHeaderLine,
    PlyNoFormat,
    PlyExpectedFormat,
    PlyUnknownFormat, // {0} the format as written
    PlyExpectedElement,
    PlyPropertyBeforeElement,
    PlyListCountNotInteger,
    PlyExpectedProperty,
    PlyUnknownPropertyType,
    PlyElementWithoutProperties, // {0} the element's name
    PlyTwoVertexElements,
    PlyVertexWithoutXYZ,
    PlyTooManyVertices,
    PlyFaceWithoutIndices,
    PlyFaceIndicesNotIntegers,
    PlyEdgeWithoutVertices,
    PlyEdgeVerticesNotIntegers,
    PlyNoVertexElement,
    PlyBytesHoldFewer, // {0} the element, {1} its count, {2} the bytes left
    PlyListBeyondTheFile, // {0} the items
    PlyBytesBeyondElements, // {0} the bytes
    PlyLinesHoldFewer, // {0} the element, {1} its count
    PlyFileEndsBefore, // {0} the element, {1} which of them
    PlyFewerValues,
    PlyListBeyondTheLine, // {0} the items
    PlyMoreValues,
    PlyMoreThanPromised,
    // STL
    StlEndsWithinTriangle, // {0} the triangles
    StlBytesBeyondTriangles, // {0} the bytes, {1} the triangles
    StlExpectedThreeNumbers, // {0} the keyword
    StlExpected, // {0} the keywords wanted, {1} the word found
    StlExpectedEither, // {0}, {1} the keywords wanted, {2} the word found
    StlExpectedFacetNormal,
    StlFacetTooFewVertices, // {0} the vertices
    StlEndsWithinSolid,
    StlNotStl,
    // glTF
    GlbEndsWithinHeader,
    GlbVersionNotTwo, // {0} the version
    GlbLengthNotTheFiles, // {0} the header's, {1} the file's
    GlbEndsWithinChunkHeader, // {0} the chunk, from 0
    GlbChunkBeyondTheFile, // {0} the chunk, {1} its bytes, {2} the bytes left
    GlbFirstChunkNotJson,
    GlbSecondChunkNotBin,
    GlbNoJsonChunk,
    GltfAccessorMissing, // {0} the accessor
    GltfSparseAccessor,
    GltfPositionsNotVec3,
    GltfIndicesNotScalar,
    GltfPositionsNotFloats,
    GltfIndicesNotUnsigned,
    GltfNoBufferView,
    GltfViewWithoutBuffer, // {0} the view
    GltfViewBeyondBuffer, // {0} the view, {1} the buffer, {2} its bytes
    GltfAccessorBeyondView, // {0} the elements, {1} the view
    GltfSceneMissing, // {0} the scene
    GltfNodeMissing, // {0} the node
    GltfNodeReachedTwice, // {0} the node
    GltfMeshMissing, // {0} the mesh
    GltfUnknownMode, // {0} the mode
    GltfNoPosition,
    GltfPlacedTooLarge,
    GltfIndexBeyondPositions, // {0} the index, {1} its value, {2} the positions
    GltfCannotBeRead,
    GltfNotGltf,
    GltfVersionNotTwo, // {0} the version the file names
    GltfCannotBeReadBecause, // {0} the glTF library's own words, in English only
    GltfBufferOwnFile, // {0} the buffer's name
    GltfBufferNotBeside, // {0} the buffer's name
    GltfBufferNotPlainName, // {0} the buffer's name
    GltfBufferNotGiven, // {0} the buffer's plain file name
    GltfBufferTooLarge, // {0} the buffer's name
    GltfCannotReadBuffer, // {0} the buffer's name
    GltfTooManyPositions, // {0} the positions and indices, {1} the segments
    // flight paths
    PathSecondsNotANumber, // {0} the word
    PathSecondsNotWithin, // {0} the number as written, {1} the least, {2} the most
    PathAccelerationNotANumber, // {0} the word
    PathAccelerationNotWithin, // {0} the number as written, {1} the least, {2} the most
    PathYawNotANumber, // {0} the word
    PathYawNotWithin, // {0} the number as written, {1} the least, {2} the most
    PathPitchNotANumber, // {0} the word
    PathPitchNotWithin, // {0} the number as written, {1} the least, {2} the most
    PathNoSuchCommand, // {0} the word
    PathCommandNeeds, // {0} the command's form
    PathZeroByte,
    PathTooLong, // {0} the most
    PathTooManyCommands, // {0} the most
    PathNoCommand,
};

// One past the last kind, for tables over all of them.
inline constexpr int kRefusedKinds = static_cast<int>(Refused::PathNoCommand) + 1;

// The kind's words with {0}, {1}, ... filled from `args`; the system's words
// for `system` after a kind that takes them.
std::string RefusedText(Refused kind, const std::string* args, std::size_t argCount, std::error_code system,
                        Language language);

// How many words fill the kind, and whether the system's words end it.
int RefusedArgCount(Refused kind);
bool RefusedTakesSystemWords(Refused kind);

// What goes between where and what is wrong: ": " in English, ", " after
// Refused::AtByteComma.
const char* RefusalJoint(Language language, Refused where = Refused::AtLine);

// The system's own words for an error: what the system says in English, and
// in Japanese the same said in Japanese for the errors a file meets (a full
// disk, a refused access, a missing folder, ...), the error's number for
// any other. The replacer's refusals of folders, devices and the like too.
std::string SystemWords(std::error_code error, Language language);

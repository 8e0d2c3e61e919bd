/*
 * Turns a refusal kind, the words that fill it and a system error into one message in English or
 * Japanese. A kind is a plain index into a constant table; wordsOf fetches the row, RefusedText
 * copies its pattern with the arguments set in, and SystemWords adds the error's text for the
 * kinds that end in one. A message with a place in it is put together from two kinds, the place
 * and the reason, with RefusalJoint between them. SystemWords also stands alone, for an error that
 * has no kind. Nothing here changes after start, so the calls need no order among themselves.
 */
#include "io/refusaltext.h"

#include "io/filereplacer.h"

#include <cassert>
#include <cerrno>
#include <string_view>

namespace {

// One row of the table. The text pointers refer to string literals, so a row owns nothing and a
// reference to it stays good for the whole run.
struct Words {
    // Repeats the row's own position as an enum value. The lookup goes by position, not by this
    // field, which serves to show that a row stands in its right place.
    Refused kind;
    // How many arguments the kind takes, whichever language is asked for. A text may use fewer
    // than this, and RefusedText goes by the count its caller passes, not by this one.
    int args;
    // A text with this set has to end ready for more words, as "cannot open file: " does with its
    // colon and space, because RefusedText appends the system's words directly.
    bool system; // the system's words follow
    // A place to fill is a brace, one digit and a brace, so a text can name at most ten arguments,
    // {0} to {9}. Any other use of a brace comes out as written.
    const char* english;
    // Takes the same arguments under the same numbers as the English, though word order may turn
    // them round. For FieldOfSegmentNotANumber with "3" and "7" the English gives "field 3 of
    // segment 7 is not a number", while the Japanese names segment 7 first and field 3 after it.
    const char* japanese;
};

// In the order of the kinds, which the table's test holds it to.
constexpr Words kWords[] = {
    {Refused::NotADecimal, 0, false, "not a number", "数ではありません"},
    {Refused::DecimalOutOfRange, 0, false, "out of range", "範囲を超えた数です"},
    {Refused::NotThreeNumbers, 0, false, "not three numbers X,Y,Z separated by commas",
     "コンマで区切った3つの数 X,Y,Z ではありません"},
    {Refused::NumberOutOfRange, 1, false, "{0} is out of range", "{0} は範囲を超えた数です"},
    {Refused::FieldTooLong, 0, false, "field too long", "欄が長すぎます"},
    {Refused::FileCannotBeRead, 0, false, "the file cannot be read", "ファイルを読めません"},
    {Refused::InputPastTheEnd, 0, false, "input past the end of the file", "ファイルの終わりより先を読もうとしました"},
    {Refused::NoSuchFile, 0, false, "no such file", "ファイルがありません"},
    {Refused::DirectoryNotFile, 0, false, "a directory, not a file", "ファイルではなくフォルダです"},
    {Refused::NotAnOrdinaryFile, 0, false, "not an ordinary file", "通常のファイルではありません"},
    {Refused::CannotOpenFile, 0, false, "cannot open file", "ファイルを開けません"},
    {Refused::CannotOpenFileBecause, 0, true, "cannot open file: ", "ファイルを開けません："},
    {Refused::CannotReadFile, 0, false, "cannot read the file", "ファイルを読めません"},
    {Refused::CannotReadFileBecause, 0, true, "cannot read the file: ", "ファイルを読めません："},
    {Refused::FileLargerThan, 1, false, "the file is larger than {0}", "ファイルが {0} より大きいです"},
    {Refused::FileGrewWhileRead, 0, false, "the file grew while it was read", "読んでいる間にファイルが大きくなりました"},
    {Refused::FileIsEmpty, 0, false, "the file is empty", "ファイルが空です"},
    {Refused::NoSegments, 0, false, "the file holds no segment, only blanks", "ファイルには空白しかなく、セグメントがありません"},
    {Refused::OutOfMemory, 0, false, "out of memory", "メモリが足りません"},
    {Refused::AtSegment, 1, false, "segment {0}", "セグメント {0}"},
    {Refused::AtSegmentField, 2, false, "segment {0}, field {1}", "セグメント {0} の欄 {1}"},
    {Refused::AtLine, 1, false, "line {0}", "{0} 行目"},
    {Refused::AtVertex, 1, false, "vertex {0}", "頂点 {0}"},
    {Refused::AtPoint, 1, false, "the point \"{0}\"", "点「{0}」"},
    {Refused::SceneEndsWithinSegment, 1, false, "file ends within segment {0}",
     "セグメント {0} の途中でファイルが終わっています"},
    {Refused::CoordinatesTooLarge, 0, false, "coordinates too large", "座標が大きすぎます"},
    {Refused::SegmentTooLong, 0, false, "too long (327670 units or more)", "長すぎます（327670 以上）"},
    {Refused::SampleOnTheZAxis, 2, false, "sample {0} of 0 to {1} lies on the z axis",
     "標本点 {0}（0 から {1} まで）が z 軸の上にあります"},
    {Refused::MoreSegmentsThan, 1, false, "more than {0} segments", "セグメントが {0} を超えています"},
    {Refused::WorldEndsWithinSegment, 1, false, "the file ends within segment {0}",
     "セグメント {0} の途中でファイルが終わっています"},
    {Refused::FieldOfSegmentNotANumber, 2, false, "field {0} of segment {1} is not a number",
     "セグメント {1} の欄 {0} が数ではありません"},
    {Refused::ControlByte, 0, false, "a control byte: this is not a text file",
     "制御文字があります：テキストファイルではありません"},
    {Refused::VertexBeyondTheFile, 2, false, "vertex {0}, but the file has {1} vertices",
     "頂点 {0} を使っていますが、ファイルの頂点は {1} 個です"},
    {Refused::WordNotANumber, 1, false, "{0} is not a number", "{0} は数ではありません"},
    {Refused::ExponentTooLarge, 1, false, "{0} has an exponent too large", "{0} の指数が大きすぎます"},
    {Refused::VertexNeedsThreeCoordinates, 0, false, "a vertex needs three coordinates",
     "頂点には3つの座標が要ります"},
    {Refused::VertexOfTooManyNumbers, 0, false, "a vertex of more than seven numbers", "頂点の数が7つを超えています"},
    {Refused::NotAVertexReference, 1, false, "{0} is not a vertex reference", "{0} は頂点の参照ではありません"},
    {Refused::VertexIndexZero, 0, false, "vertex index 0 (vertices count from 1)",
     "頂点の番号 0（頂点は 1 から数えます）"},
    {Refused::VertexBeforeTheFirst, 1, false, "vertex {0} reaches before the first vertex",
     "頂点 {0} は最初の頂点より前を指しています"},
    {Refused::VertexBeyondAnyFile, 1, false, "vertex {0}, beyond any vertex the file can hold",
     "頂点 {0} はファイルが持てるどの頂点よりも先です"},
    {Refused::FaceNeedsTwoVertices, 0, false, "a face needs at least two vertices", "面には2つ以上の頂点が要ります"},
    {Refused::LineNeedsTwoVertices, 0, false, "a line needs at least two vertices", "線には2つ以上の頂点が要ります"},
    {Refused::PointNeedsAVertex, 0, false, "a point needs a vertex", "点には頂点が要ります"},
    {Refused::NothingToDrawNoSegment, 0, false, "nothing to draw: the file holds no segment",
     "描くものがありません：ファイルにセグメントがありません"},
    {Refused::NothingToDrawNoEdge, 0, false, "nothing to draw: the model has no edge",
     "描くものがありません：モデルに辺がありません"},
    {Refused::NothingToDrawOnlyPoints, 0, false,
     "nothing to draw: the model has only points (p), and no lines (l) or faces (f)",
     "描くものがありません：モデルには点（p）しかなく、線（l）も面（f）もありません"},
    {Refused::NothingToDrawNoLinesOrFaces, 0, false, "nothing to draw: the model has no lines (l) or faces (f)",
     "描くものがありません：モデルに線（l）も面（f）もありません"},
    {Refused::ModelCannotBeRead, 0, false, "the model cannot be read", "モデルを読めません"},
    // The library's words are English only: the Japanese text leaves them out.
    {Refused::ModelCannotBeReadBecause, 1, false, "the model cannot be read: {0}", "モデルを読めません"},
    {Refused::ModelVertexIndexOutOfRange, 0, false, "the model cannot be read: a vertex index out of range",
     "モデルを読めません：頂点の番号が範囲外です"},
    {Refused::ModelTooManySegments, 2, false, "the model has {0} segments, more than {1}",
     "モデルのセグメントが {0} 本あり、{1} を超えています"},
    {Refused::ModelTooManyTriangles, 2, false, "the model has {0} triangles, more than {1}",
     "モデルの三角形が {0} 個あり、{1} を超えています"},
    {Refused::PlacedCoordinatesTooLarge, 0, false, "placed there, the world's coordinates are too large",
     "その位置に置くと、ワールドの座標が大きすぎます"},
    {Refused::ScaleNotAboveZero, 0, false, "the scale must be a number above 0", "倍率は 0 より大きい数にしてください"},
    {Refused::MoveNotThreeNumbers, 0, false, "the move must be three numbers X,Y,Z",
     "移動はコンマで区切った3つの数 X,Y,Z にしてください"},
    {Refused::TurnNotFiniteDegrees, 0, false, "the turn must be three finite numbers of degrees",
     "回転は有限の3つの角度（度）にしてください"},
    {Refused::TurnNotThreeNumbers, 0, false, "the turn must be three numbers YAW,PITCH,ROLL",
     "回転はコンマで区切った3つの数 YAW,PITCH,ROLL にしてください"},
    {Refused::UpNotYOrZ, 0, false, "up must be y or z", "上の向きは y か z にしてください"},
    {Refused::NotSixNumbersASegment, 0, false, "not six numbers a segment", "セグメントごとに6つの数がありません"},
    {Refused::PointIsNotThreeNumbers, 1, false, "the point \"{0}\" is not three numbers X,Y,Z separated by commas",
     "点「{0}」はコンマで区切った3つの数 X,Y,Z ではありません"},
    {Refused::PointTooFarAway, 1, false, "the point \"{0}\" is too far away", "点「{0}」は遠すぎます"},
    {Refused::PointOnTheZAxis, 1, false,
     "the point \"{0}\" lies on the z axis, where no line of a scene lies: it has no direction across the picture",
     "点「{0}」は z 軸の上にあり、そこにはシーンの線がありません：画面の上での向きがありません"},
    // where in a model or a path
    {Refused::AtByte, 1, false, "byte {0}", "バイト {0}"},
    {Refused::AtByteComma, 1, false, "byte {0}", "バイト {0}"},
    {Refused::AtElement, 2, false, "{0} {1}", "{0} の {1} 番目"},
    {Refused::AtTriangle, 1, false, "triangle {0}", "三角形 {0}"},
    {Refused::AtAccessor, 1, false, "accessor {0}", "アクセサー {0}"},
    {Refused::AtAccessorPosition, 2, false, "accessor {0}, position {1}", "アクセサー {0} の位置 {1}"},
    {Refused::AtPosition, 1, false, "position {0}", "位置 {0}"},
    {Refused::AtMeshPrimitive, 2, false, "mesh {0}, primitive {1}", "メッシュ {0} のプリミティブ {1}"},
    {Refused::AtNode, 1, false, "node {0}", "ノード {0}"},
    {Refused::AtBuffer, 1, false, "buffer \"{0}\"", "バッファー「{0}」"},
    // models of any format
    {Refused::CoordinateNotFinite, 0, false, "a coordinate is not a finite number", "座標が有限の数ではありません"},
    {Refused::NotAFiniteNumber, 0, false, "not a finite number", "有限の数ではありません"},
    {Refused::WordNotAWholeNumber, 1, false, "{0} is not a whole number", "{0} は整数ではありません"},
    {Refused::VertexIndexOutOfRange, 2, false, "vertex index {0} out of range (the model has {1} vertices)",
     "頂点の番号 {0} が範囲外です（モデルの頂点は {1} 個です）"},
    {Refused::FileEndsWithinIt, 0, false, "the file ends within it", "途中でファイルが終わっています"},
    // PLY
    {Refused::PlyHeaderWithoutEnd, 0, false, "the header ends without end_header", "ヘッダーが end_header なしで終わっています"},
    {Refused::PlyNotPly, 0, false, "not a PLY file: it does not begin with \"ply\"", "PLY ファイルではありません：「ply」で始まっていません"},
    {Refused::PlyEmptyHeaderLine, 0, false, "an empty line in the header", "ヘッダーに空の行があります"},
    {Refused::PlyNoFormat, 0, false, "the header names no format", "ヘッダーに format がありません"},
    {Refused::PlyExpectedFormat, 0, false, "expected one \"format ascii|binary_little_endian|binary_big_endian 1.0\"",
     "「format ascii|binary_little_endian|binary_big_endian 1.0」を1つだけ書いてください"},
    {Refused::PlyUnknownFormat, 1, false, "unknown format \"{0}\"", "不明な形式「{0}」です"},
    {Refused::PlyExpectedElement, 0, false, "expected \"element NAME COUNT\"", "「element NAME COUNT」と書いてください"},
    {Refused::PlyPropertyBeforeElement, 0, false, "a property before any element", "どの element よりも前に property があります"},
    {Refused::PlyListCountNotInteger, 0, false, "a list's count must be of an integer type", "list の個数は整数の型にしてください"},
    {Refused::PlyExpectedProperty, 0, false, "expected \"property TYPE NAME\" or \"property list COUNTTYPE TYPE NAME\"",
     "「property TYPE NAME」か「property list COUNTTYPE TYPE NAME」と書いてください"},
    {Refused::PlyUnknownPropertyType, 0, false, "unknown property type", "不明な property の型です"},
    {Refused::PlyElementWithoutProperties, 1, false, "element {0} has no properties", "element {0} に property がありません"},
    {Refused::PlyTwoVertexElements, 0, false, "two vertex elements", "vertex の element が2つあります"},
    {Refused::PlyVertexWithoutXYZ, 0, false, "element vertex has no x, y and z", "element vertex に x、y、z がありません"},
    {Refused::PlyTooManyVertices, 0, false, "element vertex: more vertices than can be numbered",
     "element vertex：頂点が番号を付けられる数を超えています"},
    {Refused::PlyFaceWithoutIndices, 0, false, "element face has no list vertex_indices",
     "element face に list vertex_indices がありません"},
    {Refused::PlyFaceIndicesNotIntegers, 0, false, "element face: vertex_indices must be integers",
     "element face：vertex_indices は整数にしてください"},
    {Refused::PlyEdgeWithoutVertices, 0, false, "element edge has no vertex1 and vertex2",
     "element edge に vertex1 と vertex2 がありません"},
    {Refused::PlyEdgeVerticesNotIntegers, 0, false, "element edge: vertex1 and vertex2 must be integers",
     "element edge：vertex1 と vertex2 は整数にしてください"},
    {Refused::PlyNoVertexElement, 0, false, "the header has no vertex element", "ヘッダーに vertex の element がありません"},
    {Refused::PlyBytesHoldFewer, 3, false, "element {0}: the header promises {1}, the {2} bytes left hold fewer",
     "element {0}：ヘッダーでは {1} 個ですが、残りの {2} バイトには収まりません"},
    {Refused::PlyListBeyondTheFile, 1, false, "a list of {0} items, more than the file holds",
     "{0} 個の list はファイルに収まりません"},
    {Refused::PlyBytesBeyondElements, 1, false, "{0} bytes beyond the elements the header promises",
     "ヘッダーの element より先に {0} バイトあります"},
    {Refused::PlyLinesHoldFewer, 2, false, "element {0}: the header promises {1}, more than the rest of the file can hold",
     "element {0}：ヘッダーでは {1} 個ですが、ファイルの残りには収まりません"},
    {Refused::PlyFileEndsBefore, 2, false, "the file ends before {0} {1}", "{0} の {1} 番目の前でファイルが終わっています"},
    {Refused::PlyFewerValues, 0, false, "fewer values than its properties", "値が property より少ないです"},
    {Refused::PlyListBeyondTheLine, 1, false, "a list of {0} items, more than the line holds", "{0} 個の list は行に収まりません"},
    {Refused::PlyMoreValues, 0, false, "more values than its properties", "値が property より多いです"},
    {Refused::PlyMoreThanPromised, 0, false, "more than the header promises", "ヘッダーにあるより多くあります"},
    // STL
    {Refused::StlEndsWithinTriangle, 1, false, "the file ends within it (the header promises {0} triangles)",
     "途中でファイルが終わっています（ヘッダーでは三角形は {0} 個です）"},
    {Refused::StlBytesBeyondTriangles, 2, false, "{0} bytes beyond the {1} triangles the header promises",
     "ヘッダーにある三角形 {1} 個より先に {0} バイトあります"},
    {Refused::StlExpectedThreeNumbers, 1, false, "expected \"{0}\" and three numbers", "「{0}」と3つの数が来るはずです"},
    {Refused::StlExpected, 2, false, "expected {0}, found \"{1}\"", "{0} が来るはずですが、「{1}」があります"},
    {Refused::StlExpectedEither, 3, false, "expected {0} or {1}, found \"{2}\"", "{0} か {1} が来るはずですが、「{2}」があります"},
    {Refused::StlExpectedFacetNormal, 0, false, "expected \"facet normal I J K\"", "「facet normal I J K」が来るはずです"},
    {Refused::StlFacetTooFewVertices, 1, false, "a facet of {0} vertices; it needs three", "面の頂点が {0} 個しかありません（3 個要ります）"},
    {Refused::StlEndsWithinSolid, 0, false, "the file ends within a solid", "solid の途中でファイルが終わっています"},
    {Refused::StlNotStl, 0, false, "not an STL file: not \"solid\" text, and shorter than a binary STL's 84 bytes of header",
     "STL ファイルではありません：「solid」で始まるテキストではなく、バイナリーの STL のヘッダー 84 バイトより短いです"},
    // glTF
    {Refused::GlbEndsWithinHeader, 0, false, "the file ends within the .glb header", ".glb のヘッダーの途中でファイルが終わっています"},
    {Refused::GlbVersionNotTwo, 1, false, "glTF binary version {0}, not 2", "glTF バイナリーのバージョンが 2 ではなく {0} です"},
    {Refused::GlbLengthNotTheFiles, 2, false, "the header gives a length of {0} bytes, the file has {1}",
     "ヘッダーの長さは {0} バイトですが、ファイルは {1} バイトです"},
    {Refused::GlbEndsWithinChunkHeader, 1, false, "the file ends within chunk {0}'s header",
     "チャンク {0} のヘッダーの途中でファイルが終わっています"},
    {Refused::GlbChunkBeyondTheFile, 3, false, "chunk {0} promises {1} bytes, the file holds {2} after its header",
     "チャンク {0} は {1} バイトのはずですが、ヘッダーの後には {2} バイトしかありません"},
    {Refused::GlbFirstChunkNotJson, 0, false, "the first chunk is not JSON", "最初のチャンクが JSON ではありません"},
    {Refused::GlbSecondChunkNotBin, 0, false, "the second chunk is neither BIN nor absent", "2番目のチャンクが BIN ではありません"},
    {Refused::GlbNoJsonChunk, 0, false, "no JSON chunk", "JSON のチャンクがありません"},
    {Refused::GltfAccessorMissing, 1, false, "accessor {0} does not exist", "アクセサー {0} がありません"},
    {Refused::GltfSparseAccessor, 0, false, "sparse accessors are not read", "疎なアクセサーは読みません"},
    {Refused::GltfPositionsNotVec3, 0, false, "positions must be VEC3", "位置は VEC3 にしてください"},
    {Refused::GltfIndicesNotScalar, 0, false, "indices must be SCALAR", "インデックスは SCALAR にしてください"},
    {Refused::GltfPositionsNotFloats, 0, false, "positions must be floats", "位置は浮動小数点数にしてください"},
    {Refused::GltfIndicesNotUnsigned, 0, false, "indices must be unsigned bytes, shorts or ints",
     "インデックスは符号なしの 8、16、32 ビットの整数にしてください"},
    {Refused::GltfNoBufferView, 0, false, "no buffer view", "バッファービューがありません"},
    {Refused::GltfViewWithoutBuffer, 1, false, "buffer view {0} names no buffer", "バッファービュー {0} がバッファーを指していません"},
    {Refused::GltfViewBeyondBuffer, 3, false, "buffer view {0} reaches beyond buffer {1} ({2} bytes)",
     "バッファービュー {0} がバッファー {1}（{2} バイト）を越えています"},
    {Refused::GltfAccessorBeyondView, 2, false, "{0} elements, more than buffer view {1} holds",
     "要素が {0} 個あり、バッファービュー {1} に収まりません"},
    {Refused::GltfSceneMissing, 1, false, "scene {0} does not exist", "シーン {0} がありません"},
    {Refused::GltfNodeMissing, 1, false, "node {0} does not exist", "ノード {0} がありません"},
    {Refused::GltfNodeReachedTwice, 1, false, "node {0} is reached twice", "ノード {0} が2回参照されています"},
    {Refused::GltfMeshMissing, 1, false, "mesh {0} does not exist", "メッシュ {0} がありません"},
    {Refused::GltfUnknownMode, 1, false, "unknown mode {0}", "不明なモード {0} です"},
    {Refused::GltfNoPosition, 0, false, "no POSITION", "POSITION がありません"},
    {Refused::GltfPlacedTooLarge, 0, false, "coordinates too large once placed", "置くと座標が大きすぎます"},
    {Refused::GltfIndexBeyondPositions, 3, false, "index {0} is {1}, beyond the {2} positions",
     "インデックス {0} が {1} で、位置の数 {2} を超えています"},
    {Refused::GltfCannotBeRead, 0, false, "the glTF cannot be read", "glTF を読めません"},
    {Refused::GltfNotGltf, 0, false, "the glTF cannot be read: it is not glTF", "glTF を読めません：glTF ではありません"},
    {Refused::GltfVersionNotTwo, 1, false, "glTF version {0}: only glTF 2.0 is read",
     "glTF のバージョン {0} です。読めるのは glTF 2.0 だけです"},
    {Refused::GltfCannotBeReadBecause, 1, false, "the glTF cannot be read: {0}", "glTF を読めません"},
    {Refused::GltfBufferOwnFile, 1, false, "buffer \"{0}\" is a file of its own, which only a model read from a file can name",
     "バッファー「{0}」は別のファイルで、ファイルから読んだモデルだけが指せます"},
    {Refused::GltfBufferNotBeside, 1, false, "buffer \"{0}\" is not a file in the model's folder",
     "バッファー「{0}」はモデルのフォルダにあるファイルではありません"},
    {Refused::GltfBufferNotPlainName, 1, false, "buffer \"{0}\" is not a plain file name",
     "バッファー「{0}」はただのファイル名ではありません"},
    {Refused::GltfBufferNotGiven, 1, false, "buffer \"{0}\" is not among the files given",
     "バッファー「{0}」は渡されたファイルの中にありません"},
    {Refused::GltfBufferTooLarge, 1, false, "buffer \"{0}\" is larger than the model may be",
     "バッファー「{0}」がモデルの上限より大きいです"},
    {Refused::GltfCannotReadBuffer, 1, false, "cannot read buffer {0}", "バッファー {0} を読めません"},
    {Refused::GltfTooManyPositions, 2, false, "the scene's meshes hold {0} positions and indices, more than a world of {1} segments may take",
     "シーンのメッシュの位置とインデックスが {0} 個あり、{1} 本のセグメントのワールドには多すぎます"},
    // flight paths
    {Refused::PathSecondsNotANumber, 1, false, "the seconds \"{0}\" is not a number", "秒数「{0}」は数ではありません"},
    {Refused::PathSecondsNotWithin, 3, false, "the seconds {0} is not from {1} to {2}",
     "秒数 {0} が {1} から {2} までの範囲にありません"},
    {Refused::PathAccelerationNotANumber, 1, false, "the acceleration \"{0}\" is not a number", "加速度「{0}」は数ではありません"},
    {Refused::PathAccelerationNotWithin, 3, false, "the acceleration {0} is not from {1} to {2}",
     "加速度 {0} が {1} から {2} までの範囲にありません"},
    {Refused::PathYawNotANumber, 1, false, "the yaw \"{0}\" is not a number", "ヨー「{0}」は数ではありません"},
    {Refused::PathYawNotWithin, 3, false, "the yaw {0} is not from {1} to {2}", "ヨー {0} が {1} から {2} までの範囲にありません"},
    {Refused::PathPitchNotANumber, 1, false, "the pitch \"{0}\" is not a number", "ピッチ「{0}」は数ではありません"},
    {Refused::PathPitchNotWithin, 3, false, "the pitch {0} is not from {1} to {2}", "ピッチ {0} が {1} から {2} までの範囲にありません"},
    {Refused::PathNoSuchCommand, 1, false, "\"{0}\" is no command (thrust, turn, coast or brake)",
     "「{0}」というコマンドはありません（thrust、turn、coast、brake のどれかです）"},
    {Refused::PathCommandNeeds, 1, false, "needs {0}", "書き方は「{0}」です"},
    {Refused::PathZeroByte, 0, false, "holds a zero byte", "値が 0 のバイトがあります"},
    {Refused::PathTooLong, 1, false, "the path lasts more than {0} seconds", "経路が {0} 秒を超えています"},
    {Refused::PathTooManyCommands, 1, false, "more than {0} commands", "コマンドが {0} 個を超えています"},
    {Refused::PathNoCommand, 0, false, "the path has no command", "経路にコマンドがありません"},
};

// The array takes its size from its rows, so a row forgotten or written twice stops the build
// here. Two rows swapped would still pass, since only the number is compared. The count comes from
// Refused::PathNoCommand, so a new kind goes before that one, or kRefusedKinds has to be moved to
// the new last kind.
static_assert(sizeof kWords / sizeof kWords[0] == kRefusedKinds, "every kind has its words");

// Finds the row by position, without a search: Refused::NotThreeNumbers is the third kind, so its
// value is 2 and its row is kWords[2]. This holds only while the enum gives its kinds no explicit
// values and the rows keep the enum's order. Both the text and the two questions about a kind come
// through here.
const Words& wordsOf(Refused kind)
{
    const int at = static_cast<int>(kind);
    // The range is tested before the row is read, so a value cast from a stray number stops at the
    // assert and not at the array access. With NDEBUG defined the line vanishes, so passing a real
    // kind is the caller's duty.
    assert(at >= 0 && at < kRefusedKinds && kWords[at].kind == kind);
    return kWords[at];
}

// Japanese for the errors a file meets; nothing for the others.
const char* japaneseForErrno(int error)
{
    // Takes errno values, which differ between systems, hence the names and not numbers. Errors
    // that call for the same action share a text. A null result is not a failure: SystemWords then
    // shows the error's number.
    switch (error) {
    case ENOENT: return "ファイルまたはフォルダがありません";
    case EACCES:
    case EPERM: return "アクセスが拒否されました";
    case ENOSPC: return "ディスクに空きがありません";
#ifdef EDQUOT
    // EDQUOT is POSIX and not in the C++ standard's list of errno names, so a system may lack it;
    // without the guard the file would not compile there.
    case EDQUOT: return "ディスクの使用量の上限を超えました";
#endif
    case EFBIG: return "ファイルが大きすぎます";
    case EROFS: return "読み取り専用のファイルシステムです";
    case EISDIR: return "フォルダです";
    case ENOTDIR: return "フォルダではないものが途中にあります";
    // Given when a path runs through too many symbolic links, as when two links point at each
    // other.
    case ELOOP: return "リンクをたどりきれません";
    case ENAMETOOLONG: return "名前が長すぎます";
    case EIO: return "入出力のエラーです";
    case EBUSY:
    // ETXTBSY is about a program file that is being run, EBUSY about something the system itself
    // holds; to the reader both mean that the file is in use.
    case ETXTBSY: return "使用中です";
    case EEXIST: return "すでにあります";
    // EMFILE is the limit of this process and ENFILE that of the whole system; the text does not
    // tell them apart.
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case ENOMEM: return "メモリが足りません";
    case EINVAL: return "引数が正しくありません";
    // A rename cannot cross from one file system to another, which is where this error comes from.
    case EXDEV: return "別のデバイスには移せません";
    case ENXIO:
    case ENODEV: return "装置がありません";
    // EWOULDBLOCK has the same value on Linux, so a case of its own beside this one would not
    // compile there.
    case EAGAIN: return "一時的に使えません";
    case EINTR: return "中断されました";
    default: return nullptr;
    }
}

#ifdef _WIN32
// The Windows errors a file meets, by their numbers (winerror.h).
const char* japaneseForWindowsError(int error)
{
    // These numbers are a different set from errno, so the two tables cannot be merged: 5 is a
    // refused access here, but EIO, an input or output error, in errno. As there, null means that
    // the number itself will be shown.
    switch (error) {
    case 2: // ERROR_FILE_NOT_FOUND
    // Windows tells a missing file (2) from a missing folder on the way to it (3), where errno has
    // ENOENT for both; the shared text names file and folder so that it fits either.
    case 3: // ERROR_PATH_NOT_FOUND
        return "ファイルまたはフォルダがありません";
    case 5: // ERROR_ACCESS_DENIED
        return "アクセスが拒否されました";
    case 19: // ERROR_WRITE_PROTECT
        return "書き込みが禁止されています";
    // 32 means that another open handle does not share the file, 33 that a part of it is locked.
    case 32: // ERROR_SHARING_VIOLATION
    case 33: // ERROR_LOCK_VIOLATION
        return "ほかのプログラムが使用中です";
    case 39: // ERROR_HANDLE_DISK_FULL
    case 112: // ERROR_DISK_FULL
        return "ディスクに空きがありません";
    case 80: // ERROR_FILE_EXISTS
    case 183: // ERROR_ALREADY_EXISTS
        return "すでにあります";
    case 123: // ERROR_INVALID_NAME
        return "名前が正しくありません";
    case 206: // ERROR_FILENAME_EXCED_RANGE
        return "名前が長すぎます";
    case 223: // ERROR_FILE_TOO_LARGE
        return "ファイルが大きすぎます";
    case 8: // ERROR_NOT_ENOUGH_MEMORY
    case 14: // ERROR_OUTOFMEMORY
        return "メモリが足りません";
    default:
        return nullptr;
    }
}
#endif

// Words for the reasons an output path is turned down before any system error arises. It takes a
// plain int because that is what std::error_code carries, and the cast brings back the enum. The
// texts for a folder and for a file that is not ordinary are the same as those of
// Refused::DirectoryNotFile and Refused::NotAnOrdinaryFile, so change them together.
const char* japaneseForOutputRefusal(int refusal)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a reason added to OutputRefusal without words here.
    switch (static_cast<OutputRefusal>(refusal)) {
    case OutputRefusal::Folder: return "ファイルではなくフォルダです";
    case OutputRefusal::Device: return "ファイルではなく装置です";
    case OutputRefusal::Fifo: return "ファイルではなく名前付きパイプです";
    case OutputRefusal::Socket: return "ファイルではなくソケットです";
    case OutputRefusal::NotAFile: return "通常のファイルではありません";
    }
    // Reached by a value that matches none of the cases, which an int from an error code can be;
    // the caller then falls back to the number.
    return nullptr;
}

} // namespace

// One answer for both languages: ModelCannotBeReadBecause gives 1 although its Japanese text has
// no {0}.
int RefusedArgCount(Refused kind) { return wordsOf(kind).args; }

// True for CannotOpenFileBecause and CannotReadFileBecause alone. ModelCannotBeReadBecause and
// GltfCannotBeReadBecause give false in spite of their names, since a library's words reach them
// as argument {0} and not as an error code.
bool RefusedTakesSystemWords(Refused kind) { return wordsOf(kind).system; }

const char* RefusalJoint(Language language, Refused where)
{
    // The full-width colon brings its own spacing, so no blank follows it. It serves AtByteComma
    // too, which differs from AtByte in English only.
    if (language == Language::Japanese)
        return "：";
    // AtByte and AtByteComma have the same words in the table; this choice is the whole difference
    // between them, "byte 12: " against "byte 12, ".
    return where == Refused::AtByteComma ? ", " : ": ";
}

// Copies the pattern byte by byte and sets arguments in where it meets a place to fill. `args`
// must point to at least `argCount` strings and may be null when that is 0, as it is then never
// read. `system` matters only to kinds that take the system's words; for the others it is ignored.
std::string RefusedText(Refused kind, const std::string* args, std::size_t argCount, std::error_code system,
                        Language language)
{
    const Words& words = wordsOf(kind);
    const std::string_view pattern = language == Language::Japanese ? words.japanese : words.english;
    std::string text;
    // Going by bytes does not harm the Japanese: in UTF-8 every byte of a character outside ASCII
    // is 0x80 or more, so a byte equal to a brace or a digit is really that character.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The bound comes before the reads at i + 1 and i + 2, so a brace near the end is copied
        // and nothing past the end is read. In "segment {0}", 11 bytes long, the brace is at 8 and
        // 10 is still inside.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0'
            && pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '0');
            // A place without an argument disappears from the message: "line {0}" with no
            // arguments gives "line ". An argument goes straight into the result and is not
            // scanned again, so quoted input that itself holds {0} is shown as it is.
            if (n < argCount)
                text += args[n];
            // Skips the digit and the closing brace; the loop's own step then passes the opening
            // one, three bytes in all.
            i += 2;
            continue;
        }
        text += pattern[i];
    }
    // Comes after the loop, so braces in the system's words are not taken for places to fill. With
    // ENOENT, CannotOpenFileBecause becomes in Japanese "ファイルを開けません：ファイルまたはフォルダがありません".
    if (words.system)
        text += SystemWords(system, language);
    return text;
}

// A number means something only within its category, so for Japanese the category decides which
// table is asked. Whatever the tables lack still gives a message, with the number in it. An error
// code of 0 gets no special treatment and would be shown as error number 0.
std::string SystemWords(std::error_code error, Language language)
{
    // English takes the category's own message and needs no table here; its wording is therefore
    // the system's and can differ between platforms.
    if (language == Language::English)
        return error.message();
    const char* japanese = nullptr;
    // Error categories compare by the address of their object, so this holds only for errors made
    // with the very object that OutputRefusalCategory returns.
    if (error.category() == OutputRefusalCategory()) {
        japanese = japaneseForOutputRefusal(error.value());
#ifdef _WIN32
    } else if (error.category() == WindowsErrorCategory() || error.category() == std::system_category()) {
        // On Windows std::system_category counts in the system's error numbers and not in errno,
        // so it shares the table with the program's own Windows category. A number missing from
        // that table goes directly to the numbered text; the errno table is not tried.
        japanese = japaneseForWindowsError(error.value());
#endif
    } else {
        // A Windows error has a portable meaning for the common ones.
        const std::error_condition meaning = error.default_error_condition();
        // A category may map its error to a condition of its own, whose number has nothing to do
        // with errno; the check keeps such a number out of the errno table. On Linux a full disk
        // is 28 in the system category, maps to 28 in the generic one, and finds its text as
        // ENOSPC.
        if (meaning.category() == std::generic_category())
            japanese = japaneseForErrno(meaning.value());
    }
    // The number shown is that of the error as it came in, not of the portable condition, so it
    // can be looked up in the system's own list. The test for null is needed because a std::string
    // must not be built from a null pointer.
    return japanese ? std::string(japanese) : "システムのエラー（番号 " + std::to_string(error.value()) + "）";
}

#include "io/refusaltext.h"

#include "io/filereplacer.h"

#include <cassert>
#include <cerrno>
#include <string_view>

namespace {

struct Words {
    Refused kind;
    int args;
    bool system; // the system's words follow
    const char* english;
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
    {Refused::AsWritten, 1, false, "{0}", "{0}"},
};

static_assert(sizeof kWords / sizeof kWords[0] == kRefusedKinds + 1, "every kind has its words");

const Words& wordsOf(Refused kind)
{
    const int at = static_cast<int>(kind);
    assert(at >= 0 && at <= kRefusedKinds && kWords[at].kind == kind);
    return kWords[at];
}

// Japanese for the errors a file meets; nothing for the others.
const char* japaneseForErrno(int error)
{
    switch (error) {
    case ENOENT: return "ファイルまたはフォルダがありません";
    case EACCES:
    case EPERM: return "アクセスが拒否されました";
    case ENOSPC: return "ディスクに空きがありません";
#ifdef EDQUOT
    case EDQUOT: return "ディスクの使用量の上限を超えました";
#endif
    case EFBIG: return "ファイルが大きすぎます";
    case EROFS: return "読み取り専用のファイルシステムです";
    case EISDIR: return "フォルダです";
    case ENOTDIR: return "フォルダではないものが途中にあります";
    case ELOOP: return "リンクをたどりきれません";
    case ENAMETOOLONG: return "名前が長すぎます";
    case EIO: return "入出力のエラーです";
    case EBUSY:
    case ETXTBSY: return "使用中です";
    case EEXIST: return "すでにあります";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case ENOMEM: return "メモリが足りません";
    case EINVAL: return "引数が正しくありません";
    case EXDEV: return "別のデバイスには移せません";
    case ENXIO:
    case ENODEV: return "装置がありません";
    case EAGAIN: return "一時的に使えません";
    case EINTR: return "中断されました";
    default: return nullptr;
    }
}

#ifdef _WIN32
// The Windows errors a file meets, by their numbers (winerror.h).
const char* japaneseForWindowsError(int error)
{
    switch (error) {
    case 2: // ERROR_FILE_NOT_FOUND
    case 3: // ERROR_PATH_NOT_FOUND
        return "ファイルまたはフォルダがありません";
    case 5: // ERROR_ACCESS_DENIED
        return "アクセスが拒否されました";
    case 19: // ERROR_WRITE_PROTECT
        return "書き込みが禁止されています";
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

const char* japaneseForOutputRefusal(int refusal)
{
    switch (static_cast<OutputRefusal>(refusal)) {
    case OutputRefusal::Folder: return "ファイルではなくフォルダです";
    case OutputRefusal::Device: return "ファイルではなく装置です";
    case OutputRefusal::Fifo: return "ファイルではなく名前付きパイプです";
    case OutputRefusal::Socket: return "ファイルではなくソケットです";
    case OutputRefusal::NotAFile: return "通常のファイルではありません";
    }
    return nullptr;
}

} // namespace

int RefusedArgCount(Refused kind) { return wordsOf(kind).args; }

bool RefusedTakesSystemWords(Refused kind) { return wordsOf(kind).system; }

const char* RefusalJoint(Language language) { return language == Language::Japanese ? "：" : ": "; }

std::string RefusedText(Refused kind, const std::string* args, std::size_t argCount, std::error_code system,
                        Language language)
{
    const Words& words = wordsOf(kind);
    const std::string_view pattern = language == Language::Japanese ? words.japanese : words.english;
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0'
            && pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (n < argCount)
                text += args[n];
            i += 2;
            continue;
        }
        text += pattern[i];
    }
    if (words.system)
        text += SystemWords(system, language);
    return text;
}

std::string SystemWords(std::error_code error, Language language)
{
    if (language == Language::English)
        return error.message();
    const char* japanese = nullptr;
    if (error.category() == OutputRefusalCategory()) {
        japanese = japaneseForOutputRefusal(error.value());
#ifdef _WIN32
    } else if (error.category() == WindowsErrorCategory() || error.category() == std::system_category()) {
        japanese = japaneseForWindowsError(error.value());
#endif
    } else {
        // A Windows error has a portable meaning for the common ones.
        const std::error_condition meaning = error.default_error_condition();
        if (meaning.category() == std::generic_category())
            japanese = japaneseForErrno(meaning.value());
    }
    return japanese ? std::string(japanese) : "システムのエラー（番号 " + std::to_string(error.value()) + "）";
}

/*
 * Turns a stream of numbers into sampled segments, going from stream to scratch model to the
 * caller's model. ReadScene takes six fields at a time through readSegment and hands the endpoints
 * to sampleSegment, which fills one row of the scratch model. A refusal found in these helpers
 * travels as a SceneError to ReadScene, which turns it into a Status. Only commit writes to the
 * caller's model, and it runs after the last step that can refuse, so a failed read changes
 * nothing there.
 */
#include "scene/scenereader.h"

#include "io/fieldreader.h"
#include "io/paths.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

constexpr int kFieldsPerSegment = 6;
constexpr double kSampleLength = 10.0;
// The piece count is a 16-bit value before it is capped.
constexpr double kMaxPieceCount = 32767.0;

// Carries the reason a scene is refused from deep in the read to its status;
// it never leaves this file.
class SceneError : public std::exception {
public:
    explicit SceneError(Refusal refusal) : m_refusal(std::move(refusal)) {}
    const char* what() const noexcept override { return m_refusal.reason().c_str(); }
    const Refusal& refusal() const { return m_refusal; }

private:
    Refusal m_refusal;
};

struct Endpoints {
    double p[2][3]; // P0 and P1, x y z each
};

// Segments and fields are counted from 1 for the reader of the reason.
[[noreturn]] void refuseAt(int s, Refused kind)
{
    throw SceneError(Refusal(kind).placed(Refused::AtSegment, {std::to_string(s + 1)}));
}

[[noreturn]] void refuseAtField(int s, int f, const Refusal& refusal)
{
    throw SceneError(refusal.placed(Refused::AtSegmentField, {std::to_string(s + 1), std::to_string(f + 1)}));
}

// The six fields of one segment; the end of the file is not tested between them.
Endpoints readSegment(FieldReader& reader, int s)
{
    Endpoints e{};
    for (int f = 0; f < kFieldsPerSegment; ++f) {
        const Result<Field> read = reader.read();
        if (!read) {
            // A failed read alone does not tell a file that ran out from a malformed field, so the
            // end is asked for here. A failure of that question is reported first, then a segment
            // cut short, and only then the field's own refusal with its place.
            const Result<bool> end = reader.atEnd();
            if (!end)
                throw SceneError(end.refusal());
            if (*end)
                throw SceneError(Refusal(Refused::SceneEndsWithinSegment, {std::to_string(s + 1)}));
            refuseAtField(s, f, read.refusal());
        }
        const Field& field = *read;
        if (field.kind == Field::Kind::Text || field.kind == Field::Kind::OutOfRange)
            refuseAtField(s, f,
                          Refusal(field.kind == Field::Kind::Text ? Refused::NotADecimal
                                                                  : Refused::DecimalOutOfRange));
        // Fields 0 to 2 are x, y, z of P0 and 3 to 5 those of P1: field 4 goes to p[1][1], the y
        // of P1.
        e.p[f / 3][f % 3] = field.value;
    }
    return e;
}

// Fills row s with the piece count, the n + 1 samples, their distances from the z axis and their
// directions around it. A refusal can leave the row half written, so the scene passed in must be
// one that may be thrown away.
void sampleSegment(SceneModel& scene, int s, const Endpoints& e)
{
    const double* p0 = e.p[0];
    const double* p1 = e.p[1];

    double lengthSquared = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double d = p0[a] - p1[a];
        lengthSquared += d * d;
    }
    // Finite coordinates can still overflow when squared; this must be settled before the length
    // becomes a piece count.
    if (!std::isfinite(lengthSquared))
        refuseAt(s, Refused::CoordinatesTooLarge);

    // Rounding down and adding one keeps pieces shorter than 10 until the cap applies: length 25
    // gives 3 pieces, length 10 gives 2, and a segment of length zero gives 1, so n is never zero
    // as a divisor below.
    const double pieces = std::floor(std::sqrt(lengthSquared) / kSampleLength) + 1.0;
    if (pieces > kMaxPieceCount)
        refuseAt(s, Refused::SegmentTooLong);
    std::int16_t n = static_cast<std::int16_t>(pieces);
    if (n > SceneModel::kMaxDivisions)
        n = SceneModel::kMaxDivisions;
    scene.SegmentDivisions[s] = n;

    auto& points = scene.ScenePoints[s];
    auto& radius = scene.PointRadius[s];
    auto& direction = scene.PointDirection[s];
    // Every sample comes from the endpoints, so the last one is exactly P1.
    for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        const double u = 1.0 - t;
        Vec3& q = points[k];
        q.x = u * p0[0] + t * p1[0];
        q.y = u * p0[1] + t * p1[1];
        q.z = u * p0[2] + t * p1[2];
        const double r = std::sqrt(q.x * q.x + q.y * q.y);
        // Tested again for each sample, since two endpoints close together pass the length test
        // even when both lie so far out that x * x overflows.
        if (!std::isfinite(r) || !std::isfinite(q.z))
            refuseAt(s, Refused::CoordinatesTooLarge);
        // The direction below divides by r. The comparison is exact, so a segment that crosses the
        // axis between two samples is accepted.
        if (r == 0.0)
            throw SceneError(Refusal(Refused::SampleOnTheZAxis, {std::to_string(k), std::to_string(n)})
                                 .placed(Refused::AtSegment, {std::to_string(s + 1)}));
        radius[k] = r;
        // The direction in the xy plane scaled to length 100: x 3 and y 4 give r 5 and the
        // direction 60, 80.
        direction[k] = {q.x * 100.0 / r, q.y * 100.0 / r};
    }
}

// Rows beyond the new count keep what an earlier read left there.
void commit(const SceneModel& read, int count, SceneModel& model)
{
    for (int s = 0; s < count; ++s) {
        const int samples = read.SegmentDivisions[s] + 1;
        model.SegmentDivisions[s] = read.SegmentDivisions[s];
        std::copy_n(read.ScenePoints[s].begin(), samples, model.ScenePoints[s].begin());
        std::copy_n(read.PointRadius[s].begin(), samples, model.PointRadius[s].begin());
        std::copy_n(read.PointDirection[s].begin(), samples, model.PointDirection[s].begin());
    }
    model.SegmentCount = static_cast<std::int16_t>(count);
}

} // namespace

Status ReadScene(std::istream& in, SceneModel& model, bool* cut)
{
    try {
        auto scratch = std::make_unique<SceneModel>();
        FieldReader reader(in);
        int count = 0;
        // The end of the file is accepted only here, between segments. An empty file therefore
        // succeeds with a count of 0.
        while (count < SceneModel::kSegmentsRead) {
            const Result<bool> end = reader.atEnd();
            if (!end)
                return end.refusal();
            if (*end)
                break;
            sampleSegment(*scratch, count, readSegment(reader, count));
            ++count;
        }
        if (cut) {
            // A loop that stopped below the limit has already met the end, so the reader is asked
            // only at the limit. A failure of this last question counts as not cut and does not
            // refuse the scene; on a refusal `cut` is not written.
            const Result<bool> end = count == SceneModel::kSegmentsRead ? reader.atEnd() : Result<bool>(true);
            *cut = end.ok() && !*end;
        }
        commit(*scratch, count, model);
        return {};
    } catch (const SceneError& error) {
        return error.refusal();
    } catch (const std::bad_alloc&) {
        return Refusal(Refused::OutOfMemory);
    }
}

Status ReadSceneFile(const std::string& path, SceneModel& model)
{
    std::ifstream in;
    if (const Status opened = OpenOrdinaryFile(PathFromUtf8(path), in); !opened)
        return opened;
    return ReadScene(in, model);
}

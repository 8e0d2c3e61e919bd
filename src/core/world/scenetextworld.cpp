/*
 * Reads a world written as bare numbers, six to a segment, into a vector of segments. FieldReader
 * takes the numbers from a stream laid over the text, and offsets into that text give the refusals
 * their line numbers. Reading ends at the first refusal, and the segments gathered so far are
 * dropped.
 */
#include "world/worldformats.h"

#include "io/fieldreader.h"
#include "world/textview.h"

#include <cmath>
#include <new>
#include <string>

namespace {

constexpr int kFieldsPerSegment = 6;

// The refusal placed on the line of the text's byte at `offset`.
Refusal onLine(std::string_view text, std::size_t offset, const Refusal& refusal)
{
    return refusal.placed(Refused::AtLine, {std::to_string(LineAt(text, offset))});
}

} // namespace

bool IsWorldPointUsable(const Vec3& p)
{
    // Testing the sum of squares refuses NaN and infinity, and also a finite coordinate such as
    // 1e200, whose square overflows a double.
    return std::isfinite(p.x * p.x + p.y * p.y + p.z * p.z);
}

Result<std::vector<WorldSegment>> ReadSceneTextWorld(std::string_view text,
                                                     const WorldLimits& limits)
{
    TextViewStream in(text);
    FieldReader reader(in);
    std::vector<WorldSegment> segments;
    const auto unreadable = [&](const Refusal& why) { return onLine(text, in.offset(), why); };
    try {
        while (true) {
            const Result<bool> end = reader.atEnd();
            if (!end)
                return unreadable(end.refusal());
            if (*end)
                break;
            // Tested once more text is known to follow, so a file of exactly maxSegments segments
            // still passes.
            if (segments.size() >= limits.maxSegments)
                return unreadable(Refusal(Refused::MoreSegmentsThan, {std::to_string(limits.maxSegments)}));
            double v[kFieldsPerSegment];
            std::size_t segmentStart = in.offset();
            for (int f = 0; f < kFieldsPerSegment; ++f) {
                const std::size_t start = in.offset();
                // The end is on the line of the text's last byte.
                const Result<bool> fieldEnd = reader.atEnd();
                if (!fieldEnd)
                    return unreadable(fieldEnd.refusal());
                // The outer loop has ruled out the end before the first field, so here the segment
                // has begun and start - 1 lies within the text.
                if (*fieldEnd)
                    return onLine(text, start - 1,
                                  Refusal(Refused::WorldEndsWithinSegment, {std::to_string(segments.size() + 1)}));
                const Result<Field> field = reader.read();
                if (!field)
                    return onLine(text, start, field.refusal());
                if (field->kind == Field::Kind::Text)
                    return onLine(text, start,
                                  Refusal(Refused::FieldOfSegmentNotANumber,
                                          {std::to_string(f + 1), std::to_string(segments.size() + 1)}));
                v[f] = field->value;
            }
            const WorldSegment s{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
            // Placed at the segment's start, since its six numbers may lie on several lines.
            if (!IsWorldPointUsable(s.a) || !IsWorldPointUsable(s.b))
                return onLine(text, segmentStart, Refusal(Refused::CoordinatesTooLarge));
            segments.push_back(s);
        }
    } catch (const std::bad_alloc&) {
        return Refusal(Refused::OutOfMemory);
    }
    segments.shrink_to_fit();
    return segments;
}

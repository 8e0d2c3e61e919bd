#include "world/worldformats.h"

#include "io/fieldreader.h"
#include "world/textview.h"

#include <cmath>
#include <new>
#include <string>

namespace {

constexpr int kFieldsPerSegment = 6;

std::string lineLabel(std::string_view text, std::size_t offset)
{
    return "line " + std::to_string(LineAt(text, offset));
}

} // namespace

bool IsWorldPointUsable(const Vec3& p)
{
    return std::isfinite(p.x * p.x + p.y * p.y + p.z * p.z);
}

Result<std::vector<WorldSegment>> ReadSceneTextWorld(std::string_view text,
                                                     const WorldLimits& limits)
{
    TextViewStream in(text);
    FieldReader reader(in);
    std::vector<WorldSegment> segments;
    const auto unreadable = [&](const std::string& why) {
        return Refusal(lineLabel(text, in.offset()) + ": " + why);
    };
    try {
        while (true) {
            const Result<bool> end = reader.atEnd();
            if (!end)
                return unreadable(end.reason());
            if (*end)
                break;
            if (segments.size() >= limits.maxSegments)
                return Refusal(lineLabel(text, in.offset()) + ": more than "
                               + std::to_string(limits.maxSegments) + " segments");
            double v[kFieldsPerSegment];
            std::size_t segmentStart = in.offset();
            for (int f = 0; f < kFieldsPerSegment; ++f) {
                const std::size_t start = in.offset();
                // The end is on the line of the text's last byte.
                const Result<bool> fieldEnd = reader.atEnd();
                if (!fieldEnd)
                    return unreadable(fieldEnd.reason());
                if (*fieldEnd)
                    return Refusal(lineLabel(text, start - 1) + ": the file ends within segment "
                                   + std::to_string(segments.size() + 1));
                const Result<Field> field = reader.read();
                if (!field)
                    return Refusal(lineLabel(text, start) + ": " + field.reason());
                if (field->kind == Field::Kind::Text)
                    return Refusal(lineLabel(text, start) + ": field " + std::to_string(f + 1)
                                   + " of segment " + std::to_string(segments.size() + 1)
                                   + " is not a number");
                v[f] = field->value;
            }
            const WorldSegment s{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
            if (!IsWorldPointUsable(s.a) || !IsWorldPointUsable(s.b))
                return Refusal(lineLabel(text, segmentStart) + ": coordinates too large");
            segments.push_back(s);
        }
    } catch (const std::bad_alloc&) {
        return Refusal("out of memory");
    }
    segments.shrink_to_fit();
    return segments;
}

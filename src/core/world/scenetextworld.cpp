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

std::string ReadSceneTextWorld(std::string_view text, const WorldLimits& limits,
                               std::vector<WorldSegment>& out)
{
    TextViewStream in(text);
    FieldReader reader(in);
    std::vector<WorldSegment> segments;
    try {
        while (!reader.atEnd()) {
            if (segments.size() >= limits.maxSegments)
                return lineLabel(text, in.offset()) + ": more than "
                    + std::to_string(limits.maxSegments) + " segments";
            double v[kFieldsPerSegment];
            std::size_t segmentStart = in.offset();
            for (int f = 0; f < kFieldsPerSegment; ++f) {
                const std::size_t start = in.offset();
                // The end is on the line of the text's last byte.
                if (reader.atEnd())
                    return lineLabel(text, start - 1) + ": the file ends within segment "
                        + std::to_string(segments.size() + 1);
                Field field;
                try {
                    field = reader.read();
                } catch (const FieldReadError& error) {
                    return lineLabel(text, start) + ": " + error.what();
                }
                if (field.kind == Field::Kind::Text)
                    return lineLabel(text, start) + ": field " + std::to_string(f + 1)
                        + " of segment " + std::to_string(segments.size() + 1)
                        + " is not a number";
                v[f] = field.value;
            }
            const WorldSegment s{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
            if (!IsWorldPointUsable(s.a) || !IsWorldPointUsable(s.b))
                return lineLabel(text, segmentStart) + ": coordinates too large";
            segments.push_back(s);
        }
    } catch (const FieldReadError& error) {
        return lineLabel(text, in.offset()) + ": " + error.what();
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
    segments.shrink_to_fit();
    out = std::move(segments);
    return {};
}

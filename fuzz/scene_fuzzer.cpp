// Feeds arbitrary bytes to the scene reader and checks what it promises: a
// scene it accepts is one the renderers can draw, and a scene it refuses
// leaves the model exactly as it was.

#include "fuzzcheck.h"

#include "scene/scenereader.h"
#include "shared/sharedstate.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Row s of both models holds the same segment, samples past its end included.
bool sameRow(const SceneModel& a, const SceneModel& b, int s)
{
    return a.SegmentDivisions[s] == b.SegmentDivisions[s] && a.ScenePoints[s] == b.ScenePoints[s]
        && a.PointRadius[s] == b.PointRadius[s] && a.PointDirection[s] == b.PointDirection[s];
}

void checkAccepted(const SceneModel& scene, const SceneModel& before)
{
    const int count = scene.SegmentCount;
    FuzzCheck(count >= 0 && count <= SceneModel::kSegmentsRead, "SegmentCount in 0..99");
    for (int s = 0; s < count; ++s) {
        const int n = scene.SegmentDivisions[s];
        FuzzCheck(n >= 1 && n <= SceneModel::kMaxDivisions, "SegmentDivisions in 1..200");
        for (int k = 0; k <= n; ++k) {
            const Vec3& p = scene.ScenePoints[s][k];
            const double r = scene.PointRadius[s][k];
            const PointDir& d = scene.PointDirection[s][k];
            FuzzCheck(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z),
                      "every sample is finite");
            FuzzCheck(std::isfinite(r) && r > 0.0, "every PointRadius is finite and above 0");
            FuzzCheck(std::isfinite(d.dx) && std::isfinite(d.dy),
                      "every PointDirection is finite");
        }
    }
    for (int s = count; s < SceneModel::kMaxSegments; ++s)
        FuzzCheck(sameRow(scene, before, s), "rows beyond SegmentCount keep the earlier scene");
}

// The model carries over from one input to the next, as it does in the
// program, so that a refused file is checked against a real earlier scene.
struct Models {
    Models()
    {
        std::istringstream earlier("1,1,0,1,1,3000\r\n-2,2,0,-2,2,50\r\n3,-3,7,3,3,5\r\n");
        (void)ReadScene(earlier, *current);
    }
    std::unique_ptr<SceneModel> current = std::make_unique<SceneModel>();
    std::unique_ptr<SceneModel> before = std::make_unique<SceneModel>();
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Models models;
    SceneModel& scene = *models.current;
    *models.before = scene;

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const Status result = ReadScene(in, scene);

    FuzzCheck(result.ok() || FuzzSaidInJapanese(result.refusal()), "a refusal is said in Japanese too");
    if (result.ok())
        checkAccepted(scene, *models.before);
    else
        FuzzCheck(scene == *models.before, "a refused file leaves the model untouched");
    return 0;
}

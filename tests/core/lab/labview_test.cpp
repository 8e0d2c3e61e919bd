#include "lab/labview.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct HashCase {
    const char* name;
    const char* hash;
    std::function<void(LabView&)> expect; // applied to the defaults
};

TEST(LabView, AnAddressGivesItsViewWithBadValuesClampedOrLeftAtTheirDefaults)
{
    const std::vector<HashCase> cases = {
        {"empty", "", [](LabView&) {}},
        {"the example",
         "#scene=tunnel&beta=0.8&at=600&mode=2&colour=plain&yaw=0&pitch=0&zoom=1&play=0&size=600x360",
         [](LabView& v) {
             v.beta = 0.8;
             v.at = 600;
             v.play = false;
             v.width = 600;
             v.height = 360;
         }},
        {"every key", "scene=helix&beta=0.25&at=-40.5&mode=0&colour=spectrum&temperature=3000"
                      "&searchlight=1&yaw=-30&pitch=12.5&zoom=2.5&play=1",
         [](LabView& v) {
             v.scene = "helix";
             v.beta = 0.25;
             v.at = -40.5;
             v.mode = 0;
             v.light = {ColourMode::Spectrum, 3000, true};
             v.camera = {-30, 12.5, 2.5};
         }},
        {"beyond the ranges", "beta=1.5&mode=7&temperature=99&pitch=120&zoom=0&at=1e9&size=1x99999",
         [](LabView& v) {
             v.beta = 0.99;
             v.mode = 2;
             v.light.temperature = 1000;
             v.camera.pitchDeg = 90;
             v.camera.zoom = 1;
             v.at = 1e6;
             v.width = kLabMinPicture;
             v.height = kLabMaxPicture;
         }},
        {"below the ranges", "beta=-0.2&mode=-1&pitch=-91&zoom=-3",
         [](LabView& v) {
             v.beta = 0;
             v.mode = 0;
             v.camera.pitchDeg = -90;
             v.camera.zoom = 1;
         }},
        {"beta kept on its grid", "beta=0.456", [](LabView& v) { v.beta = 0.46; }},
        {"yaw wrapped round", "yaw=270", [](LabView& v) { v.camera.yawDeg = -90; }},
        {"not numbers, unknown words and keys",
         "beta=fast&at=&mode=two&colour=sepia&searchlight=yes&play=maybe&yaw=nan&zoom=inf"
         "&size=big&speed=3&=1&beta",
         [](LabView&) {}},
        {"a scene name that is no word", "scene=../../etc/passwd", [](LabView&) {}},
        {"the last of two values", "beta=0.3&beta=0.7", [](LabView& v) { v.beta = 0.7; }},
    };
    for (const HashCase& c : cases) {
        SCOPED_TRACE(c.name);
        LabView expected;
        c.expect(expected);
        const LabView view = ParseLabView(c.hash);
        EXPECT_EQ(view.scene, expected.scene);
        EXPECT_NEAR(view.beta, expected.beta, 1e-12);
        EXPECT_EQ(view.at, expected.at);
        EXPECT_EQ(view.mode, expected.mode);
        EXPECT_EQ(view.light.mode, expected.light.mode);
        EXPECT_EQ(view.light.temperature, expected.light.temperature);
        EXPECT_EQ(view.light.searchlight, expected.light.searchlight);
        EXPECT_EQ(view.camera, expected.camera);
        EXPECT_EQ(view.play, expected.play);
        EXPECT_EQ(view.width, expected.width);
        EXPECT_EQ(view.height, expected.height);
    }
}

TEST(LabView, TheAddressOfAViewReadsBackAsTheSameView)
{
    LabView view;
    view.scene = "lattice";
    view.beta = 0.9;
    view.at = 1234.5;
    view.mode = 1;
    view.light = {ColourMode::Doppler, 7250, true};
    view.camera = {-172.5, -33.3, 6.25};
    view.play = false;
    view.width = 800;
    view.height = 480;
    const std::string hash = LabViewHash(view);
    EXPECT_EQ(hash, "scene=lattice&beta=0.9&at=1234.5&mode=1&colour=doppler&temperature=7250"
                    "&searchlight=1&yaw=-172.5&pitch=-33.3&zoom=6.25&play=0&size=800x480");
    EXPECT_EQ(ParseLabView(hash), view);
    EXPECT_EQ(ParseLabView(LabViewHash(LabView{})), LabView{});
}

} // namespace

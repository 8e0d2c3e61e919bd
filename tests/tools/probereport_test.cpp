/*
 * Checks the text and JSON forms of a probe report, for a point alone and with the face a world
 * shows in its direction. The reports come from ProbePoint itself, so the expected numbers test
 * the calculation as well as the printing. The text is compared literally, while the JSON is
 * parsed first, so that its spacing does not matter.
 */
#include "probereport.h"

#include "light/probe.h"
#include "recordingarea.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

ProbeReport reportOf(const char* point, double beta)
{
    // The point is probed at 5800 kelvin. A refusal is recorded as a failure, and the empty report
    // returned in its place lets the test run on instead of reading a missing value.
    const Result<ProbeReport> report = ProbePoint(point, speed(beta), 5800.0);
    EXPECT_TRUE(report) << report.reason();
    return report.value_or(ProbeReport{});
}

TEST(ProbeText, IsOneNameAndValuePerLine)
{
    // At 90 degrees the Doppler factor is 1 / sqrt(1 - 0.25) = 1.1547. The temperature is
    // multiplied by it, 5800 * 1.1547 = 6697.26, and the searchlight is its fourth power, 1.77778.
    // The angle seen has cosine 0.5, hence 60 degrees.
    EXPECT_EQ(ProbeText(reportOf("1,0,0", 0.5)),
              "R: 1\n"
              "theta_deg: 90\n"
              "theta_seen_deg: 60\n"
              "doppler: 1.1547\n"
              "temperature_seen: 6697.26\n"
              "searchlight: 1.77778\n"
              "relativistic: x 173.205, y 0, picture 473.205, 180, drawn, in the picture\n"
              "classical: no position, not drawn (behind the viewer)\n");
}

// Read back by a JSON reader: every value at full precision, null where an
// image has no position, the keys in the order of the text form.
TEST(ProbeJson, IsOneObjectWithEveryValueAndNullWhereThereIsNoImage)
{
    const ProbeReport report = reportOf("3,4,12", 0.6);
    const std::string text = ProbeJson(report);
    EXPECT_EQ(text.back(), '\n');
    // The first line break is also the last character, so there is exactly one.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
    // ordered_json keeps the keys as they were written; the plain json type would sort them and
    // hide a wrong order.
    const auto json = nlohmann::ordered_json::parse(text);

    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"R", "theta_deg", "theta_seen_deg", "doppler",
                                              "temperature_seen", "searchlight", "relativistic",
                                              "classical"}));
    // R is sqrt(9 + 16 + 144) = 13 and the cosine of theta is 12/13. The Doppler factor is 1.25 *
    // (1 + 0.6 * 12/13) = 1.9423077.
    EXPECT_EQ(json["R"].get<double>(), 13.0);
    EXPECT_NEAR(json["theta_deg"].get<double>(), 22.619865, 1e-6);
    EXPECT_NEAR(json["doppler"].get<double>(), 1.9423077, 1e-6);
    // Full precision, not the six digits of the text.
    EXPECT_EQ(json["doppler"].get<double>(), report.doppler);
    EXPECT_EQ(json["relativistic"]["x"].get<double>(), report.relativistic.x);
    EXPECT_EQ(json["classical"]["x"].get<double>(), 25.0);
    EXPECT_EQ(json["classical"]["y"].get<double>(), report.classical.y);
    EXPECT_EQ(json["relativistic"]["drawn"], true);
    EXPECT_EQ(json["relativistic"]["sight"], "drawn");

    const auto beside = nlohmann::ordered_json::parse(ProbeJson(reportOf("1,0,0", 0.5)));
    EXPECT_EQ(beside["classical"],
              nlohmann::ordered_json::parse(R"({"x": null, "y": null, "picture_x": null, "picture_y": null,
                                                "drawn": false, "in_picture": false,
                                                "sight": "behind the viewer"})"));
}

// The face a world shows that way follows the lines of the point, and is
// null in JSON where the ray meets none.
TEST(ProbeFace, FollowsThePointInTextAndJson)
{
    const ProbeReport report = reportOf("1,0,0", 0.5);
    // The last value says whether the face hides the point: false is printed as "no" in the text
    // and as false in JSON.
    const ProbeFace crate{true, "crate", "lid", "wood", 2.5, false};
    const std::string text = ProbeText(report, &crate);
    // Cutting off as many characters as the plain report has leaves just the face lines, which
    // must therefore come after it.
    EXPECT_EQ(text.substr(ProbeText(report).size()),
              "face_object: crate\nface_group: lid\nface_material: wood\nface_distance: 2.5\n"
              "face_hides_point: no\n");
    const auto json = nlohmann::ordered_json::parse(ProbeJson(report, &crate));
    EXPECT_EQ(json["face"], nlohmann::ordered_json::parse(
                                R"({"object": "crate", "group": "lid", "material": "wood", "distance": 2.5,
                                    "hides_point": false})"));
    // A default ProbeFace means that the ray met nothing, which differs from passing no face at
    // all: the first gives "face: none" and null, the second leaves the key out.
    const ProbeFace none;
    EXPECT_EQ(ProbeText(report, &none), ProbeText(report) + "face: none\n");
    EXPECT_TRUE(nlohmann::ordered_json::parse(ProbeJson(report, &none))["face"].is_null());
    EXPECT_FALSE(nlohmann::ordered_json::parse(ProbeJson(report)).contains("face")) << "no world, no face";
}

} // namespace

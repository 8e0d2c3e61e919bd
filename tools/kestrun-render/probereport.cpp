/*
 * Turns a probe report, and the face its ray meets when one is given, into lines of text or a
 * single JSON object. The text rounds its numbers through one helper, while the JSON takes the
 * doubles as they are. Both share the wording of the sight. Both also tell a null face pointer,
 * which leaves the face out, from a face that was not hit, which is reported as such.
 */
#include "probereport.h"

#include "light/probe.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>

namespace {

// Takes no notice of the locale, so the decimal sign stays a point. 0.5 gives "0.5" and 1234567
// gives "1.23457e+06"; the buffer is far longer than six digits, sign and exponent need.
std::string sixDigits(double v)
{
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                      std::chars_format::general, 6);
    // to_chars writes no terminating null, so the length comes from the end pointer.
    return std::string(buffer.data(), result.ptr);
}

const char* sightText(ProbeSight sight)
{
    switch (sight) {
    case ProbeSight::Drawn:
        return "drawn";
    case ProbeSight::Beyond32000:
        return "beyond 32000";
    case ProbeSight::BehindViewer:
        return "behind the viewer";
    case ProbeSight::OnCone:
        return "on the cone";
    }
    // Reached only by a value outside the four above.
    return "";
}

std::string imageText(const ProbeImage& image)
{
    std::string out;
    // Having a position and being drawn are tested apart, so a line can give coordinates and still
    // end in "not drawn" with the reason.
    if (image.exists)
        out = "x " + sixDigits(image.x) + ", y " + sixDigits(image.y) + ", picture "
            + sixDigits(image.pictureX) + ", " + sixDigits(image.pictureY) + ", ";
    else
        out = "no position, ";
    if (image.drawn())
        out += image.inPicture ? "drawn, in the picture" : "drawn, outside the picture";
    else
        out += std::string("not drawn (") + sightText(image.sight) + ")";
    return out;
}

// Keys in the order a reader meets them in the text form.
using Json = nlohmann::ordered_json;

// The key stays with a null value, so a reader finds the same keys whether or not the image
// exists.
Json position(double v, bool exists)
{
    return exists ? Json(v) : Json(nullptr);
}

Json imageJson(const ProbeImage& image)
{
    // A list of pairs that each begin with a string becomes an object. The sight is written even
    // when the image is drawn, unlike in the text.
    return {{"x", position(image.x, image.exists)},
            {"y", position(image.y, image.exists)},
            {"picture_x", position(image.pictureX, image.exists)},
            {"picture_y", position(image.pictureY, image.exists)},
            {"drawn", image.drawn()},
            {"in_picture", image.inPicture},
            {"sight", sightText(image.sight)}};
}

} // namespace

std::string ProbeText(const ProbeReport& report, const ProbeFace* face)
{
    // Stays empty without a face, so the report then ends after the classical line. A part without
    // names leaves its values blank but keeps the lines.
    std::string faceText;
    if (face && !face->hit)
        faceText = "face: none\n";
    else if (face)
        faceText = "face_object: " + face->object + "\nface_group: " + face->group
            + "\nface_material: " + face->material + "\nface_distance: " + sixDigits(face->distance)
            + "\nface_hides_point: " + (face->hidesPoint ? "yes" : "no") + "\n";
    return "R: " + sixDigits(report.R) + "\ntheta_deg: " + sixDigits(report.thetaDeg)
        + "\ntheta_seen_deg: " + sixDigits(report.thetaSeenDeg)
        + "\ndoppler: " + sixDigits(report.doppler)
        + "\ntemperature_seen: " + sixDigits(report.temperatureSeen)
        + "\nsearchlight: " + sixDigits(report.searchlight)
        + "\nrelativistic: " + imageText(report.relativistic)
        + "\nclassical: " + imageText(report.classical) + "\n" + faceText;
}

std::string ProbeJson(const ProbeReport& report, const ProbeFace* face)
{
    Json json = {{"R", report.R},
                       {"theta_deg", report.thetaDeg},
                       {"theta_seen_deg", report.thetaSeenDeg},
                       {"doppler", report.doppler},
                       {"temperature_seen", report.temperatureSeen},
                       {"searchlight", report.searchlight},
                       {"relativistic", imageJson(report.relativistic)},
                       {"classical", imageJson(report.classical)}};
    // Added last, so the ordered object ends with it, as the text does.
    if (face)
        json["face"] = !face->hit ? Json(nullptr)
                                  : Json{{"object", face->object},
                                         {"group", face->group},
                                         {"material", face->material},
                                         {"distance", face->distance},
                                         {"hides_point", face->hidesPoint}};
    return json.dump() + "\n";
}

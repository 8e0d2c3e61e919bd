#pragma once

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The drawing area's image in pixels. The projections reckon from its centre,
// where the direction of travel is seen.
inline constexpr PixelSize kPictureSize{600, 360};
inline constexpr double kPictureCentreX = kPictureSize.width / 2.0;
inline constexpr double kPictureCentreY = kPictureSize.height / 2.0;

// A point of a picture in its pixels: from the top left, or from the centre
// where a projection says so.
struct PicturePoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

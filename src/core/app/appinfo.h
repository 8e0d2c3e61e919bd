/*
 * Constants for the program's title and version, which VersionLine joins.
 */
#pragma once

inline constexpr char kAppTitle[] = "Orvane";

struct AppVersion {
    int major = 0;
    int minor = 7;
    int revision = 0;
};

inline constexpr AppVersion kAppVersion{};

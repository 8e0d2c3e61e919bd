#include "light/doppler.h"

#include "recordingarea.h"
#include "rowname.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The check values are given to four or five digits: each is met to half a
// unit of its last digit.
struct DopplerCase {
    const char* name;
    double beta;
    double thetaDeg;
    double doppler;
    double tolerance;
};

class DopplerFactorTest : public ::testing::TestWithParam<DopplerCase> {};

TEST_P(DopplerFactorTest, IsTheRatioOfSeenToEmittedFrequency)
{
    const DopplerCase& c = GetParam();
    const double d = DopplerFactor(std::cos(c.thetaDeg * kPi / 180.0), speed(c.beta));
    EXPECT_NEAR(d, c.doppler, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    CheckValues, DopplerFactorTest,
    ::testing::Values(DopplerCase{"beside at half light speed", 0.5, 90, 1.1547, 5e-5},
                      DopplerCase{"ahead at half light speed", 0.5, 0, 1.7321, 5e-5},
                      DopplerCase{"behind at half light speed", 0.5, 180, 0.5774, 5e-5},
                      DopplerCase{"beside at 0.95", 0.95, 90, 3.2026, 5e-5},
                      // Light seen from straight across (θ′ 90°) comes in at 1/γ.
                      DopplerCase{"seen across at 0.6", 0.6, 180 - 53.130102, 0.8, 5e-7}),
    RowName());

} // namespace

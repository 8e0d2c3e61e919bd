#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct SimulationSettings;

// The grids of Beta and the step, as the settings dialog's two bars move on
// them in whole positions: position k of the beta bar stands for k/20 (0.05
// to 0.95), position m of the step bar for a step of 5*m (5 to 100). The
// settings file, the dialogs and the renderer all keep to these grids.

inline constexpr int kBetaPositionsPerUnit = 20;
inline constexpr int kStepPerPosition = 5;
inline constexpr int kBetaBarMinimum = 1;
inline constexpr int kBetaBarMaximum = 19;
inline constexpr int kStepBarMinimum = 1;
inline constexpr int kStepBarMaximum = 20;
// The settings file also allows a step of 0, which no bar position gives.
inline constexpr int kLargestStepDx = kStepBarMaximum * kStepPerPosition;

constexpr double BetaOfPosition(int position)
{
    return position / static_cast<double>(kBetaPositionsPerUnit);
}

constexpr std::int16_t StepOfPosition(int position)
{
    return static_cast<std::int16_t>(position * kStepPerPosition);
}
inline constexpr int kBarSmallChange = 1;
inline constexpr int kBarLargeChange = 2;

// The ranges of scbOpt(0), beta, and scbOpt(1), the step.
struct BarRange {
    int minimum;
    int maximum;
};
inline constexpr std::array<BarRange, 2> kOptionBarRanges{{
    {kBetaBarMinimum, kBetaBarMaximum},
    {kStepBarMinimum, kStepBarMaximum},
}};

// The nearest position; values held by the program lie within a hair of one.
int BetaBarPosition(double beta);
int StepBarPosition(std::int16_t stepDx);

// position/20 in single precision, at most 7 significant digits, no trailing
// zeros, with the locale's decimal separator in place of the point.
std::string BetaLabelText(int position, std::string_view decimalPoint);
std::string StepLabelText(int position);

// What Form_Load shows: both bars' positions and both labels. A step of 0,
// which the settings file allows, gives position 0: the bar stands at its
// minimum while the label shows 0 until the bar is moved.
struct OptionBars {
    std::array<int, 2> positions{};
    std::array<std::string, 2> labels;
};
OptionBars OptionFormLoad(const SimulationSettings& settings, std::string_view decimalPoint);

// What scbOpt_Change and scbOpt_Scroll show beside bar index (0 beta, 1 the
// step) at position.
std::string BarLabelText(std::int16_t index, int position, std::string_view decimalPoint);

// What OK stores: Beta and StepDx from the positions, InvGamma derived anew.
// DisplayMode and TickInterval are left alone.
void StoreBarPositions(SimulationSettings& settings, int betaPosition, int stepPosition);

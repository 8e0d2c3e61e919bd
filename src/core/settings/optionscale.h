#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SimulationSettings;

// The settings dialog's two bars move in whole positions: position k of the
// beta bar stands for k/20, position m of the step bar for a step of 5*m.

inline constexpr int kBetaPositionsPerUnit = 20;
inline constexpr int kStepPerPosition = 5;
inline constexpr int kBetaBarMinimum = 1;
inline constexpr int kBetaBarMaximum = 19;
inline constexpr int kStepBarMinimum = 1;
inline constexpr int kStepBarMaximum = 20;
inline constexpr int kBarSmallChange = 1;
inline constexpr int kBarLargeChange = 2;

// The nearest position; values held by the program lie within a hair of one.
int BetaBarPosition(double beta);
int StepBarPosition(std::int16_t stepDx);

// position/20 in single precision, at most 7 significant digits, no trailing
// zeros, with the locale's decimal separator in place of the point.
std::string BetaLabelText(int position, std::string_view decimalPoint);
std::string StepLabelText(int position);

// What OK stores: Beta and StepDx from the positions, InvGamma derived anew.
// DisplayMode and TickInterval are left alone.
void StoreBarPositions(SimulationSettings& settings, int betaPosition, int stepPosition);

/*
 * Converts between the stored Beta and step and the whole positions of the two bars, and makes the
 * labels beside them. OptionFormLoad goes from settings to positions and labels, StoreBarPositions
 * goes back, and both rely on index 0 being beta and 1 the step.
 */
#include "settings/optionscale.h"

#include "io/decimaltext.h"
#include "shared/sharedstate.h"

#include <array>
#include <charconv>
#include <cmath>

int BetaBarPosition(double beta)
{
    // Rounding, not truncation: a product that falls a hair below 7 must still give position 7.
    return static_cast<int>(std::lround(beta * kBetaPositionsPerUnit));
}

int StepBarPosition(std::int16_t stepDx)
{
    return static_cast<int>(std::lround(stepDx / static_cast<double>(kStepPerPosition)));
}

std::string BetaLabelText(int position, std::string_view decimalPoint)
{
    // Seven digits hide the error of single precision: position 7 gives a float just under 0.35,
    // shown as 0.35.
    const float beta = static_cast<float>(position) / static_cast<float>(kBetaPositionsPerUnit);
    // The C notation, whatever locale the GUI toolkit sets, then the user's point.
    std::string text;
    for (const char c : GeneralDecimal(beta, 7)) {
        if (c == '.')
            text += decimalPoint;
        else
            text += c;
    }
    return text;
}

std::string StepLabelText(int position)
{
    return std::to_string(StepOfPosition(position));
}

OptionBars OptionFormLoad(const SimulationSettings& settings, std::string_view decimalPoint)
{
    OptionBars bars;
    bars.positions = {BetaBarPosition(settings.Beta), StepBarPosition(settings.StepDx)};
    for (std::size_t i = 0; i < bars.positions.size(); ++i)
        bars.labels[i] = BarLabelText(static_cast<std::int16_t>(i), bars.positions[i], decimalPoint);
    return bars;
}

std::string BarLabelText(std::int16_t index, int position, std::string_view decimalPoint)
{
    return index == 0 ? BetaLabelText(position, decimalPoint) : StepLabelText(position);
}

void StoreBarPositions(SimulationSettings& settings, int betaPosition, int stepPosition)
{
    SetBeta(settings, BetaOfPosition(betaPosition));
    settings.StepDx = StepOfPosition(stepPosition);
}

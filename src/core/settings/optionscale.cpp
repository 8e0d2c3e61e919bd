#include "settings/optionscale.h"

#include "shared/sharedstate.h"

#include <array>
#include <charconv>
#include <cmath>

int BetaBarPosition(double beta)
{
    return static_cast<int>(std::lround(beta * 20.0));
}

int StepBarPosition(std::int16_t stepDx)
{
    return static_cast<int>(std::lround(stepDx / 5.0));
}

std::string BetaLabelText(int position, std::string_view decimalPoint)
{
    const float beta = static_cast<float>(position) / 20.0f;
    // to_chars, unlike printf, ignores the C locale that the GUI toolkit sets.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), beta,
                                      std::chars_format::general, 7);
    std::string text;
    for (const char* c = buffer.data(); c != result.ptr; ++c) {
        if (*c == '.')
            text += decimalPoint;
        else
            text += *c;
    }
    return text;
}

std::string StepLabelText(int position)
{
    return std::to_string(position * 5);
}

void StoreBarPositions(SimulationSettings& settings, int betaPosition, int stepPosition)
{
    settings.Beta = betaPosition / 20.0;
    settings.InvGamma = std::sqrt(1.0 - settings.Beta * settings.Beta);
    settings.StepDx = static_cast<std::int16_t>(stepPosition * 5);
}

#include "scene/loadscene.h"

#include "scene/scenereader.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"
#include "ui/uitext.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

// The name is what precedes the first NUL, without the blanks before it.
std::string fileName(std::string_view chosen)
{
    chosen = chosen.substr(0, chosen.find('\0'));
    const auto first = chosen.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string() : std::string(chosen.substr(first));
}

} // namespace

void LoadSceneFile(SharedState& state, TimerSwitch& timer, FileChooser& chooser,
                   MessageSink& messages)
{
    timer.setEnabled(false);
    const std::optional<std::string> chosen = chooser.chooseFile();
    if (!chosen) {
        // The earlier state of the timer is not remembered: a cancel always resumes.
        timer.setEnabled(true);
        return;
    }

    if (ReadSceneFile(fileName(*chosen), state.scene).ok()) {
        timer.setEnabled(true);
        state.playback.SceneLoaded = true;
        return;
    }
    messages.showMessage(kSceneReadFailedMessage);
    timer.setEnabled(false);
    state.playback.SceneLoaded = false;
}

#pragma once

struct SharedState;
class FileChooser;
class MessageSink;
class TimerSwitch;

// The open command: timer off, let the user choose a file, read it into the
// scene model and start the flight. A cancelled choice switches the timer on
// whatever its state before; a failed read shows the message, leaves the
// timer off and SceneLoaded false. Direction is never changed.
void LoadSceneFile(SharedState& state, TimerSwitch& timer, FileChooser& chooser,
                   MessageSink& messages);

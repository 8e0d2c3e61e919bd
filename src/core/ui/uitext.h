#pragma once

// Texts that belong to no one window: the open dialog's filter and the
// messages. With the window tables beside this file they are the one source
// of what the user reads, for both front ends. The application title
// "Orvane", which also titles every message box, is kAppTitle in app/appinfo.h;
// the version line is built by VersionLine in about/aboutinfo.h.

// The open dialog's one filter entry: its description and its pattern.
inline constexpr char kSceneFilterText[] = "ﾃﾞｰﾀﾌｧｲﾙ (*.*)";
inline constexpr char kSceneFilterPattern[] = "*.*";

inline constexpr char kSceneReadFailedMessage[] = "ﾃﾞｰﾀの読込に失敗しました。";

// The first line of the message when the settings file cannot be written as
// the window closes; the file's path and the system's reason follow.
inline constexpr char kSettingsSaveFailedMessage[] = "設定の保存に失敗しました。";
// The reason given when a failure brings no words of the system's.
inline constexpr char kUnknownFailureMessage[] = "原因のわからない失敗です";

// The maker's message behind the About box's icon.
inline constexpr char kHiddenMessage[] = "Quillon";

#pragma once

#include <QUrl>

#include <string>
#include <string_view>

// A file's path as the program keeps it (the system's bytes on Linux) and as
// Qt's URLs carry it. A QString cannot hold a name that is not UTF-8, but a
// URL keeps such bytes percent-encoded, as the desktop's dialogs give them.
// FileUrlFromPath takes an absolute path; PathOfFileUrl is empty for a URL
// that is not a local file.
QUrl FileUrlFromPath(std::string_view path);
std::string PathOfFileUrl(const QUrl& url);

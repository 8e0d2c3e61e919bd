#pragma once

#include "wingui/winapi.h"

#include <string>
#include <string_view>

// Holds a named mutex of the user's session for as long as it lives; the
// first holder is the running instance.
class SingleInstance {
public:
    explicit SingleInstance(std::wstring_view name = L"Local\\Orvane.Kestrun");
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool previousInstance() const { return m_previous; }

private:
    HANDLE m_mutex = nullptr;
    bool m_previous = false;
};

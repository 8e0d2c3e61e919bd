#pragma once

#include "shared/interfaces.h"
#include "wingui/winapi.h"

#include <string>
#include <string_view>

// A modal message box titled with the application title, an OK button only
// and no icon. text is UTF-8.
void ShowMessage(HWND owner, std::string_view text);
void ShowMessage(HWND owner, const std::wstring& text);

class MessageBoxSink : public MessageSink {
public:
    explicit MessageBoxSink(HWND owner) : m_owner(owner) {}
    void showMessage(std::string_view text) override;

private:
    HWND m_owner;
};

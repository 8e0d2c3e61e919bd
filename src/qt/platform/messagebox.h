#pragma once

#include "shared/interfaces.h"

#include <QString>

class QWidget;

// A modal message with an OK button only and no icon, titled "Orvane".
void ShowMessage(QWidget* parent, const QString& text);

// The core's message sink on top of ShowMessage.
class MessageBoxSink : public MessageSink {
public:
    explicit MessageBoxSink(QWidget* parent) : m_parent(parent) {}
    void showMessage(std::string_view text) override;

private:
    QWidget* m_parent;
};

#pragma once

#include "shared/interfaces.h"
#include "wingui/window.h"

// A frame without caption that holds controls: an etched rectangle on a
// background of its own colour. Its controls' notifications go on to the
// window that holds the frame, so that one form handles them all.
class FramePanel : public Window {
public:
    FramePanel(HWND parent, int id, Rgb background);
    ~FramePanel() override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBRUSH m_background;
};

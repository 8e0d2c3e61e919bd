/*
 * Paints an etched, coloured ground for a group of controls and relays their messages unchanged to
 * the parent, so control ids must be distinct across both windows. One brush serves the panel and
 * the controls on it.
 */
#include "wingui/framepanel.h"

#include "wingui/colorref.h"

namespace {
constexpr Window::Class kFrameClass{L"OrvaneFrame", nullptr, nullptr, nullptr, 0};
} // namespace

FramePanel::FramePanel(HWND parent, int id, Rgb background)
    : m_background(CreateSolidBrush(ToColorRef(background)))
{
    // WS_EX_CONTROLPARENT lets Tab reach the controls inside. The panel starts with no size and
    // shows nothing until it is placed.
    create(kFrameClass, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, "", 0, 0,
           0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

FramePanel::~FramePanel()
{
    DeleteObject(m_background);
}

LRESULT FramePanel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        const auto dc = reinterpret_cast<HDC>(wParam);
        RECT rect;
        GetClientRect(hwnd(), &rect);
        FillRect(dc, &rect, m_background);
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_RECT);
        return 1;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // Lent to the control for its background; the panel still owns the brush.
        return reinterpret_cast<LRESULT>(m_background);
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
        return SendMessageW(GetParent(hwnd()), message, wParam, lParam);
    default:
        return Window::handleMessage(message, wParam, lParam);
    }
}

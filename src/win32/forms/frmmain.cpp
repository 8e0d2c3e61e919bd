/*
 * Builds the main window from design tables and turns Windows messages into calls that work on the
 * shared state. The constructor makes the menus, the window and then the child controls, and binds
 * the menu items and buttons to handlers in m_commands by id. WM_COMMAND is dispatched through
 * that table, WM_TIMER advances a frame, and flight keys run the handlers of the buttons they
 * stand for. LayoutMainWindow must run before the window is shown, as it sets the final size. The
 * SharedState is held by reference and must outlive the window.
 */
#include "forms/frmmain.h"

#include "about/aboutinfo.h"
#include "app/startup.h"
#include "io/paths.h"
#include "app/transport.h"
#include "platform/uitable.h"
#include "forms/frmabout.h"
#include "forms/frmoption.h"
#include "platform/appicon.h"
#include "platform/fileopen.h"
#include "platform/messagebox.h"
#include "platform/shellexec.h"
#include "render/frametick.h"
#include "scene/loadscene.h"
#include "settings/settingsfile.h"
#include "shared/sharedstate.h"
#include "ui/frmmainhandlers.h"
#include "ui/frmmainui.h"
#include "wingui/colorref.h"
#include "wingui/picturebox.h"
#include "wingui/framepanel.h"
#include "wingui/utf.h"
#include "wingui/windowtimer.h"

#include <optional>
#include <string>

namespace {

// Fixed single border with a minimize box and no maximize box.
constexpr DWORD kMainStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// Both styles go to create and to the AdjustWindowRect calls alike; if they differed, the computed
// outer size would not fit the real frame.
constexpr DWORD kMainExStyle = 0;

// Menu items' command ids: their rows in the menu table, from 1000 on.
constexpr int kFirstMenuId = 1000;
const Window::Class& mainClass()
{
    // Built at the first call, and the same object serves later ones.
    static const Window::Class windowClass{L"OrvaneMain", nullptr,
                                           AppIcon(GetSystemMetrics(SM_CXICON)),
                                           AppIcon(GetSystemMetrics(SM_CXSMICON))};
    return windowClass;
}

// The design's outer size holds at its 96 pixels to the inch. At another
// density the system's frame, caption and menu bar take more or less room;
// the client area keeps the size it has at 96, so that nothing in it is cut
// off and the picture stays kPictureSize pixels.
SIZE outerSizeAt(PixelSize designOuter, UINT dpi)
{
    // An empty client rectangle grows to the frame, caption and menu bar alone, so its extent is
    // exactly what they take.
    RECT atDesign{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&atDesign, kMainStyle, TRUE, kMainExStyle, kDesignPixelsPerInch);
    RECT atDpi{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&atDpi, kMainStyle, TRUE, kMainExStyle, dpi);
    // If the frame takes 16 by 59 at 96 and 22 by 84 at 144, a design of 400 by 300 becomes 406 by
    // 325. At 96 the two extents cancel out.
    return {designOuter.width + (atDpi.right - atDpi.left) - (atDesign.right - atDesign.left),
            designOuter.height + (atDpi.bottom - atDpi.top) - (atDesign.bottom - atDesign.top)};
}

// A flight key pressed alone (Alt makes it a system key, which never comes
// here).
std::optional<FlightKey> flightKeyOf(UINT virtualKey)
{
    // GetKeyState sets the top bit while a key is down, which makes the signed result negative.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0)
        return std::nullopt;
    switch (virtualKey) {
    case VK_SPACE:
        return FlightKey::Space;
    case VK_RIGHT:
        return FlightKey::Right;
    case VK_LEFT:
        return FlightKey::Left;
    case VK_ESCAPE:
        return FlightKey::Escape;
    default:
        return std::nullopt;
    }
}

} // namespace

int frmmain::MenuCommandId(std::string_view name, std::int16_t index)
{
    // The row must be the one createMenus counts, since that is where the ids are given out.
    // Control ids start at 100, so the two ranges stay apart while the control table has at most
    // 900 rows.
    return kFirstMenuId + static_cast<int>(FrmmainMenuRow(name, index));
}

int frmmain::ControlCommandId(std::string_view name, std::int16_t index)
{
    return ControlIdOf(kFrmmainControls, FrmmainControl(name, index));
}

frmmain::frmmain(SharedState& state)
    : m_state(state)
    , m_background(CreateSolidBrush(ToColorRef(kFormBackColor)))
    , m_defaultFont(CreateMessageFont())
    , m_transportFont(CreateTableFont(kTransportFont))
{
    // The menus come first because create takes the menu bar. A menu attached to a window is
    // destroyed with it, so the destructor frees only the accelerator table and the brush.
    createMenus();
    // The design's client area, which LayoutMainWindow replaces before the
    // window is first shown.
    RECT outer{0, 0, kFrmmainForm.client.width, kFrmmainForm.client.height};
    AdjustWindowRectEx(&outer, kMainStyle, TRUE, kMainExStyle);
    create(mainClass(), kMainExStyle, kMainStyle, kFrmmainForm.caption, CW_USEDEFAULT,
           CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr,
           m_menuBar);
    createControls();

    // Both take the window's handle, so they can be made only after create.
    m_sceneChooser = std::make_unique<SceneFileDialog>(hwnd(), ExecutableDirectory());
    m_messages = std::make_unique<MessageBoxSink>(hwnd());
}

frmmain::~frmmain()
{
    // The handle is null if the table could not be created.
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
    DeleteObject(m_background);
}

void frmmain::createControls()
{
    const PixelRect& picture = FrmmainControl("picmain").place;
    picmain = std::make_unique<PictureBox>(hwnd(), ControlCommandId("picmain"), picture.left,
                                           picture.top, kPictureSize.width, kPictureSize.height);
    // The picture's keys go to the same function as the window's own WM_KEYDOWN, so they act alike
    // wherever the focus is.
    picmain->setKeyHandler(
        [this](UINT virtualKey, bool repeated) { return takeFlightKey(virtualKey, repeated); });

    // The panel must exist before createTransportButtons, which makes the buttons its children.
    frameButton =
        std::make_unique<FramePanel>(hwnd(), ControlCommandId("frameButton"), kFormBackColor);
    const PixelRect& frame = FrmmainControl("frameButton").place;
    frameButton->move(frame.left, frame.top, frame.width, frame.height);
    createTransportButtons();

    Timermain = std::make_unique<WindowTimer>(hwnd(), kTimermainId,
                                              static_cast<UINT>(kTickIntervalMs));
}

void frmmain::createTransportButtons()
{
    toolTips.create(hwnd());
    const auto makeButton = [this](ButtonCtrl& button, std::string_view name, std::int16_t index,
                                   HFONT font) {
        const ControlRow& design = FrmmainControl(name, index);
        const int id = ControlCommandId(name, index);
        // The place is relative to the panel, so the buttons move with it in LayoutMainWindow.
        // Windows sends a button's click to its parent, so the panel has to pass it on for
        // m_commands to see it.
        button.create(frameButton->hwnd(), id, design.place, design.caption);
        button.setFont(font);
        toolTips.addTool(button.hwnd(), design.toolTip);
        m_commands.bind(id, FrmmainButtonHandler(*this, design));
    };
    for (std::size_t i = 0; i < CmdCtrl.size(); ++i)
        makeButton(CmdCtrl[i], "CmdCtrl", static_cast<std::int16_t>(i), m_transportFont.get());
    makeButton(CmdStop, "CmdStop", kNoIndex, m_defaultFont.get());
    makeButton(CmdEject, "CmdEject", kNoIndex, m_defaultFont.get());
}

void frmmain::createMenus()
{
    m_menuBar = CreateMenu();
    std::vector<ACCEL> shortcuts;
    for (std::size_t title = 0; title < kFrmmainMenuTitles.size(); ++title) {
        HMENU popup = CreatePopupMenu();
        // The row counter runs over the whole table for each title, separators included, so an id
        // is unique across the popups. An item in row 5 gets 1005 whichever menu it is in.
        for (std::size_t row = 0; row < kFrmmainMenuItems.size(); ++row) {
            const MenuItemRow& item = kFrmmainMenuItems[row];
            if (item.menu != static_cast<std::int16_t>(title))
                continue;
            if (item.isSeparator()) {
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            const int id = kFirstMenuId + static_cast<int>(row);
            std::wstring caption = Widen(item.caption);
            if (item.ctrlKey != '\0') {
                // The tab sets the shortcut text in a column of its own.
                caption += L'\t';
                caption += Widen(ShortcutText(item.ctrlKey));
                // With FVIRTKEY the key is a virtual key code, which equals the character only for
                // capital letters and digits: 'O' is 0x4F, the O key, but 'o' is 0x6F, the
                // keypad's divide key.
                shortcuts.push_back(ACCEL{FVIRTKEY | FCONTROL,
                                          static_cast<WORD>(item.ctrlKey),
                                          static_cast<WORD>(id)});
            }
            const UINT flags = MF_STRING | (item.checkedAtDesign ? MF_CHECKED : MF_UNCHECKED);
            AppendMenuW(popup, flags, static_cast<UINT_PTR>(id), caption.c_str());
            m_commands.bind(id, FrmmainMenuHandler(*this, item));
        }
        // The bar now owns the popup and destroys it along with itself.
        AppendMenuW(m_menuBar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                    Widen(kFrmmainMenuTitles[title].caption).c_str());
    }
    // The system copies the entries, so the vector may go when this function returns.
    m_accelerators = CreateAcceleratorTableW(shortcuts.data(), static_cast<int>(shortcuts.size()));
}

void frmmain::setSceneChooser(std::unique_ptr<FileChooser> chooser)
{
    // LoadSceneFile dereferences the chooser without a test, so it must not be null.
    m_sceneChooser = std::move(chooser);
}

void frmmain::CheckModeMenu(std::int16_t index)
{
    // All the mode items are cleared before one is marked; in the other order the new mark would
    // be wiped out.
    for (const MenuItemRow& item : kFrmmainMenuItems) {
        if (item.name == "mnumode")
            CheckMenuItem(m_menuBar, static_cast<UINT>(MenuCommandId(item.name, item.index)),
                          MF_BYCOMMAND | MF_UNCHECKED);
    }
    CheckMenuItem(m_menuBar, static_cast<UINT>(MenuCommandId("mnumode", index)),
                  MF_BYCOMMAND | MF_CHECKED);
}

void frmmain::LayoutMainWindow()
{
    const MainWindowPlaces places = LayoutMainWindowPlaces(m_state.settings.TickInterval);
    // The outer size: border, caption and menu bar included.
    m_designOuter = places.outer;
    const SIZE outer = outerSizeAt(m_designOuter, GetDpiForWindow(hwnd()));
    // SWP_NOMOVE makes the two zeros be ignored: the window keeps its corner and only its size
    // changes.
    SetWindowPos(hwnd(), nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The children's places are used unscaled, because the client area keeps its pixel size at
    // every density.
    picmain->move(places.picmain.left, places.picmain.top, places.picmain.width,
                  places.picmain.height);
    frameButton->move(places.frameButton.left, places.frameButton.top, places.frameButton.width,
                      places.frameButton.height);
    Timermain->setInterval(static_cast<UINT>(places.timerInterval));
}

void frmmain::CmdCtrl_Click(std::int16_t index)
{
    // Gives the focus back to the picture. Left on the button, it would let the space bar press
    // that button again instead of acting as a flight key.
    SetFocus(picmain->hwnd());
    PressTransportButton(index, m_state.playback, *Timermain);
}

void frmmain::CmdStop_Click()
{
    SetFocus(picmain->hwnd());
    PressStop(m_state.playback, *Timermain, *picmain);
}

void frmmain::CmdEject_Click()
{
    SetFocus(picmain->hwnd());
    LoadSceneFile();
}

void frmmain::mnuopen_Click()
{
    LoadSceneFile();
}

void frmmain::LoadSceneFile()
{
    ::LoadSceneFile(m_state, *Timermain, *m_sceneChooser, *m_messages);
}

// Ends at once: the message loop stops without closing the window, so the
// unload handler does not run and the settings file is not written.
void frmmain::mnuend_Click()
{
    // The loop ends with 0 here, not with m_exitCode.
    PostQuitMessage(0);
}

void frmmain::mnumode_Click(std::int16_t index)
{
    ChooseDisplayMode(index, m_state.settings, *this);
}

void frmmain::mnuconfig_Click()
{
    // A modal dialog runs its own message loop, in which a running timer would still reach
    // Timermain_Timer. The dialog gets the live settings by reference, not a copy.
    ShowModalPaused(*Timermain, TimerWasEnabled, [this] {
        frmOption dialog(m_state.settings);
        dialog.showModal(hwnd());
    });
}

void frmmain::mnuhelp_Click()
{
    OpenDocument(m_state.paths.HelpPath);
}

void frmmain::mnuversion_Click()
{
    ShowModalPaused(*Timermain, TimerWasEnabled, [this] {
        frmAbout box;
        box.showModal(hwnd());
    });
}

void frmmain::Timermain_Timer()
{
    AdvanceFrame(m_state, *picmain);
}

void frmmain::picmain_KeyDown(FlightKey key)
{
    // The handler is looked up as for the buttons in m_commands and called at once, so a key and a
    // click run the same code.
    FrmmainButtonHandler(*this, FlightKeyButton(key))();
}

// Held down, a key presses its button once.
bool frmmain::takeFlightKey(UINT virtualKey, bool repeated)
{
    const std::optional<FlightKey> key = flightKeyOf(virtualKey);
    if (!key)
        return false;
    if (!repeated)
        picmain_KeyDown(*key);
    // A repeat counts as taken too, so that it does not go on to the default handling.
    return true;
}

void frmmain::Form_Unload()
{
    // The result is kept for WM_DESTROY, which posts it as the exit code.
    m_exitCode = SaveSettingsAtUnload(m_state.settings, m_state.paths.SettingsPath, *m_messages);
}

LRESULT frmmain::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // 0 from a menu or a button's click, 1 from an accelerator.
        if (HIWORD(wParam) <= 1 && m_commands.dispatch(LOWORD(wParam)))
            return 0;
        break;
    // Bit 30 of lParam is set when the key was already down, which marks an automatic repeat.
    case WM_KEYDOWN:
        // The window itself has the focus until a control takes it (after
        // start, after a dialog): the picture's keys work there too.
        if (takeFlightKey(static_cast<UINT>(wParam), (lParam & (1 << 30)) != 0))
            return 0;
        break;
    case WM_TIMER:
        if (wParam == kTimermainId) {
            Timermain_Timer();
            return 0;
        }
        break;
    case WM_ERASEBKGND: {
        RECT rect;
        GetClientRect(hwnd(), &rect);
        FillRect(reinterpret_cast<HDC>(wParam), &rect, m_background);
        // A nonzero result tells Windows that the background is already painted.
        return 1;
    }
    case WM_CTLCOLORBTN:
        // Windows does not free a brush returned here; it stays the window's until the destructor.
        return reinterpret_cast<LRESULT>(m_background);
    case WM_DPICHANGED:
        // Moved to a monitor of another density: where the system suggests,
        // with the client area kept.
        if (m_designOuter.width > 0) {
            // Only the corner is taken from the suggestion. Its size is scaled as a whole, which
            // would stretch the client area.
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            const SIZE outer = outerSizeAt(m_designOuter, HIWORD(wParam));
            SetWindowPos(hwnd(), nullptr, suggested->left, suggested->top, outer.cx, outer.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        // Until LayoutMainWindow has set the design size there is nothing to compute from, and the
        // base class takes the message.
        break;
    // A log-off or shut-down never sends WM_CLOSE: the window unloads when
    // the session really ends, as by its close box.
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // A wParam of 0 means that the session goes on after all, so nothing is saved or closed.
        if (!wParam)
            return 0;
        // The process may be ended as soon as this message returns, so the settings are saved
        // within it.
        [[fallthrough]];
    case WM_CLOSE:
        Form_Unload();
        // DestroyWindow sends WM_DESTROY before it returns, so Form_Unload must have set
        // m_exitCode by now.
        DestroyWindow(hwnd());
        return 0;
    case WM_DESTROY:
        PostQuitMessage(m_exitCode);
        return 0;
    default:
        break;
    }
    return Window::handleMessage(message, wParam, lParam);
}

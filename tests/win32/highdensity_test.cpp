#include "forms/frmabout.h"
#include "forms/frmmain.h"
#include "forms/frmoption.h"

#include "modalscript.h"
#include "program/mainprogram.h"
#include "shared/sharedstate.h"
#include "tempdir.h"
#include "win32test.h"
#include "wingui/picturebox.h"
#include "wingui/framepanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// The program lays its windows out in the design's pixels, 96 to the inch,
// at any density of the display. At 144 pixels to the inch (150 %) the
// system's caption and menu bar grow; the client areas must keep their size
// and the text must still fit its control. A Wine process takes the density
// once, when it starts: the checks run in a second copy of this program,
// started while the prefix is set to 144.

namespace {

constexpr wchar_t kChildVariable[] = L"ORVANE_TEST_HIGH_DENSITY";
constexpr DWORD kHighDensity = 144;

// Sets the density of the prefix for the processes started meanwhile.
class DensitySetting {
public:
    explicit DensitySetting(DWORD pixelsPerInch)
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, kKey, kName, RRF_RT_REG_DWORD, nullptr, &value,
                         &size)
            == ERROR_SUCCESS)
            m_before = value;
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kName, REG_DWORD, &pixelsPerInch,
                        sizeof pixelsPerInch);
    }
    ~DensitySetting()
    {
        if (m_before)
            RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kName, REG_DWORD, &*m_before,
                            sizeof *m_before);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kName);
    }
    DensitySetting(const DensitySetting&) = delete;
    DensitySetting& operator=(const DensitySetting&) = delete;

private:
    static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
    static constexpr wchar_t kName[] = L"LogPixels";
    std::optional<DWORD> m_before;
};

// Runs this test again in a new process at the density; its exit status.
DWORD runChildAt(DWORD pixelsPerInch)
{
    const DensitySetting density(pixelsPerInch);
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    std::wstring commandLine = L"\"" + self + L"\" --gtest_filter=HighDensity.*";
    SetEnvironmentVariableW(kChildVariable, L"1");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(kChildVariable, nullptr);
    if (!started)
        return 100;
    DWORD status = 101;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &status);
    else
        TerminateProcess(process.hProcess, status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

bool isChild()
{
    return GetEnvironmentVariableW(kChildVariable, nullptr, 0) != 0;
}

int screenDensity()
{
    HDC screen = GetDC(nullptr);
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return density;
}

// The control's text, in the control's font, fits its client area.
void expectTextFits(HWND control)
{
    wchar_t text[256] = {};
    const int length = GetWindowTextW(control, text, 256);
    HDC dc = GetDC(control);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    const SIZE room = ClientSizeOf(control);
    EXPECT_LE(extent.cx, room.cx) << ModalScript::windowText(control);
    EXPECT_LE(extent.cy, room.cy) << ModalScript::windowText(control);
}

int fontHeight(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font.lfHeight;
}

void checkMainWindow()
{
    TempDir dir;
    MainProgram program = StartProgram(Utf8Path(dir.path()), SW_SHOWNOACTIVATE);
    PumpMessages(50ms);
    frmmain& window = *program.window;

    // The client area the design's 620 x 480 leaves at 96 to the inch.
    RECT frameAtDesign{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frameAtDesign,
                             static_cast<DWORD>(GetWindowLongPtrW(window.hwnd(), GWL_STYLE)),
                             TRUE, 0, 96);
    const SIZE client = ClientSizeOf(window.hwnd());
    EXPECT_EQ(client.cx, 620 - (frameAtDesign.right - frameAtDesign.left));
    EXPECT_EQ(client.cy, 480 - (frameAtDesign.bottom - frameAtDesign.top));
    const Place frame = PlaceOf(window.frameButton->hwnd());
    EXPECT_EQ(frame, (Place{218, 370, 185, 49}));
    EXPECT_LE(frame.top + frame.height, client.cy) << "the buttons are cut off";
    const SIZE image = ClientSizeOf(window.picmain->hwnd());
    EXPECT_EQ(image.cx, 600);
    EXPECT_EQ(image.cy, 360);

    // 12 pt at 96 to the inch, in 25 x 25 buttons.
    for (const ButtonCtrl& button : window.CmdCtrl) {
        EXPECT_EQ(fontHeight(button.hwnd()), -16);
        expectTextFits(button.hwnd());
    }
}

void checkDialogs()
{
    frmAbout about;
    ModalScript aboutScript;
    aboutScript.then([&about](HWND) {
        for (const Control* control : {static_cast<const Control*>(&about.lblVersion),
                                       static_cast<const Control*>(&about.lblCopyright),
                                       static_cast<const Control*>(&about.cmdOK)})
            expectTextFits(control->hwnd());
        about.cmdOK_Click();
    });
    about.showModal(nullptr);
    EXPECT_TRUE(aboutScript.finished());

    SimulationSettings settings;
    settings.Beta = 0.95;
    settings.StepDx = 100;
    frmOption option(settings);
    ModalScript optionScript;
    optionScript.then([&option](HWND) {
        for (const LabelCtrl& label : option.lblOpt)
            expectTextFits(label.hwnd());
        for (const LabelCtrl& label : option.lblVar)
            expectTextFits(label.hwnd());
        expectTextFits(option.cmdOK.hwnd());
        expectTextFits(option.cmdCancel.hwnd());
        // The captions stay left of the values.
        for (std::size_t i = 0; i < option.lblOpt.size(); ++i) {
            const Place caption = PlaceOf(option.lblOpt[i].hwnd());
            EXPECT_LE(caption.left + caption.width, PlaceOf(option.lblVar[i].hwnd()).left);
        }
        option.cmdCancel_Click();
    });
    option.showModal(nullptr);
    EXPECT_TRUE(optionScript.finished());
}

TEST(HighDensity, WindowsKeepTheirClientAreasAndTheirTextFits)
{
    if (!isChild()) {
        EXPECT_EQ(runChildAt(kHighDensity), 0u) << "the checks at 144 pixels to the inch failed";
        return;
    }
    ASSERT_EQ(screenDensity(), static_cast<int>(kHighDensity))
        << "the prefix did not take the density";
    checkMainWindow();
    checkDialogs();
}

} // namespace

#pragma once
// What tests of the running bar share: a bar-like window, a profile of the test's own, and
// simple icon pictures.
#include <shlobj.h>
#include <windows.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ProcessValues.h"
#include "bar/LauncherController.h"
#include "gfx/Gdiplus.h"
#include "win/Dialog.h"

// Failures name the drag state by its number.
inline void PrintTo(DragState state, std::ostream* out) { *out << "DragState " << static_cast<int>(state); }

// A bar window like the program's, minus the system menu and taskbar button: Wine waits two seconds for a
// window manager to withdraw such windows on destruction, and Xvfb has none.
// Like the program's, it hands its messages to the controller first.
class BarWindow : public Dialog {
public:
    BarWindow() : Dialog(MakeDialogTemplate(WS_POPUP | WS_VISIBLE, 0, 160, 40)) {}

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        return CurrentController && CurrentController->OnMessage(message, wParam, lParam, result);
    }
};

// Hands a message to its window's procedure, as a message loop would.
inline void Deliver(const MSG& msg) { ::SendMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam); }

// The controller's settings come from a profile and a catalogue folder of the test's own: an
// unreadable catalogue there gives a bar without categories.
inline void IsolateProfile(const wchar_t* testName) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"lumidock-" + testName + L"-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring catalogues = root + L"\\data\\Quillon\\Orbisetup";
    ::SHCreateDirectoryExW(nullptr, (root + L"\\profile").c_str(), nullptr);
    ::SHCreateDirectoryExW(nullptr, catalogues.c_str(), nullptr);
    HANDLE file = ::CreateFileW((catalogues + L"\\broken.xml").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(file, "<MaxList><Item>", 15, &written, nullptr);
        ::CloseHandle(file);
    }
    ::SetEnvironmentVariableW(L"USERPROFILE", (root + L"\\profile").c_str());
    ::SetEnvironmentVariableW(L"PROGRAMDATA", (root + L"\\data").c_str());
}

inline std::vector<Gdiplus::ARGB> PixelsOf(Gdiplus::Bitmap& b) {
    using namespace Gdiplus;
    std::vector<ARGB> out;
    Rect all(0, 0, static_cast<INT>(b.GetWidth()), static_cast<INT>(b.GetHeight()));
    BitmapData data{};
    if (b.LockBits(&all, ImageLockModeRead, PixelFormat32bppPARGB, &data) != Ok) return out;
    for (UINT y = 0; y < b.GetHeight(); ++y) {
        auto* row = reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
        out.insert(out.end(), row, row + b.GetWidth());
    }
    b.UnlockBits(&data);
    return out;
}

// A 64 x 64 disc whose colour tells the tiles apart.
inline std::unique_ptr<Gdiplus::Bitmap> Tile(int i) {
    using namespace Gdiplus;
    auto b = std::make_unique<Bitmap>(64, 64, PixelFormat32bppARGB);
    Graphics g(b.get());
    g.Clear(Color(0, 0, 0, 0));
    SolidBrush brush(Color(200, static_cast<BYTE>(40 * i), 120, static_cast<BYTE>(255 - 30 * i)));
    g.FillEllipse(&brush, 2, 2, 60, 60);
    return b;
}

// One bar window and controller for a whole suite: tearing a bar window down costs Wine about
// two seconds on a display without a window manager. The profile is the suite's own.
class SharedBarSuite : public ::testing::Test {
protected:
    static void CreateBar(const wchar_t* profileName) {
        IsolateProfile(profileName);
        barWindow = new BarWindow;
        ASSERT_TRUE(barWindow->Create(nullptr));
        controller = new LauncherController(barWindow->Handle());
        CurrentController = controller;
        // The bar is the active window while the user presses and drags on it.
        ::SetActiveWindow(barWindow->Handle());
    }
    static void DestroyBar() {
        CurrentController = nullptr;
        delete controller;
        controller = nullptr;
        delete barWindow;
        barWindow = nullptr;
    }
    // A mouse message for the bar window at a bar-client point.
    static MSG Mouse(UINT message, POINT client, WPARAM keys = 0) {
        MSG msg{barWindow->Handle(), message, keys, MAKELPARAM(client.x, client.y), 0, {}};
        msg.pt = client;
        ::ClientToScreen(barWindow->Handle(), &msg.pt);
        return msg;
    }

    static inline BarWindow* barWindow = nullptr;
    static inline LauncherController* controller = nullptr;
};

#pragma once
// A hidden window whose timer runs one step inside whatever modal loop is going on. A watchdog
// ends a modal window that is still up after 10 s, so a failing test cannot hang the run.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <utility>

#include "win/Dialog.h"

class ModalDriver : public Dialog {
public:
    // The watchdog posts closeMessage (with closeWParam) to every visible window of the thread.
    explicit ModalDriver(UINT closeMessage = WM_CLOSE, WPARAM closeWParam = 0)
        : Dialog(MakeDialogTemplate(WS_POPUP, WS_EX_TOOLWINDOW)), closeMessage_(closeMessage), closeWParam_(closeWParam) {
        Create(nullptr);
    }
    void After(UINT ms, std::function<void()> step) {
        step_ = std::move(step);
        ::SetTimer(hwnd_, kStep, ms, nullptr);
        ::SetTimer(hwnd_, kWatchdog, 10000, nullptr);
    }

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        if (message != WM_TIMER) return false;
        ::KillTimer(hwnd_, wParam);
        if (wParam == kStep && step_) {
            auto step = std::move(step_);
            step_ = nullptr;
            step();
        } else if (wParam == kWatchdog) {
            ADD_FAILURE() << "a modal window was still up after 10 s";
            ::EnumThreadWindows(::GetCurrentThreadId(), &ModalDriver::Close, reinterpret_cast<LPARAM>(this));
        }
        result = 0;
        return true;
    }

private:
    static BOOL CALLBACK Close(HWND window, LPARAM self) {
        const auto* driver = reinterpret_cast<const ModalDriver*>(self);
        if (window != driver->hwnd_ && ::IsWindowVisible(window))
            ::PostMessageW(window, driver->closeMessage_, driver->closeWParam_, 0);
        return TRUE;
    }
    static constexpr UINT_PTR kStep = 1, kWatchdog = 2;
    UINT closeMessage_;
    WPARAM closeWParam_;
    std::function<void()> step_;
};

// Stands for the settings dialog in tests of one of its pages: owns the page and counts the
// WM_CLOSE messages the page sends it.
class PageOwner : public Dialog {
public:
    PageOwner() : Dialog(MakeDialogTemplate(WS_POPUP, WS_EX_TOOLWINDOW)) { Create(nullptr); }
    int closes = 0;

protected:
    bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message != WM_CLOSE) return false;
        ++closes;
        result = 0;
        return true;
    }
};

#pragma once
// Small guards and helpers the unit tests share: environment variables, the bar's metrics, COM.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <optional>
#include <string>

#include "bar/BarGeometry.h"
#include "common/ProcessValues.h"
#include "gfx/BarMetrics.h"

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[32768];
        const DWORD length = GetEnvironmentVariableW(name, old, 32768);
        hadValue_ = length > 0 && length < 32768;
        if (hadValue_) old_ = old;
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, hadValue_ ? old_.c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
    bool hadValue_ = false;
    std::wstring old_;
};

// The bar's metrics at 96 DPI on a screen that gives icons of `iconSize` pixels (48 or 64).
inline BarMetrics MetricsForIconSize(int iconSize) { return BarMetrics(iconSize == 48 ? 1024 : 1280); }

// The bar's growth for the mouse and an icon's centre in the window (x, y) of a bar at `edge`; a
// negative mouse coordinate means the mouse is away, as the window has it.
inline float BarGrowthInWindow(const BarMetrics& metrics, BarEdge edge, int mouseX, int mouseY, int cx, int cy) {
    const EdgeFrame window(edge, RECT{0, 0, 1000, metrics.BarThickness()});
    std::optional<AxisPoint> mouse;
    if (mouseX >= 0 && mouseY >= 0) mouse = window.ToAxis(POINT{mouseX, mouseY});
    return IconGrowth(metrics, edge, mouse, window.ToAxis(POINT{cx, cy}));
}

// COM on the test thread, as OLE is on the program's user-interface thread.
class ComTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { ::CoUninitialize(); }
};

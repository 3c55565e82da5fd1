#pragma once
// Small guards and helpers the unit tests share: environment variables, the bar's metrics, COM.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <string>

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

// COM on the test thread, as OLE is on the program's user-interface thread.
class ComTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { ::CoUninitialize(); }
};

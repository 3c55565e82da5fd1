#pragma once
// Starts OLE on this thread for the lifetime of the object (drag and drop, the clipboard).
#include <windows.h>
#include <ole2.h>

class OleSession {
public:
    OleSession() noexcept : result_(::OleInitialize(nullptr)) {}
    // Only a successful start (S_FALSE included) is balanced.
    ~OleSession() {
        if (SUCCEEDED(result_)) ::OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

    bool Ok() const noexcept { return SUCCEEDED(result_); }

private:
    HRESULT result_;
};

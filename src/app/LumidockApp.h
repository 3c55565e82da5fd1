#pragma once
// The program's entry object: one running copy, GDI+, texts and OLE, then the bar dialog.
#include <windows.h>

#include <optional>

#include "gfx/Drawing.h"
#include "win/OleSession.h"

class CLumidockApp {
public:
    CLumidockApp() = default;
    CLumidockApp(const CLumidockApp&) = delete;
    CLumidockApp& operator=(const CLumidockApp&) = delete;

    // Runs the bar until it quits; FALSE in every case (there is no further message pump).
    BOOL InitInstance();
    int ExitInstance();

private:
    // Declared in start-up order, so OLE also ends before GDI+ when the object goes.
    std::optional<GdiplusSession> gdiplus_;
    std::optional<OleSession> ole_;
};

// The window of a running bar, or null.
HWND FindRunningBar();
// Brings a running bar to the front, with its open message box or settings dialog above it.
void RaiseRunningBar(HWND bar);

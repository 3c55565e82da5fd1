#pragma once
// The program's entry object: one running copy, GDI+, texts and OLE, then the bar dialog.
#include <windows.h>

class CLumidockApp {
public:
    CLumidockApp() = default;
    CLumidockApp(const CLumidockApp&) = delete;
    CLumidockApp& operator=(const CLumidockApp&) = delete;

    // Runs the bar until it quits; FALSE in every case (there is no further message pump).
    BOOL InitInstance();
    int ExitInstance();

private:
    ULONG_PTR gdiplusToken_ = 0;
    bool gdiplusStarted_ = false;
    bool oleStarted_ = false;
};

// The window of a running bar, or null.
HWND FindRunningBar();

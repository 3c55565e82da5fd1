/*
 * InitInstance runs the bar until it quits; ExitInstance then releases OLE and GDI+.
 */
#include <windows.h>

#include "app/LumidockApp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    CLumidockApp app;
    app.InitInstance();
    return app.ExitInstance();
}

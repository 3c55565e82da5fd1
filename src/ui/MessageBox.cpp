#include "ui/MessageBox.h"

#include <windows.h>

#include "app/ProcessValues.h"
#include "ui/LangTable.h"

// Interim: the platform box until the skinned one is finished.
int TBMessageBox(const wchar_t* text, const wchar_t* title, int type) {
    MessageBoxOpen = 1;
    const UINT buttons = type == 1 ? MB_OKCANCEL : type == 4 ? MB_YESNO : MB_OK;
    const int result = ::MessageBoxW(nullptr, text ? text : L"", title ? title : Lang.messageBoxTitle.c_str(),
                                     buttons | MB_TOPMOST);
    MessageBoxOpen = 0;
    return result;
}

std::unique_ptr<Gdiplus::Bitmap> ComposeButtonImage(const Gdiplus::Font&, int, int, int, const wchar_t*, int,
                                                    Gdiplus::Color, Gdiplus::Color) {
    return nullptr;
}

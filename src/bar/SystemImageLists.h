#pragma once
// The shell's system image lists (large, extra-large, jumbo), held while the bar runs: the shell
// builds them on first request, which takes tens of milliseconds (more under Wine), so the bar asks
// once, after its first frame.
#include <windows.h>
#include <commctrl.h>
#include <commoncontrols.h>

#include "win/ComPtr.h"

class SystemImageLists {
public:
    void Attach();
    bool Attached() const { return static_cast<bool>(large_); }
    void Release();

private:
    ComPtr<IImageList> large_, extraLarge_, jumbo_;
};

#pragma once
// Layered windows: every top-level window of the program is a picture with per-pixel alpha,
// pushed to the screen with UpdateLayeredWindow and never painted through WM_PAINT.
#include <windows.h>

#include <vector>

#include "win/Dialog.h"
#include "win/MemDC.h"

// Adds WS_EX_LAYERED when missing and updates the window from sourceDC at (0, 0). For a window
// whose place and size are already these (`placed`), neither is passed again, and `dirty` (window
// coordinates) may limit the update to that part.
bool PresentLayered(HWND hwnd, HDC sourceDC, POINT screenTopLeft, SIZE size, bool placed = false,
                    const RECT* dirty = nullptr);

// Moves and sizes the window to `size` at `screenTopLeft` and shows the part of sourceDC that
// starts at `sourceTopLeft` (a bar partly slid off its monitor shows only what is still on it).
bool PresentLayeredPart(HWND hwnd, HDC sourceDC, POINT screenTopLeft, SIZE size, POINT sourceTopLeft);

// For WM_PAINT of a layered window: validates the update region without drawing into it
// (the picture reaches the screen only through PresentLayered).
void ValidateWithoutPainting(HWND hwnd);

// Where an owned window goes in the z-order to sit directly over its owner: the top of the
// owner's band (topmost or not). Asking for a place right after the owner puts the window
// beneath it where owned windows are not lifted with their owner (Wine).
HWND InsertAfterOwner(HWND owner);

// A dialog window shown only through its pictures. It answers the messages every such window
// answers alike (painting, background erasing and, as its traits say, activation and hit
// testing); a derived window handles its own messages first and passes the rest on here.
class LayeredWindow : public Dialog {
public:
    enum Trait : unsigned {
        kNoMouseActivation = 1u << 0,  // a click never activates it
        kNeverActive = 1u << 1,        // nothing activates it (also implies kNoMouseActivation)
        kClickThrough = 1u << 2,       // the pointer goes to whatever is beneath it
    };

    LayeredWindow(std::vector<WORD> memoryTemplate, unsigned traits);

    // Puts the window directly over `owner` without moving or activating it.
    void StayAboveOwner(HWND owner) const;

protected:
    // Presents the window's current picture again (after WM_PAINT); nothing by default.
    virtual void Present() {}
    // Shows `picture` as the whole window, its top-left corner at topLeft on the screen.
    bool PresentPicture(const CMyMemDC& picture, POINT topLeft) const;

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    unsigned traits_;
};

#pragma once
// The program's own message box and the text-button faces it shares with the settings
// pages. The box never uses the platform's standard message box.
#include <memory>

#include "gfx/Gdiplus.h"

// Shows a modal box (type 0 = OK, 1 = OK and Cancel, 4 = Yes and No; anything else is OK)
// and returns IDOK, IDCANCEL, IDYES or IDNO. A null title shows the default notice title.
// MessageBoxOpen is 1 while it runs.
int TBMessageBox(const wchar_t* text, const wchar_t* title, int type);

// A width x (left piece's height) button face made from three PNG pieces with the caption
// centred on it; null on failure. A width of 0 takes the caption's measured width.
std::unique_ptr<Gdiplus::Bitmap> ComposeButtonImage(const Gdiplus::Font& font, int leftPiece, int middlePiece,
                                                    int rightPiece, const wchar_t* caption, int width,
                                                    Gdiplus::Color captionColour, Gdiplus::Color fillColour);

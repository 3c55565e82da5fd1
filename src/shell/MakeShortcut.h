#pragma once
// The one operation that fills a shortcut and chooses its image, whatever its source.
#include <memory>
#include <string>

#include "catalogue/Category.h"
#include "catalogue/Shortcut.h"

class TargetCache;

// When MakeShortcut makes the picture: at once, or later through MakePendingPicture. Extracting
// an icon costs several milliseconds (tens under Wine); a start that needs only the bar's own
// icons leaves the category shortcuts' pictures until a strip or the settings show them.
enum class PictureTiming { Now, Later };

// What a shortcut is filled with, named as its fields in Config.ini.
// Null or empty strings count as absent; the defaults are those of a new shortcut.
struct ShortcutFields {
    const wchar_t* title = nullptr;  // absent: the shell's name for iconpath, else empty
    const wchar_t* path = nullptr;
    const wchar_t* url = nullptr;
    const wchar_t* nameid = nullptr;
    const wchar_t* ciscode = nullptr;
    const wchar_t* command = nullptr;
    const wchar_t* command2 = nullptr;
    const wchar_t* iconpath = nullptr;  // absent: the icon comes from path
    const wchar_t* workingDir = nullptr;
    int itemrqr = 0;
    int iconindex = -1;
    int show = 1;
};

// Returns 0 (shortcut untouched) when both path and command are absent, else 1. The picture is
// made edge pixels square. With targets (a catalogue load's), existence tests and icons are
// taken from it, so a file named many times is looked at once.
int MakeShortcut(XShortcut& shortcut, const ShortcutFields& fields, int edge, TargetCache* targets = nullptr,
                 PictureTiming timing = PictureTiming::Now);

// Makes the picture MakeShortcut left for later, edge pixels square; false (nothing done) when
// none was pending.
bool MakePendingPicture(XShortcut& shortcut, int edge, TargetCache* targets = nullptr);

// Makes every picture still pending in a category.
void MakePendingPictures(XCategory& category, int edge, TargetCache* targets = nullptr);

// The stand-in a drag shows on the bar before the drop: path (repaired as MakeShortcut repairs
// it), command and command2 where given, no picture. 0 when neither path nor command is given.
int MakePreviewShortcut(XShortcut& shortcut, const std::wstring& path, const std::wstring& command,
                        const std::wstring& command2);

// The picture of a filled shortcut, edge pixels square: a special product's fixed picture, else
// the icon of its icon path or command.
std::unique_ptr<Gdiplus::Image> ShortcutImage(const XShortcut& shortcut, int edge, TargetCache* targets = nullptr);

// The fixed picture number of a special product for a nameid, or 0.
int SpecialProductImage(const std::wstring& nameid);

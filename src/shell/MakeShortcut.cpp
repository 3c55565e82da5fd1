#include "shell/MakeShortcut.h"

#include <windows.h>
#include <shellapi.h>

#include <utility>

#include "gfx/BarMetrics.h"
#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "shell/Paths.h"
#include "shell/ShortcutIcons.h"
#include "shell/TargetCache.h"
#include "win/TextCase.h"

namespace {

// Products whose picture is fixed instead of the icon of their files.
struct SpecialProduct {
    // Must be written in capitals, since SpecialProductImage compares it with the upper-cased
    // nameid.
    const wchar_t* name;
    bool wholeName;  // else the nameid only has to begin with the name
    // Must not be 0, which SpecialProductImage returns when nothing matches.
    int image;
};

constexpr SpecialProduct kSpecialProducts[] = {
    {L"INFINEON TPM UTILITY", true, 348},
    {L"XEROX PHOTOCAFE", true, 347},
    {L"WINDOWS LIVE MESH", true, 349},
    {L"NORTON INTERNET SECURITY", false, 350},
    {L"NORTON ONLINE BACKUP", false, 346},
    {L"QUILLON VIDEO", false, 351},
};

bool HasText(const wchar_t* text)
{
    return text && *text;
}

// Paths written for the other Program Files folder are repaired; a path that only begins with
// "Program Files" has no drive to repair.
std::wstring ResolvedPath(const std::wstring& path, TargetCache* targets = nullptr)
{
    // Only these two spellings are recognised, searched from the second character on. Any other
    // path returns here without a look at the disk.
    if (path.find(L"Program Files", 1) == std::wstring::npos && path.find(L"PROGRAM FILES", 1) == std::wstring::npos)
        return path;
    std::wstring stored;
    if (targets)
        targets->ResolveProgramFiles(path, stored);
    else
        ResolveProgramFiles(path, stored);
    return stored;
}

// The shell's display name of a file or folder; empty when the shell knows none.
std::wstring ShellDisplayName(const std::wstring& path)
{
    SHFILEINFOW info{};
    DWORD_PTR found;
    {
        // The guard spans only the shell call, so redirection is back in its former state before
        // the result is used.
        RedirectionOff redirection(IsInSystemFolder(path));
        found = ::SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME);
    }
    if (!found)
        return {};
    info.szDisplayName[MAX_PATH - 1] = L'\0';
    return info.szDisplayName;
}

void StoreIfGiven(std::optional<std::wstring>& field, const wchar_t* text)
{
    if (HasText(text))
        field = text;
}

}  // namespace

// command2 alone is not enough for a preview. A field whose argument is empty keeps what the
// shortcut held.
int MakePreviewShortcut(XShortcut& shortcut, const std::wstring& path, const std::wstring& command,
                        const std::wstring& command2)
{
    if (path.empty() && command.empty())
        return 0;
    if (!path.empty())
        shortcut.path = ResolvedPath(path);
    if (!command.empty())
        shortcut.command = command;
    if (!command2.empty())
        shortcut.command2 = command2;
    return 1;
}

int SpecialProductImage(const std::wstring& nameid)
{
    const std::wstring upper = UpperUserLocale(nameid);
    for (const SpecialProduct& product : kSpecialProducts) {
        // rfind from position 0 can only match at the start, so it is a prefix test: "Norton
        // Online Backup 2" gives 346, while "Xerox PhotoCafe 2" fails the whole-name test and ends
        // at 0.
        const bool matches = product.wholeName ? upper == product.name : upper.rfind(product.name, 0) == 0;
        if (matches)
            return product.image;
    }
    return 0;
}

std::unique_ptr<Gdiplus::Image> ShortcutImage(const XShortcut& shortcut, int edge, TargetCache* targets)
{
    // A nameid that only contains a product's name somewhere inside has no fixed picture and
    // keeps the icon of its files.
    if (const int special = SpecialProductImage(shortcut.nameid.value_or(std::wstring())))
        return FitToIconSize(LoadPictureVariant(special, BarMetrics::ProductPictureEdges(), edge), edge);
    const std::wstring iconPath = shortcut.iconpath.value_or(std::wstring());
    const std::wstring command = shortcut.command.value_or(std::wstring());
    if (targets)
        return targets->ShortcutIcon(iconPath, command, shortcut.iconindex, edge);
    return GetShortcutIcon(iconPath, command, shortcut.iconindex, edge);
}

int MakeShortcut(XShortcut& shortcut, const ShortcutFields& fields, int edge, TargetCache* targets,
                 PictureTiming timing)
{
    if (!HasText(fields.path) && !HasText(fields.command))
        return 0;

    if (HasText(fields.path))
        shortcut.path = ResolvedPath(fields.path, targets);

    if (HasText(fields.title))
        shortcut.title = fields.title;
    else
        shortcut.title = HasText(fields.iconpath) ? ShellDisplayName(fields.iconpath) : std::wstring();

    StoreIfGiven(shortcut.url, fields.url);
    StoreIfGiven(shortcut.nameid, fields.nameid);
    StoreIfGiven(shortcut.command, fields.command);
    StoreIfGiven(shortcut.command2, fields.command2);

    if (HasText(fields.iconpath))
        shortcut.iconpath = ResolvedPath(fields.iconpath, targets);
    else if (shortcut.path)
        shortcut.iconpath = ResolvedPath(*shortcut.path, targets);

    StoreIfGiven(shortcut.workingDir, fields.workingDir);
    StoreIfGiven(shortcut.ciscode, fields.ciscode);

    shortcut.iconindex = fields.iconindex;
    shortcut.image.reset();
    shortcut.picturePending = timing == PictureTiming::Later;
    if (!shortcut.picturePending)
        shortcut.image = ShortcutImage(shortcut, edge, targets);
    shortcut.itemrqr = fields.itemrqr;
    shortcut.show = fields.show;
    return 1;
}

bool MakePendingPicture(XShortcut& shortcut, int edge, TargetCache* targets)
{
    if (!shortcut.picturePending)
        return false;
    shortcut.image = ShortcutImage(shortcut, edge, targets);
    // Cleared whatever ShortcutImage returned, so the work is not repeated until MakeShortcut
    // marks the shortcut again.
    shortcut.picturePending = false;
    return true;
}

void MakePendingPictures(XCategory& category, int edge, TargetCache* targets)
{
    for (int i = 0; i < category.GetCount(); ++i)
        if (XShortcut* shortcut = category.GetItem(i))
            MakePendingPicture(*shortcut, edge, targets);
}

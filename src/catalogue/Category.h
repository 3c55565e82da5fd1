#pragma once
// A category: the ordered shortcuts behind one bar icon, with its title and picture.
#include "catalogue/Shortcut.h"
#include "catalogue/ShortcutList.h"

#include <memory>
#include <optional>
#include <string>

// Shell path of the Recycle Bin; a shortcut with exactly this command makes the
// monitor thread poll the bin.
inline constexpr wchar_t kRecycleBinCommand[] = L"::{645FF040-5081-101B-9F08-00AA002F954E}";

// How many Recycle Bin shortcuts all categories hold together (the settings dialog's copies
// included), counted by the categories as shortcuts come and go. Any thread may ask.
int RecycleBinShortcutCount();
// The monitor thread polls the bin while this is true.
inline bool RecycleBinTracked() { return RecycleBinShortcutCount() > 0; }

class XCategory : public _TXLkList<XShortcut> {
public:
    XCategory() = default;
    // Empties itself first, so that its Recycle Bin shortcuts are no longer counted.
    ~XCategory() override;

    // These three keep hasRequired up to date; it changes even when the shortcut is refused
    // as a duplicate.
    virtual int AddShortcut(const XShortcut& shortcut);
    virtual int InsertShortcut(const XShortcut& shortcut, int position);
    // from and to count shown shortcuts only.
    virtual int MoveShown(int from, int to);

    int RemoveShortcut(int position);
    // A required shortcut keeps its show flag.
    int SetShownAt(int position, int show);
    // Shows all when any is hidden, else hides all. 0, changing nothing, when
    // the category holds a required shortcut.
    int ToggleAllShown();
    // Sets every flag, required shortcuts included.
    void SetAllShown(int show);

    // The stored shortcut itself (not a copy), or null outside the list.
    XShortcut* GetItem(int position);
    const XShortcut* GetItem(int position) const;

    // List position of the shown shortcut of rank n; a rank past the shown
    // ones gives the last position, an empty list -1.
    int IndexOfShown(int n) const;

    // Takes over identity, title, picture and copies of the shortcuts (added through
    // AddShortcut, which also sets hasRequired again).
    void CopyFrom(const XCategory& other);

    std::optional<std::wstring> GetTitle() const { return title; }

    ItemId id = NewItemId();
    std::optional<std::wstring> title;
    ItemPicture image;
    int hasRequired = 0;  // only ever goes from 0 to 1

protected:
    void Arrived(const XShortcut& shortcut) override;
    void Leaving(const XShortcut& shortcut) override;

private:
    void UpdateFlags(const XShortcut& shortcut);
};

#pragma once
// One icon of the bar or of a category strip: what it starts and how it is drawn.
#include "catalogue/ItemPicture.h"
#include "gfx/Gdiplus.h"

#include <memory>
#include <optional>
#include <string>

class XShortcut {
public:
    XShortcut() = default;
    virtual ~XShortcut();

    // Shortcuts are copied only on purpose, through CopyFrom, so that every
    // list keeps its own deep copy (strings and image).
    XShortcut(const XShortcut&) = delete;
    XShortcut& operator=(const XShortcut&) = delete;

    // Back to the state of a new shortcut.
    void Clear();

    // Deep copy, identity included. A source with neither a path nor a command
    // has nothing to start, so the copy stays cleared.
    void CopyFrom(const XShortcut& source);

    ItemId id = NewItemId();
    // An absent string (nullopt) is distinct from an empty one.
    std::optional<std::wstring> title;
    std::optional<std::wstring> path;
    std::optional<std::wstring> workingDir;
    std::optional<std::wstring> url;
    std::optional<std::wstring> nameid;
    std::optional<std::wstring> ciscode;
    int show = 1;
    int itemrqr = 0;  // required: the user may not hide it
    ItemPicture image;
    // Filled without its picture yet: a load leaves the pictures of category shortcuts, which
    // only a strip and the settings show, to be made later (image is null until then).
    bool picturePending = false;
    std::optional<std::wstring> command;
    std::optional<std::wstring> command2;
    std::optional<std::wstring> iconpath;
    int iconindex = -1;  // -1: no index within iconpath
};

// Whether two shortcuts start the same thing: equal paths and equal commands,
// compared exactly. Absent equals absent, also for the path, so two
// command-only shortcuts (shell objects) with equal commands are the same.
bool IsSame(const XShortcut& a, const XShortcut& b);

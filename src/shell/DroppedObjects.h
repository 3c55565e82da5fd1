#pragma once
// What the objects of a drag onto the bar are: item-ID lists taken from the data object of
// another program (which is never trusted: every offset is checked against the block's size),
// and for each one the values a shortcut is made from.
#include <windows.h>
#include <objidl.h>
#include <shtypes.h>

#include <cstddef>
#include <string>
#include <vector>

#include "win/UniqueHandle.h"

// The values one dragged object yields; the arguments of MakeShortcut.
struct DroppedObject {
    std::wstring title, path, command, command2, iconpath, workingDir;
    int iconindex = -1;
};

// A "Shell IDList Array" block checked against its size: the parent's and the children's
// item-ID lists, each pointing into the block and ending inside it. False, and nothing
// filled, for a malformed block (too short, no children, a count or offset past the end,
// an item list that runs past the end).
struct IdListArrayView {
    PCUIDLIST_ABSOLUTE parent = nullptr;
    std::vector<PCUIDLIST_RELATIVE> children;
};
bool ParseIdListArray(const void* block, size_t blockSize, IdListArrayView& view);

// The absolute item-ID lists of the dragged objects, in order: from "Shell IDList Array",
// or, when the data object offers only CF_HDROP, made from its paths. Only the first with
// firstOnly. Empty when the data object offers neither or is malformed.
std::vector<UniqueItemIdList> DraggedItems(IDataObject* data, bool firstOnly);

// The values of one object, by its kind: shell namespace objects ("::{...}"), .url, .lnk,
// .library-ms, and plain files and folders.
DroppedObject DescribeDroppedItem(PCIDLIST_ABSOLUTE item);

/*
 * Resets, deep-copies and compares shortcuts; copying starts with a reset, so a new field needs a
 * line in both functions.
 */
#include "catalogue/Shortcut.h"

XShortcut::~XShortcut() = default;

// Leaves id alone, so an emptied shortcut keeps its identity.
void XShortcut::Clear()
{
    title.reset();
    path.reset();
    workingDir.reset();
    url.reset();
    nameid.reset();
    ciscode.reset();
    show = 1;
    itemrqr = 0;
    image.reset();
    picturePending = false;
    command.reset();
    command2.reset();
    iconpath.reset();
    iconindex = -1;
}

void XShortcut::CopyFrom(const XShortcut& source)
{
    // Clearing first would wipe the source too.
    if (&source == this)
        return;

    Clear();
    id = source.id;
    // The id is already copied here, even if nothing else follows. Only absence counts: a present
    // but empty path still gets a full copy.
    if (!source.path && !source.command)
        return;

    title = source.title;
    path = source.path;
    workingDir = source.workingDir;
    url = source.url;
    nameid = source.nameid;
    ciscode = source.ciscode;
    show = source.show;
    itemrqr = source.itemrqr;
    // Clone may fail (out of memory); the shortcut is then drawn without a picture.
    if (source.image)
        image.reset(source.image->Clone());
    picturePending = source.picturePending;
    command = source.command;
    command2 = source.command2;
    iconpath = source.iconpath;
    iconindex = source.iconindex;
}

bool IsSame(const XShortcut& a, const XShortcut& b)
{
    return a.path == b.path && a.command == b.command && a.command2 == b.command2;
}

/*
 * Builds a menu's entries from the subject's kind and flags alone, in groups that run from opening
 * through closing windows to removing or hiding. A shortcut that is neither the user's own nor
 * required can be hidden, while a required one gets no last group.
 */
#include "bar/ItemMenuEntries.h"

namespace {

// Groups are made separately and joined with a line between those that are not empty.
void AddGroup(std::vector<ItemMenuCommand>& entries, std::initializer_list<ItemMenuCommand> group) {
    if (group.size() == 0) return;
    // The separator goes in before a group and only when entries precede it, so none can come
    // first, last or doubled.
    if (!entries.empty()) entries.push_back(ItemMenuCommand::kSeparator);
    entries.insert(entries.end(), group);
}

}  // namespace

std::vector<ItemMenuCommand> ItemMenuEntries(const ItemMenuSubject& subject) {
    using C = ItemMenuCommand;
    std::vector<C> entries;
    switch (subject.kind) {
    case ItemMenuSubject::Kind::kBar:
        AddGroup(entries, {C::kSettings, C::kQuit});
        break;
    case ItemMenuSubject::Kind::kCategory:
        entries.push_back(C::kOpen);
        if (!subject.required) entries.push_back(C::kHide);
        break;
    case ItemMenuSubject::Kind::kShortcut: {
        const bool runs = subject.windows > 0;
        std::vector<C> opening{C::kOpen};
        if (runs) opening.push_back(C::kOpenNewWindow);
        if (subject.program) opening.push_back(C::kRunAsAdministrator);
        if (subject.fileOrFolder) opening.push_back(C::kOpenFileLocation);
        entries = opening;
        // With 2 windows, a plain user shortcut yields open, new window, separator, close all,
        // separator, remove.
        if (runs) AddGroup(entries, {subject.windows > 1 ? C::kCloseAllWindows : C::kCloseWindow});
        if (subject.userShortcut) AddGroup(entries, {C::kRemoveFromBar});
        else if (!subject.required) AddGroup(entries, {C::kHide});
        break;
    }
    }
    return entries;
}

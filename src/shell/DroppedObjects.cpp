/*
 * Turns a drag's data object into item-ID lists, then a list into the strings and icon a shortcut
 * needs. The shell's ID-list array is asked for first and file paths second; either block is
 * measured against its size before its contents are used, and the lists returned are copies that
 * outlive the released medium. Describing an item starts from the names its parent folder gives,
 * splits the parsing name into parts and picks a branch by drive or extension. The namespace
 * branches read the title already stored, so it has to be set before they run.
 */
#include "shell/DroppedObjects.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "shell/ShellObjects.h"
#include "win/ComPtr.h"
#include "win/TextCase.h"

namespace {

constexpr size_t kTextChars = 259;
constexpr UINT kDisplayNameChars = 260;

std::wstring Cut(std::wstring text) {
    if (text.size() > kTextChars) text.resize(kTextChars);
    return text;
}

// Whether the item-ID list at offset ends, terminator included, inside the block.
bool ItemListFits(const unsigned char* bytes, size_t size, size_t offset) {
    // Each entry starts with a 16-bit size that counts itself, and a size of 0 ends the list. From
    // offset 0, the sizes 6 and 0 need 8 bytes: the walk reads 6, moves to 6 and finds the
    // terminator. In a block of 7 it fails there, as only 1 byte is left.
    size_t at = offset;
    for (;;) {
        if (at > size || size - at < sizeof(USHORT)) return false;
        USHORT cb = 0;
        std::memcpy(&cb, bytes + at, sizeof(cb));
        if (cb == 0) return true;
        // Shorter than its own size field: the chain would never advance.
        if (cb < sizeof(USHORT)) return false;
        if (cb > size - at) return false;
        at += cb;
    }
}

// Frees what GetData handed out, whatever the medium.
class ScopedMedium {
public:
    ScopedMedium() = default;
    ~ScopedMedium() {
        if (held_) ::ReleaseStgMedium(&medium_);
    }
    ScopedMedium(const ScopedMedium&) = delete;
    ScopedMedium& operator=(const ScopedMedium&) = delete;

    bool Get(IDataObject* data, CLIPFORMAT format) {
        FORMATETC request{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // Recorded before the medium is checked, so one of an unexpected kind is still released by
        // the destructor. One object serves one Get: a second would overwrite a medium that is
        // still held.
        held_ = SUCCEEDED(data->GetData(&request, &medium_));
        if (held_ && (medium_.tymed != TYMED_HGLOBAL || !medium_.hGlobal)) return false;
        return held_;
    }
    HGLOBAL Global() const { return medium_.hGlobal; }

private:
    STGMEDIUM medium_{};
    bool held_ = false;
};

std::vector<UniqueItemIdList> ItemsFromIdListArray(HGLOBAL memory, bool firstOnly) {
    std::vector<UniqueItemIdList> items;
    const ScopedGlobalLock lock(memory);
    if (!lock) return items;
    IdListArrayView view;
    if (!ParseIdListArray(lock.Get(), ::GlobalSize(memory), view)) return items;
    for (PCUIDLIST_RELATIVE child : view.children) {
        // ILCombine allocates a new list, so the items stay valid after the lock and the medium
        // are gone; view.parent and child only point into the locked block.
        UniqueItemIdList item(::ILCombine(view.parent, child));
        if (!item) continue;
        items.push_back(std::move(item));
        // Reached only after a success, so firstOnly yields the first item that could be made, not
        // necessarily the first child.
        if (firstOnly) break;
    }
    return items;
}

// A DROPFILES block whose list of paths ends inside it; DragQueryFileW trusts the block.
bool DropFilesFits(const void* block, size_t size) {
    if (!block || size < sizeof(DROPFILES)) return false;
    DROPFILES header{};
    std::memcpy(&header, block, sizeof(header));
    if (header.pFiles < sizeof(DROPFILES) || header.pFiles >= size) return false;
    const auto* bytes = static_cast<const unsigned char*>(block);
    const size_t unit = header.fWide ? sizeof(wchar_t) : 1;
    bool previousEmpty = false;
    // Steps by whole characters, so a single zero byte inside a wide character is no terminator.
    // "C:\a" with two terminators passes at the second zero; with one at the block's end, the loop
    // runs out and the answer is false.
    for (size_t at = header.pFiles; size - at >= unit; at += unit) {
        bool zero = true;
        for (size_t i = 0; i < unit; ++i) zero = zero && bytes[at + i] == 0;
        // Two terminators in a row end the list.
        if (zero && previousEmpty) return true;
        previousEmpty = zero;
    }
    return false;
}

std::vector<UniqueItemIdList> ItemsFromDropFiles(HGLOBAL memory, bool firstOnly) {
    std::vector<UniqueItemIdList> items;
    {
        const ScopedGlobalLock lock(memory);
        if (!lock || !DropFilesFits(lock.Get(), ::GlobalSize(memory))) return items;
    }
    const auto drop = static_cast<HDROP>(memory);
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0) continue;
        // The reported length leaves out the terminator, so the buffer has one character more and
        // is then cut to what was copied.
        std::wstring path(length + 1, L'\0');
        path.resize(::DragQueryFileW(drop, i, path.data(), length + 1));
        UniqueItemIdList item;
        if (FAILED(::SHParseDisplayName(path.c_str(), nullptr, item.Put(), 0, nullptr)) || !item) continue;
        items.push_back(std::move(item));
        if (firstOnly) break;
    }
    return items;
}

std::wstring DisplayName(IShellFolder* folder, PCUITEMID_CHILD child, SHGDNF flags) {
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(child, flags, &name))) return {};
    wchar_t text[kDisplayNameChars] = {};
    // StrRetToBufW also frees a string that GetDisplayNameOf allocated, so nothing is left to
    // release here.
    if (FAILED(::StrRetToBufW(&name, child, text, kDisplayNameChars))) return {};
    return Cut(std::wstring(text, wcsnlen(text, kDisplayNameChars)));
}

// The last of the tokens of text between any of the separators (as wcstok finds them).
std::wstring LastToken(const std::wstring& text, const wchar_t* separators) {
    // Trailing separators are passed over first: with "{}" as separators, "::{A}\{B}" ends at B,
    // the nearest separator before it is "{", and the result is "B". Text made of separators only
    // gives an empty string.
    const size_t end = text.find_last_not_of(separators);
    if (end == std::wstring::npos) return {};
    const size_t separator = text.find_last_of(separators, end);
    const size_t begin = separator == std::wstring::npos ? 0 : separator + 1;
    return text.substr(begin, end + 1 - begin);
}

// A parsing name in parts. The first two characters are the drive when the second is a
// colon, so a namespace object "::{...}" has the drive "::" whatever _wsplitpath makes of it.
struct PathParts {
    std::wstring drive, folder, name, extension;
};

// "C:\dir\a.b.txt" gives "C:", "\dir\", "a.b" and ".txt"; the folder keeps its closing separator,
// so the parts joined give the path back. "::{X}" gives the drive "::" and the name "{X}".
PathParts SplitPath(const std::wstring& path) {
    PathParts parts;
    size_t at = 0;
    if (path.size() >= 2 && path[1] == L':') {
        parts.drive = path.substr(0, 2);
        at = 2;
    }
    const size_t lastSeparator = path.find_last_of(L"\\/");
    size_t nameStart = at;
    if (lastSeparator != std::wstring::npos && lastSeparator >= at) {
        parts.folder = path.substr(at, lastSeparator + 1 - at);
        nameStart = lastSeparator + 1;
    }
    const size_t dot = path.rfind(L'.');
    if (dot != std::wstring::npos && dot >= nameStart) {
        parts.name = path.substr(nameStart, dot - nameStart);
        parts.extension = path.substr(dot);
    } else {
        parts.name = path.substr(nameStart);
    }
    return parts;
}

bool IsNamespaceObject(const PathParts& parts) { return EqualsIgnoringCaseOrdinal(parts.drive, L"::"); }

// A library or another namespace object that is a file: its icon is its known folder's.
void DescribeNamespaceFile(IShellFolder* folder, PCUITEMID_CHILD child, const std::wstring& parseName,
                           DroppedObject& object) {
    object.command = parseName;
    object.path = object.title;
    LookupKnownFolderIcon(DisplayName(folder, child, SHGDN_FORPARSING | SHGDN_INFOLDER), object.iconpath,
                          object.iconindex);
}

// Recycle Bin, control-panel items and pages, games: the class identifier's names and icon.
void DescribeNamespaceObject(IShellFolder* folder, PCUITEMID_CHILD child, const std::wstring& parseName,
                             const PathParts& parts, DroppedObject& object) {
    // Copied before title is passed to the lookups below, so path keeps the folder's display name
    // unless a game is found.
    object.path = object.title;
    object.command = parseName;
    if (!parseName.empty()) {
        const std::wstring last = LastToken(parseName, L"{}");
        if (!last.empty()) {
            const std::wstring clsid = L"{" + last + L"}";
            LookupClsidInfo(clsid, object.title, object.command2, object.iconpath, object.iconindex);
            if (object.iconpath.empty()) {
                const std::wstring game = FindGameById(clsid);
                if (!game.empty()) object.path = object.iconpath = game;
            }
        }
    }
    if (!object.iconpath.empty()) return;

    const std::wstring inFolder = DisplayName(folder, child, SHGDN_FORPARSING | SHGDN_INFOLDER);
    // The second try uses the name inside the folder: in "::{X}" the identifier starts at 2 and no
    // colon follows, so the whole "{X}" is looked up; a later colon would end it there.
    const size_t start = inFolder.find_first_not_of(L':');
    if (start != std::wstring::npos) {
        const size_t end = inFolder.find(L':', start);
        const std::wstring clsid = inFolder.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        LookupClsidInfo(clsid, object.title, object.command2, object.iconpath, object.iconindex);
        if (!object.iconpath.empty()) object.command = Cut(parts.drive + parts.folder + inFolder);
    }
    if (object.iconpath.empty())
        ControlPanelCategoryIcon(parts.drive + parts.folder + inFolder, object.iconpath, object.iconindex);
}

void DescribeShortcut(const std::wstring& parseName, const PathParts& parts, DroppedObject& object) {
    std::wstring target;
    ReadShortcutFile(parseName, parts.name, object.title, target, object.iconpath, object.iconindex, object.command2,
                     object.workingDir);
    // A shortcut that yields no target is represented by the path of the .lnk itself.
    object.path = target.empty() ? parseName : target;
}

}  // namespace

bool ParseIdListArray(const void* block, size_t blockSize, IdListArrayView& view) {
    if (!block || blockSize < sizeof(UINT)) return false;
    const auto* bytes = static_cast<const unsigned char*>(block);
    UINT count = 0;
    std::memcpy(&count, bytes, sizeof(count));
    if (count == 0) return false;
    // (count + 2) entries of the table: the count, the parent and each child, in 64 bits so a
    // huge count cannot wrap round.
    const std::uint64_t tableBytes = (static_cast<std::uint64_t>(count) + 2) * sizeof(UINT);
    // With 2 children the table takes (2 + 2) * 4 = 16 bytes. Passing this check also bounds the
    // reserve below by the block's size.
    if (tableBytes > blockSize) return false;

    // Built aside and moved out at the end, so a failure halfway leaves the caller's view as it
    // was. Its pointers lead into the block, which must stay in place while they are used.
    IdListArrayView parsed;
    parsed.children.reserve(count);
    for (UINT i = 0; i <= count; ++i) {
        UINT offset = 0;
        std::memcpy(&offset, bytes + sizeof(UINT) * (static_cast<size_t>(i) + 1), sizeof(offset));
        if (offset >= blockSize || !ItemListFits(bytes, blockSize, offset)) return false;
        if (i == 0)
            parsed.parent = reinterpret_cast<PCUIDLIST_ABSOLUTE>(bytes + offset);
        else
            parsed.children.push_back(reinterpret_cast<PCUIDLIST_RELATIVE>(bytes + offset));
    }
    view = std::move(parsed);
    return true;
}

std::vector<UniqueItemIdList> DraggedItems(IDataObject* data, bool firstOnly) {
    if (!data) return {};
    const auto idListFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(CFSTR_SHELLIDLIST));
    {
        ScopedMedium medium;
        // Once this format is delivered it decides the result: a malformed array gives an empty
        // list and CF_HDROP is not tried. The items are built before medium is destroyed.
        if (idListFormat != 0 && medium.Get(data, idListFormat))
            return ItemsFromIdListArray(medium.Global(), firstOnly);
    }
    ScopedMedium medium;
    if (medium.Get(data, CF_HDROP)) return ItemsFromDropFiles(medium.Global(), firstOnly);
    return {};
}

DroppedObject DescribeDroppedItem(PCIDLIST_ABSOLUTE item) {
    DroppedObject object;
    if (!item) return object;
    ComPtr<IShellFolder> folder;
    PCUITEMID_CHILD child = nullptr;
    // child points into item and is not freed on its own; it is valid only while item is.
    if (FAILED(::SHBindToParent(item, IID_IShellFolder, folder.ReceiveVoid(), &child)) || !folder) return object;

    object.title = DisplayName(folder.Get(), child, SHGDN_INFOLDER);
    const std::wstring parseName = DisplayName(folder.Get(), child, SHGDN_FORPARSING);
    const PathParts parts = SplitPath(parseName);

    if (IsNamespaceObject(parts)) {
        if (!parts.extension.empty())
            DescribeNamespaceFile(folder.Get(), child, parseName, object);
        else
            DescribeNamespaceObject(folder.Get(), child, parseName, parts, object);
    } else if (EqualsIgnoringCaseOrdinal(parts.extension, L".url")) {
        object.path = object.iconpath = parseName;
    } else if (EqualsIgnoringCaseOrdinal(parts.extension, L".lnk")) {
        DescribeShortcut(parseName, parts, object);
    } else if (EqualsIgnoringCaseOrdinal(parts.extension, L".library-ms")) {
        DescribeNamespaceFile(folder.Get(), child, parseName, object);
    } else {
        object.path = object.iconpath = parseName;
        const size_t lastBackslash = parseName.rfind(L'\\');
        // "C:\tools\app.exe" gives the working folder "C:\tools"; a name without a backslash
        // leaves it empty.
        if (lastBackslash != std::wstring::npos) object.workingDir = parseName.substr(0, lastBackslash);
    }
    return object;
}

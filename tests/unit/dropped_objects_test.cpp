// The objects of a drag: "Shell IDList Array" blocks checked against their size, the item lists
// of a data object (the shell's own, one offering only file names, one offering nothing), and
// what each kind of object yields for its shortcut.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ShellFixtures.h"
#include "TestSupport.h"
#include "shell/DroppedObjects.h"
#include "shell/Paths.h"

namespace {

::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// Turns a file path or a "::{...}" name into an absolute item list. The result is empty if the
// shell does not know the name, so callers assert on it or skip the test.
UniqueItemIdList ItemOf(const std::wstring& parsingName) {
    UniqueItemIdList item;
    if (FAILED(::SHParseDisplayName(parsingName.c_str(), nullptr, item.Put(), 0, nullptr))) item.Reset();
    return item;
}

// A copy of the whole list: ILGetSize counts the two zero bytes that end it as well.
std::vector<unsigned char> Bytes(PCUIDLIST_RELATIVE list) {
    const auto* begin = reinterpret_cast<const unsigned char*>(list);
    return std::vector<unsigned char>(begin, begin + ::ILGetSize(list));
}

// Copied bytewise, since the block is a plain byte array. The four bytes at this position must
// exist already; the block is not made longer.
void PutUint(std::vector<unsigned char>& block, size_t at, UINT value) { std::memcpy(&block[at], &value, sizeof(value)); }

// count, count + 1 offsets, the parent's list, the children's lists.
std::vector<unsigned char> IdListArray(const std::vector<unsigned char>& parent,
                                       const std::vector<std::vector<unsigned char>>& children) {
    // Room for the count, the parent's offset and one offset for each child. With two children
    // that is 4 x 4 = 16 bytes, so the parent's list starts at 16.
    std::vector<unsigned char> block((children.size() + 2) * sizeof(UINT));
    PutUint(block, 0, static_cast<UINT>(children.size()));
    auto append = [&](size_t slot, const std::vector<unsigned char>& list) {
        // The offset is noted before the list is added, when the block's size is just the place
        // where the list will begin. Slot 0, the parent, has its offset at byte 4, the children at
        // 8, 12 and so on.
        PutUint(block, (slot + 1) * sizeof(UINT), static_cast<UINT>(block.size()));
        block.insert(block.end(), list.begin(), list.end());
    };
    append(0, parent);
    for (size_t i = 0; i < children.size(); ++i) append(i + 1, children[i]);
    return block;
}

// Reads back what append stored: slot 0 is the parent, slot 1 the first child.
UINT OffsetAt(const std::vector<unsigned char>& block, size_t slot) {
    UINT offset = 0;
    std::memcpy(&offset, &block[(slot + 1) * sizeof(UINT)], sizeof(offset));
    return offset;
}

// A data object that offers one block of global memory in one format, or nothing.
class OneFormatData : public IDataObject {
public:
    // A format of 0 makes an object that offers nothing.
    OneFormatData(CLIPFORMAT format, std::vector<unsigned char> block) : format_(format), block_(std::move(block)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // The count is fixed and nothing is deleted here: the object ends with the scope that declared
    // it, and the code under test must not keep a pointer beyond that.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        // Each request gets memory of its own. Movable memory has to be locked before it can be
        // written.
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, block_.size());
        if (!memory) return E_OUTOFMEMORY;
        std::memcpy(::GlobalLock(memory), block_.data(), block_.size());
        ::GlobalUnlock(memory);
        *medium = STGMEDIUM{};
        // The medium was cleared first, so pUnkForRelease is null and whoever receives the memory
        // has to free it.
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // Counts the blocks really handed over, not the questions, so a test can tell data refused
        // for its content from data not asked for.
        ++handedOut;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        // tymed is a set of flags, so a request that names global memory among other media is
        // accepted. Aspect and index are not looked at.
        return format && format_ != 0 && format->cfFormat == format_ && (format->tymed & TYMED_HGLOBAL) ? S_OK
                                                                                                       : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        // The caller may look at this pointer even after a failure, so it is not left undefined.
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    int handedOut = 0;

private:
    CLIPFORMAT format_;
    std::vector<unsigned char> block_;
};

// DROPFILES with wide paths, each ended by a zero, the list by another.
std::vector<unsigned char> DropFiles(const std::vector<std::wstring>& paths) {
    DROPFILES header{};
    // The offset of the names within the block; they follow the header directly.
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::vector<unsigned char> block(sizeof(header));
    std::memcpy(block.data(), &header, sizeof(header));
    std::wstring list;
    // Two paths a and b become a, 0, b, 0, and the zero added after the loop ends the list.
    for (const std::wstring& path : paths) list += path + L'\0';
    list += L'\0';
    const auto* text = reinterpret_cast<const unsigned char*>(list.c_str());
    // The length comes from the string's size and not from a search for a zero, which would stop
    // after the first path. Each character takes the size of a wchar_t.
    block.insert(block.end(), text, text + list.size() * sizeof(wchar_t));
    return block;
}

// Registering a name again gives the same number, so this agrees with the format that other code
// gets for it.
CLIPFORMAT IdListFormat() { return static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(CFSTR_SHELLIDLIST)); }

// Compares item lists and not text, so a different spelling of the path does not matter. A null
// item or a path that does not parse counts as different.
bool SameItem(PCIDLIST_ABSOLUTE a, const std::wstring& path) {
    const UniqueItemIdList expected = ItemOf(path);
    return a && expected && ::ILIsEqual(a, expected.Get());
}

class DroppedFiles : public ::testing::Test {
protected:
    // Made with the fixture, and so anew for each test.
    TempFolder files_{L"lumidock-dropped"};
};

}  // namespace

TEST_F(DroppedFiles, ParseIdListArrayChecksEveryOffset) {
    const std::wstring first = files_.MakeFile(L"first.txt"), second = files_.MakeFile(L"second.txt");
    const UniqueItemIdList folder = ItemOf(files_.Root()), firstItem = ItemOf(first), secondItem = ItemOf(second);
    ASSERT_TRUE(folder && firstItem && secondItem);
    const std::vector<unsigned char> parent = Bytes(folder.Get());
    // ILFindLastID points into the file's absolute list, so only the last part, relative to the
    // folder, is copied.
    const std::vector<unsigned char> child1 = Bytes(::ILFindLastID(firstItem.Get()));
    const std::vector<unsigned char> child2 = Bytes(::ILFindLastID(secondItem.Get()));
    const std::vector<unsigned char> valid = IdListArray(parent, {child1, child2});

    // In the valid block the count is at byte 0, the parent's offset at 4 and the children's at 8
    // and 12. The broken blocks made from it have one thing changed, so each stands for one check
    // of the parser.
    const struct Case {
        const char* what;
        std::vector<unsigned char> block;
        size_t children;  // 0: refused
    } cases[] = {
        {"two children", valid, 2},
        {"one child", IdListArray(parent, {child1}), 1},
        {"desktop as parent (empty list)", IdListArray({0, 0}, {child1}), 1},
        {"shorter than a count", {1, 0, 0}, 0},
        {"no children", [&] { auto b = valid; PutUint(b, 0, 0); return b; }(), 0},
        {"huge count", [&] { auto b = valid; PutUint(b, 0, 0xFFFFFFFFu); return b; }(), 0},
        {"count beyond the table", [&] { auto b = valid; PutUint(b, 0, 100); return b; }(), 0},
        {"offset at the end", [&] { auto b = valid; PutUint(b, 8, static_cast<UINT>(b.size())); return b; }(), 0},
        {"offset far past the end", [&] { auto b = valid; PutUint(b, 4, 0x7FFFFFF0u); return b; }(), 0},
        {"last list without its terminator", [&] { auto b = valid; b.resize(b.size() - 1); return b; }(), 0},
        {"cb past the end",
         [&] {
             auto b = valid;
             // A size that leads from the second child far beyond the end of the block, though its
             // offset is good: the parser has to walk the list and not just look at where it
             // starts.
             const USHORT cb = 0xFFF0;
             std::memcpy(&b[OffsetAt(b, 2)], &cb, sizeof(cb));
             return b;
         }(),
         0},
        {"cb of one",
         [&] {
             auto b = valid;
             // cb counts its own two bytes, so a size of 1 cannot be right, and following it would
             // read the next size from the middle of this one.
             const USHORT cb = 1;
             std::memcpy(&b[OffsetAt(b, 1)], &cb, sizeof(cb));
             return b;
         }(),
         0},
        {"offset into the last byte", [&] { auto b = valid; PutUint(b, 12, static_cast<UINT>(b.size() - 1)); return b; }(),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdListArrayView view;
        // The view's own address, which cannot be a place in the block. It is compared and not
        // read through; together with three null children it shows whether a refused block has
        // touched the result.
        const auto sentinel = reinterpret_cast<PCUIDLIST_ABSOLUTE>(&view);
        view.parent = sentinel;
        view.children.assign(3, nullptr);
        // A copy in memory of exactly the block's size, so reading past it is noticed by tools.
        std::vector<unsigned char> exact(c.block);
        const bool parsed = ParseIdListArray(exact.data(), exact.size(), view);
        EXPECT_EQ(parsed, c.children > 0);
        if (!parsed) {
            // A refusal leaves the view exactly as it was. Three children is a number that no
            // valid case has.
            EXPECT_EQ(view.parent, sentinel);
            EXPECT_EQ(view.children.size(), 3u);
            continue;
        }
        // On success the old entries are replaced and not added to: two children give 2, not 3 +
        // 2.
        ASSERT_EQ(view.children.size(), c.children);
        const auto* begin = exact.data();
        const auto* end = exact.data() + exact.size();
        // The view points into the block and copies nothing, so the block must outlive it.
        const auto* parentAt = reinterpret_cast<const unsigned char*>(view.parent);
        EXPECT_TRUE(parentAt >= begin && parentAt < end);
        for (PCUIDLIST_RELATIVE child : view.children) {
            const auto* at = reinterpret_cast<const unsigned char*>(child);
            EXPECT_TRUE(at >= begin && at < end);
        }
    }
    // The children of the valid block name the files again.
    IdListArrayView view;
    std::vector<unsigned char> copy(valid);
    ASSERT_TRUE(ParseIdListArray(copy.data(), copy.size(), view));
    // ILCombine allocates a new absolute list, which the wrapper then owns. Index 1 is the second
    // file.
    const UniqueItemIdList combined(::ILCombine(view.parent, view.children[1]));
    EXPECT_TRUE(SameItem(combined.Get(), second));
    // A null block is refused even when a size is given with it.
    EXPECT_FALSE(ParseIdListArray(nullptr, 100, view));
}

TEST_F(DroppedFiles, ItemsOfTheShellsDataObject) {
    const std::vector<std::wstring> paths = {files_.MakeFile(L"one.txt"), files_.MakeFile(L"two.txt")};
    // Kept to the end of the test, because the child pointers made below point into these lists.
    std::vector<UniqueItemIdList> absolute;
    for (const std::wstring& path : paths) absolute.push_back(ItemOf(path));
    ASSERT_TRUE(absolute[0] && absolute[1]);
    ComPtr<IShellFolder> folder;
    PCUITEMID_CHILD child = nullptr;
    // Both files lie in the same folder, so the folder found for the first can also make a data
    // object with the second.
    ASSERT_HRESULT_SUCCEEDED(::SHBindToParent(absolute[0].Get(), IID_IShellFolder, folder.ReceiveVoid(), &child));

    const struct Case {
        const char* what;
        UINT offered;
        bool firstOnly;
        size_t expected;
    } cases[] = {
        {"one item", 1, false, 1},
        {"two items", 2, false, 2},
        {"two items, first only", 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The data object wants children relative to the folder: the last part of each absolute
        // list.
        PCUITEMID_CHILD children[2] = {::ILFindLastID(absolute[0].Get()), ::ILFindLastID(absolute[1].Get())};
        ComPtr<IDataObject> data;
        ASSERT_HRESULT_SUCCEEDED(folder->GetUIObjectOf(nullptr, c.offered, children, IID_IDataObject, nullptr,
                                                       data.ReceiveVoid()));
        // What comes back is absolute again, parent and child joined, and in the order in which
        // the files were offered.
        const std::vector<UniqueItemIdList> items = DraggedItems(data.Get(), c.firstOnly);
        // An assertion, because the loop uses the same index for the expected paths.
        ASSERT_EQ(items.size(), c.expected);
        for (size_t i = 0; i < items.size(); ++i) EXPECT_TRUE(SameItem(items[i].Get(), paths[i])) << i;
    }
}

TEST_F(DroppedFiles, ItemsFromFileNamesOnly) {
    const std::wstring plain = files_.MakeFile(L"plain.txt");
    // Written with escapes, so the encoding of the source does not matter. The name comes through
    // only if it stays in wide characters all the way.
    const std::wstring foreign = files_.MakeFile(L"\x00FC\x00F1\x00EF-\x0444\x0430\x0439\x043B.txt");
    // Only the path is formed; no such file is made.
    const std::wstring missing = files_.At(L"missing.txt");

    // A path that gives no item is passed over and the ones after it still count. In the last case
    // the name has more than 300 characters, over the 260 of MAX_PATH, and the short path after it
    // is still found.
    const struct Case {
        const char* what;
        std::vector<std::wstring> paths;
        bool firstOnly;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"two paths, one not ASCII", {plain, foreign}, false, {plain, foreign}},
        {"first only", {plain, foreign}, true, {plain}},
        {"a missing path is skipped", {missing, foreign}, false, {foreign}},
        {"a long path", {files_.Root() + L"\\" + std::wstring(300, L'x') + L".txt", plain}, false, {plain}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The shell's own format is not offered, so the items have to come from the file names.
        OneFormatData data(CF_HDROP, DropFiles(c.paths));
        const std::vector<UniqueItemIdList> items = DraggedItems(&data, c.firstOnly);
        ASSERT_EQ(items.size(), c.expected.size());
        for (size_t i = 0; i < items.size(); ++i) EXPECT_TRUE(SameItem(items[i].Get(), c.expected[i])) << i;
    }
}

TEST_F(DroppedFiles, NothingUsableOffered) {
    std::vector<unsigned char> dropOutside = DropFiles({files_.MakeFile(L"a.txt")});
    DROPFILES header{};
    std::memcpy(&header, dropOutside.data(), sizeof(header));
    // The names are said to start far behind the end of the block; everything else in it stays
    // valid.
    header.pFiles = 0x7FFFFFF0u;
    std::memcpy(dropOutside.data(), &header, sizeof(header));
    // The file itself was made above and would be found, so an empty result means that the block
    // was refused, not that the file is missing.
    std::vector<unsigned char> unterminated = DropFiles({files_.At(L"a.txt")});
    // Cuts off the zero of the path and the zero of the list, and the text then runs to the very
    // end of the block.
    unterminated.resize(unterminated.size() - 2 * sizeof(wchar_t));

    // The malformed array claims two children, which needs 16 bytes for count and offsets, but has
    // 8; its one offset, 12, is past the end as well.
    const struct Case {
        const char* what;
        CLIPFORMAT format;
        std::vector<unsigned char> block;
    } cases[] = {
        {"no format", 0, {}},
        {"malformed id list array", IdListFormat(), {2, 0, 0, 0, 12, 0, 0, 0}},
        {"file list outside the block", CF_HDROP, dropOutside},
        {"file list without its end", CF_HDROP, unterminated},
        {"too short for a file list", CF_HDROP, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneFormatData data(c.format, c.block);
        EXPECT_TRUE(DraggedItems(&data, false).empty());
        // A block was fetched once and then refused for what is in it. Without a format there was
        // nothing to fetch.
        EXPECT_EQ(data.handedOut, c.format ? 1 : 0);
    }
    EXPECT_TRUE(DraggedItems(nullptr, false).empty());
}

TEST_F(DroppedFiles, DescribeFilesFoldersAndInternetShortcuts) {
    const std::wstring program = files_.MakeFile(L"app.exe");
    const std::wstring folder = files_.MakeFolder(L"Some Folder");
    const std::wstring url = files_.MakeFile(L"site.url", "[InternetShortcut]\r\nURL=http://example.com/\r\n");

    const struct Case {
        const char* what;
        // The working folder is the one that holds the item, for a folder too; an internet
        // shortcut has none.
        std::wstring item, iconpath, workingDir;
    } cases[] = {
        {"program", program, program, files_.Root()},
        {"folder", folder, folder, files_.Root()},
        {"internet shortcut", url, url, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UniqueItemIdList item = ItemOf(c.item);
        ASSERT_TRUE(item);
        // The expected title is asked of the shell, because whether it shows the extension depends
        // on the user's settings.
        SHFILEINFOW info{};
        ASSERT_NE(::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item.Get()), 0, &info, sizeof(info),
                                   SHGFI_PIDL | SHGFI_DISPLAYNAME),
                  0u);
        const DroppedObject object = DescribeDroppedItem(item.Get());
        EXPECT_EQ(object.title, info.szDisplayName);
        EXPECT_TRUE(SameText(object.path, c.item)) << testing::PrintToString(object.path);
        EXPECT_TRUE(SameText(object.iconpath, c.iconpath)) << testing::PrintToString(object.iconpath);
        EXPECT_TRUE(SameText(object.workingDir, c.workingDir)) << testing::PrintToString(object.workingDir);
        // An object with a file path leaves both commands empty, and -1 stands for no particular
        // icon in the icon file.
        EXPECT_EQ(object.command, L"");
        EXPECT_EQ(object.command2, L"");
        EXPECT_EQ(object.iconindex, -1);
    }
}

TEST_F(DroppedFiles, DescribeShortcutFile) {
    const std::wstring program = files_.MakeFile(L"tool.exe");
    const std::wstring work = files_.MakeFolder(L"work");
    // Only the path; MakeLink writes the shortcut file.
    const std::wstring lnk = files_.At(L"Tool.lnk");
    LinkFields fields;
    fields.target = program;
    fields.arguments = L"--flag x";
    fields.workingDir = work;
    // Stored with the variable in it, to see that the description has it expanded.
    fields.iconLocation = L"%SystemRoot%\\system32\\shell32.dll";
    fields.iconIndex = 12;
    ASSERT_TRUE(MakeLink(lnk, fields));
    const UniqueItemIdList item = ItemOf(lnk);
    ASSERT_TRUE(item);

    const DroppedObject object = DescribeDroppedItem(item.Get());
    EXPECT_EQ(object.title, L"Tool");
    // The path is the program the shortcut points to and not the shortcut file, whose name
    // survives only as the title. The arguments go to command2.
    EXPECT_TRUE(SameText(object.path, program)) << testing::PrintToString(object.path);
    EXPECT_EQ(object.command2, L"--flag x");
    EXPECT_EQ(object.command, L"");
    EXPECT_TRUE(SameText(object.workingDir, work)) << testing::PrintToString(object.workingDir);
    EXPECT_TRUE(SameText(object.iconpath, ExpandKnownVariable(L"%SystemRoot%\\system32\\shell32.dll")))
        << testing::PrintToString(object.iconpath);
    // Taken as it stands in the shortcut; it is not the -1 of objects without an index.
    EXPECT_EQ(object.iconindex, 12);
}

// A library file outside the namespace takes its icon from the known folder of its name.
TEST_F(DroppedFiles, DescribeLibraryFile) {
    const std::wstring library = files_.MakeFile(L"LumidockDocs.library-ms", "<libraryDescription/>");
    // The key has the file's full name, with its extension, since the icon is looked up under that
    // name.
    const ScopedRegistryKey known(
        HKEY_LOCAL_MACHINE,
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FolderDescriptions\\LumidockDocs.library-ms");
    known.SetText(L"Icon", L"%SystemRoot%\\system32\\imageres.dll,-1002");
    const UniqueItemIdList item = ItemOf(library);
    ASSERT_TRUE(item);

    const DroppedObject object = DescribeDroppedItem(item.Get());
    EXPECT_FALSE(object.title.empty());
    // Here the path only repeats the title, and the file itself is the command, the other way
    // round from a plain file.
    EXPECT_EQ(object.path, object.title);
    EXPECT_TRUE(SameText(object.command, library)) << testing::PrintToString(object.command);
    EXPECT_EQ(object.iconpath, ExpandKnownVariable(L"%SystemRoot%\\system32\\imageres.dll"));
    // "imageres.dll,-1002" is split at the comma: the first part is the icon file, and the number
    // loses its minus sign.
    EXPECT_EQ(object.iconindex, 1002);
}

TEST(DescribeDroppedItem, RecycleBin) {
    const UniqueItemIdList item = ItemOf(std::wstring(L"::") + kRecycleBinClsid);
    ASSERT_TRUE(item);
    const DroppedObject object = DescribeDroppedItem(item.Get());
    // Wine writes the identifier in small letters.
    const std::wstring parsing = std::wstring(L"::") + kRecycleBinClsid;
    // Only the beginning is compared, so that anything the shell puts after the identifier does no
    // harm.
    EXPECT_TRUE(SameText(object.command.substr(0, parsing.size()), parsing)) << testing::PrintToString(object.command);
    EXPECT_FALSE(object.title.empty());
    EXPECT_EQ(object.path, object.title);
    // The icon path must name a file that exists, so neither a variable nor an index may be left
    // in it.
    EXPECT_NE(::GetFileAttributesW(object.iconpath.c_str()), INVALID_FILE_ATTRIBUTES)
        << testing::PrintToString(object.iconpath);
    EXPECT_GT(object.iconindex, 0);
    EXPECT_EQ(object.workingDir, L"");
}

// A class identifier of the test's own, parsed as the desktop's child "::{...}".
TEST(DescribeDroppedItem, RegisteredClass) {
    const std::wstring clsid = NewClsid();
    const ScopedRegistryKey cls(HKEY_LOCAL_MACHINE, L"Software\\Classes\\CLSID\\" + clsid);
    cls.SetText(nullptr, L"Lumidock Test Object");
    // This value is expected back as command2.
    cls.SetText(L"System.ApplicationName", L"Lumidock.TestApplication");
    const ScopedRegistryKey icon(HKEY_LOCAL_MACHINE, cls.Path() + L"\\DefaultIcon");
    icon.SetText(nullptr, L"%SystemRoot%\\system32\\shell32.dll,-27");

    const UniqueItemIdList item = ItemOf(L"::" + clsid);
    // Whether a bare class identifier parses is up to the shell, so the test is skipped and not
    // failed.
    if (!item) GTEST_SKIP() << "the shell does not parse a class identifier it has no folder for";
    const DroppedObject object = DescribeDroppedItem(item.Get());
    EXPECT_TRUE(SameText(object.command, L"::" + clsid)) << testing::PrintToString(object.command);
    EXPECT_EQ(object.path, object.title);
    EXPECT_EQ(object.command2, L"Lumidock.TestApplication");
    // The value of DefaultIcon is taken apart like a library's icon: variable expanded, and -27
    // becomes 27.
    EXPECT_EQ(object.iconpath, ExpandKnownVariable(L"%SystemRoot%\\system32\\shell32.dll"));
    EXPECT_EQ(object.iconindex, 27);
}

// A game has no class of its own: its program, from the games key, is path and icon.
TEST(DescribeDroppedItem, Game) {
    const std::wstring id = NewClsid();
    // The identifier is entered under the games key and not as a class, so the description has to
    // find it there.
    const ScopedRegistryKey game(HKEY_LOCAL_MACHINE, std::wstring(kGamesKeyPath) + L"\\" + id);
    game.SetText(L"Title", L"Lumidock Dropped Game");
    game.SetText(L"ConfigGDFBinaryPath", L"C:\\Games\\Dropped\\dropped.exe");

    const UniqueItemIdList item = ItemOf(L"::" + id);
    if (!item) GTEST_SKIP() << "the shell does not parse a class identifier it has no folder for";
    const DroppedObject object = DescribeDroppedItem(item.Get());
    // The command keeps the shell's name for the object. The path is the program and not the
    // title, unlike for the other objects that are named by an identifier.
    EXPECT_TRUE(SameText(object.command, L"::" + id)) << testing::PrintToString(object.command);
    EXPECT_EQ(object.path, L"C:\\Games\\Dropped\\dropped.exe");
    EXPECT_EQ(object.iconpath, L"C:\\Games\\Dropped\\dropped.exe");
}

TEST(DescribeDroppedItem, ControlPanelCategoryPage) {
    const UniqueItemIdList item = ItemOf(L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\5");
    if (!item) GTEST_SKIP() << "the shell has no control-panel category pages here";
    const DroppedObject object = DescribeDroppedItem(item.Get());
    // The texts depend on the system, so the test asks only that there is a command and an icon.
    EXPECT_FALSE(object.command.empty());
    EXPECT_FALSE(object.iconpath.empty());
}

TEST(DescribeDroppedItem, NoItem) {
    // No item gives an object with empty texts and the icon index -1, so callers need no check for
    // null of their own.
    const DroppedObject object = DescribeDroppedItem(nullptr);
    EXPECT_EQ(object.title, L"");
    EXPECT_EQ(object.path, L"");
    EXPECT_EQ(object.iconindex, -1);
}

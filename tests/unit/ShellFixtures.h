/*
 * Gives tests real system state to work on and takes the registry keys and folders away again. The
 * two guard classes create in the constructor and delete in the destructor; they cannot be copied,
 * so no second object deletes the same thing. Most failures are reported with EXPECT, which lets
 * the test run on, so later steps may meet a key or file that was not made. MakeLink reports only
 * through its result, and its shortcut is cleaned up only if it was written inside a TempFolder.
 */
#pragma once
// What the shell-object tests make for themselves: a folder of files, registry keys that are
// removed again, shortcut files written with IShellLinkW, and the names of class identifiers.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "shell/Paths.h"
#include "win/ComPtr.h"
#include "win/UniqueHandle.h"

// A key created for one test in the native view and deleted with all it holds at the end.
class ScopedRegistryKey {
public:
    // An existing key is opened and counts as created, so the destructor would delete it with its
    // contents: pass a path that belongs to the test alone. Missing parent keys are made too, but
    // only the last key of the path is deleted.
    ScopedRegistryKey(HKEY root, std::wstring path) : root_(root), path_(std::move(path)) {
        created_ = ::RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr,
                                     key_.Put(), nullptr) == ERROR_SUCCESS;
        EXPECT_TRUE(created_) << "cannot create the test key";
    }
    ~ScopedRegistryKey() {
        if (!created_) return;
        ::RegDeleteTreeW(key_.Get(), nullptr);
        // The tree call empties the key but leaves the key itself. The handle is closed before the
        // key is deleted, because Windows keeps a deleted key until its last handle is closed.
        key_.Reset();
        ::RegDeleteKeyExW(root_, path_.c_str(), KEY_WOW64_64KEY, 0);
    }
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

    void SetText(const wchar_t* name, const std::wstring& value) const {
        // The size is in bytes and includes the terminating null: "abc" is stored as 8 bytes.
        EXPECT_EQ(::RegSetValueExW(key_.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void SetBinary(const wchar_t* name, size_t bytes) const {
        const std::vector<BYTE> data(bytes, 0x5A);
        EXPECT_EQ(::RegSetValueExW(key_.Get(), name, 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    const std::wstring& Path() const { return path_; }

private:
    HKEY root_;
    std::wstring path_;
    UniqueHKey key_;
    bool created_ = false;
};

inline std::wstring NewClsid() {
    GUID guid{};
    EXPECT_EQ(::CoCreateGuid(&guid), S_OK);
    // The text form with braces has 38 characters plus the null, so 40 is enough.
    wchar_t text[40] = {};
    ::StringFromGUID2(guid, text, 40);
    return text;
}

// A folder under the temp folder for one test, deleted with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const wchar_t* name) {
        wchar_t temp[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH + 1, temp);
        std::wstring base = temp;
        while (!base.empty() && base.back() == L'\\') base.pop_back();
        // The long form: the shell reports long names, and the test compares with them.
        wchar_t longBase[MAX_PATH + 1] = {};
        if (::GetLongPathNameW(base.c_str(), longBase, MAX_PATH + 1) > 0) base = longBase;
        // The process id keeps test programs running at once apart. Within one process each live
        // TempFolder needs its own name, since a second one of the same name would empty the
        // first.
        root_ = base + L"\\" + name + L"-" + std::to_wstring(::GetCurrentProcessId());
        DeleteFolderTree(root_);
        EXPECT_TRUE(CreateFolderTree(root_));
    }
    ~TempFolder() { DeleteFolderTree(root_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Root() const { return root_; }
    std::wstring At(const std::wstring& relative) const { return root_ + L"\\" + relative; }

    std::wstring MakeFile(const std::wstring& relative, const std::string& content = "lumidock") const {
        const std::wstring path = At(relative);
        // An existing file is emptied first. CreateFileW makes no folders, so the parent of
        // `relative` must exist already.
        UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        EXPECT_TRUE(file) << "cannot create a test file";
        DWORD written = 0;
        if (file) ::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        return path;
    }
    std::wstring MakeFolder(const std::wstring& relative) const {
        const std::wstring path = At(relative);
        EXPECT_TRUE(CreateFolderTree(path));
        return path;
    }

private:
    std::wstring root_;
};

struct LinkFields {
    std::wstring target, arguments, workingDir, iconLocation;
    int iconIndex = 0;
    // Borrowed: the caller frees it, after MakeLink has returned. When set, `target` is ignored.
    PCIDLIST_ABSOLUTE idList = nullptr;  // instead of a file target
};

// Writes a .lnk with IShellLinkW; true when it was saved.
inline bool MakeLink(const std::wstring& lnkPath, const LinkFields& fields) {
    // COM must already be initialised on the calling thread, otherwise creating the link object
    // fails and the result is false.
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.ReceiveVoid())))
        return false;
    if (fields.idList)
        link->SetIDList(fields.idList);
    else
        link->SetPath(fields.target.c_str());
    if (!fields.arguments.empty()) link->SetArguments(fields.arguments.c_str());
    if (!fields.workingDir.empty()) link->SetWorkingDirectory(fields.workingDir.c_str());
    // The index goes in only together with a location; alone it is ignored.
    if (!fields.iconLocation.empty()) link->SetIconLocation(fields.iconLocation.c_str(), fields.iconIndex);
    ComPtr<IPersistFile> file;
    return SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid())) &&
           SUCCEEDED(file->Save(lnkPath.c_str(), TRUE));
}

// Compares without regard to case and without locale rules. A failed comparison returns 0, which
// counts as different.
inline bool SameText(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

constexpr const wchar_t* kRecycleBinClsid = L"{645FF040-5081-101B-9F08-00AA002F954E}";
constexpr const wchar_t* kGamesKeyPath = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\GameUX\\Games";

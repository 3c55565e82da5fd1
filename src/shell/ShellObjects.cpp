/*
 * Reads what the shell, the registry and Windows Installer know about an object and turns it into
 * the target, icon, arguments and title of a shortcut. The registry lookups share a few helpers
 * that open a key in a chosen view and read values into fixed buffers, and their icon texts pass
 * through SplitIconLocation. Link files are tried as advertised shortcuts first, then as plain
 * ones, and a plain link without a target falls back to the registered games. Results come back
 * through reference parameters, many of which stay untouched on failure, so callers should set
 * them beforehand.
 */
#include "shell/ShellObjects.h"

#include <windows.h>
#include <msi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Paths.h"
#include "win/ComPtr.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

// Every text handed back fits the 260-character buffers the shortcut is made from.
constexpr size_t kTextChars = 259;
constexpr DWORD kValueNameChars = 1024;
constexpr DWORD kValueDataBytes = 1024;
constexpr DWORD kGameKeyNameChars = 260;
constexpr DWORD kLinkTextChars = 260;
// Longer than any path: arguments may be.
constexpr DWORD kLinkArgumentChars = 1024;

constexpr wchar_t kGamesKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\GameUX\\Games";
constexpr wchar_t kFolderDescriptionsKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FolderDescriptions";

// Cuts to 259 characters, which leaves room for the terminator in a 260-character buffer.
std::wstring Cut(std::wstring text) {
    if (text.size() > kTextChars) text.resize(kTextChars);
    return text;
}

// A 64-bit program sees the same registry either way; a 32-bit one on 64-bit Windows must ask
// for the native view, where installers of 64-bit software register.
UniqueHKey OpenKey64(HKEY root, const std::wstring& path) {
    REGSAM access = KEY_READ;
    // The flag is added by the system's bitness, not the program's; a 64-bit program already has
    // this view, so it changes nothing there.
    if (Is64BitWindows()) access |= KEY_WOW64_64KEY;
    UniqueHKey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, access, key.Put()) != ERROR_SUCCESS) key.Release();
    return key;
}

// Leaves the choice of view to the system, so a 32-bit program on 64-bit Windows may see other
// keys here than through OpenKey64.
UniqueHKey OpenKeyDefaultView(HKEY root, const std::wstring& path) {
    UniqueHKey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) key.Release();
    return key;
}

// Registry data as text: string types up to their first terminator, anything else empty.
std::wstring DataText(DWORD type, const BYTE* data, DWORD bytes) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    // Registry strings need not end in a terminator, so the length comes from the byte count. The
    // division drops an odd last byte: 7 bytes give 3 characters.
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(wchar_t));
    const size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

struct RegistryValue {
    // Starts as the end-of-list status, so a value that was never read does not pass for a
    // success.
    LSTATUS status = ERROR_NO_MORE_ITEMS;
    std::wstring name;
    std::wstring text;
};

// The value at index with a bounded name and data; on ERROR_MORE_DATA the name is still
// given when it fitted.
RegistryValue EnumValue(HKEY key, DWORD index) {
    wchar_t name[kValueNameChars + 1] = {};
    BYTE data[kValueDataBytes] = {};
    // RegEnumValueW overwrites both sizes, so they are set afresh for each call. The name size
    // counts the terminator going in.
    DWORD nameChars = kValueNameChars + 1;
    DWORD dataBytes = kValueDataBytes;
    DWORD type = REG_NONE;
    RegistryValue value;
    value.status = ::RegEnumValueW(key, index, name, &nameChars, nullptr, &type, data, &dataBytes);
    if (value.status == ERROR_SUCCESS || value.status == ERROR_MORE_DATA)
        value.name.assign(name, wcsnlen(name, kValueNameChars));
    if (value.status == ERROR_SUCCESS) value.text = DataText(type, data, dataBytes > kValueDataBytes ? 0 : dataBytes);
    return value;
}

// False leaves text untouched. A value that is not a string still returns true, with empty text,
// and one over 1024 bytes counts as a failure.
bool QueryValueText(HKEY key, const wchar_t* name, std::wstring& text) {
    BYTE data[kValueDataBytes] = {};
    DWORD dataBytes = kValueDataBytes;
    DWORD type = REG_NONE;
    if (::RegQueryValueExW(key, name, nullptr, &type, data, &dataBytes) != ERROR_SUCCESS || dataBytes > kValueDataBytes)
        return false;
    text = DataText(type, data, dataBytes);
    return true;
}

// The name of the subkey at index; false at the end or on an error other than a too long name
// (which skipped is reported as an empty name).
bool EnumSubkey(HKEY key, DWORD index, DWORD maxChars, std::wstring& name) {
    std::wstring buffer(maxChars + 1, L'\0');
    DWORD chars = maxChars + 1;
    const LSTATUS status = ::RegEnumKeyExW(key, index, buffer.data(), &chars, nullptr, nullptr, nullptr, nullptr);
    // Returning true with an empty name keeps the caller's loop going past this subkey; false
    // would end the search early. Callers must therefore skip empty names.
    if (status == ERROR_MORE_DATA) {
        name.clear();
        return true;
    }
    if (status != ERROR_SUCCESS) return false;
    buffer.resize(wcsnlen(buffer.c_str(), chars));
    name = std::move(buffer);
    return true;
}

struct GameEntry {
    std::wstring title, binaryPath;
};

// "Title" and "ConfigGDFBinaryPath" of one game; the age ratings are usually larger than the
// buffer and would otherwise end the reading before the program's path.
GameEntry ReadGame(HKEY games, const std::wstring& subkey) {
    // Either field stays empty when its value is absent, and both do when the key cannot be
    // opened.
    GameEntry game;
    UniqueHKey key;
    REGSAM access = KEY_READ;
    if (Is64BitWindows()) access |= KEY_WOW64_64KEY;
    if (::RegOpenKeyExW(games, subkey.c_str(), 0, access, key.Put()) != ERROR_SUCCESS) return game;
    // Registry values come in no guaranteed order, so the loop compares names and runs to the end.
    for (DWORD index = 0;; ++index) {
        const RegistryValue value = EnumValue(key.Get(), index);
        if (value.status != ERROR_SUCCESS) {
            // Only this oversized value is skipped. Any other status ends the loop, and what was
            // read up to then is returned.
            if (value.status == ERROR_MORE_DATA && EqualsIgnoringCaseOrdinal(value.name, L"RatingsInfo")) continue;
            break;
        }
        if (EqualsIgnoringCaseOrdinal(value.name, L"Title"))
            game.title = value.text;
        else if (EqualsIgnoringCaseOrdinal(value.name, L"ConfigGDFBinaryPath"))
            game.binaryPath = value.text;
    }
    return game;
}

// wcstok over a copy: the tokens of text between any of the separators.
std::vector<std::wstring> Tokens(const std::wstring& text, const wchar_t* separators) {
    std::vector<std::wstring> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(separators, at);
        if (start == std::wstring::npos) break;
        const size_t end = text.find_first_of(separators, start);
        tokens.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        at = end + 1;
    }
    return tokens;
}

// _wtoi without its undefined overflow: leading digits, clamped to int.
int ToInt(const std::wstring& text) {
    // Read in a wider type so that the limits can be tested before narrowing: "3000000000" becomes
    // 2147483647. Text without leading digits gives 0.
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// COM for the length of one shortcut read; a thread already in another apartment keeps it.
class ComScope {
public:
    // S_FALSE, for a thread where COM is already running in this mode, also counts as success and
    // needs its own CoUninitialize. A different apartment mode makes the call fail, and then
    // nothing may be undone.
    ComScope() : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (initialised_) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

// Returns null when the object cannot be created or the file cannot be loaded. The calling thread
// needs COM running, so callers hold a ComScope that outlives the returned pointer.
ComPtr<IShellLinkW> LoadLink(const std::wstring& lnkPath) {
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.ReceiveVoid())))
        return {};
    // A second interface of the same object: loading through it fills the link that is returned.
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid())) ||
        FAILED(file->Load(lnkPath.c_str(), STGM_READ)))
        return {};
    return link;
}

std::wstring LinkWorkingDirectory(IShellLinkW* link) {
    wchar_t folder[kLinkTextChars] = {};
    if (FAILED(link->GetWorkingDirectory(folder, kLinkTextChars))) return {};
    return Cut(std::wstring(folder, wcsnlen(folder, kLinkTextChars)));
}

// An icon location as stored in the link: variables expanded, or the long form of the path
// with forward slashes turned round.
std::wstring NormaliseIconLocation(const std::wstring& location) {
    // A leading variable is expanded and returned at once, without the long-path step.
    if (!location.empty() && location[0] == L'%') return ExpandKnownVariable(location);
    std::wstring result = location;
    // The first call gives the size including the terminator, the second the length without it, so
    // success means written is below needed. For a path that does not exist the call gives 0 and
    // the location stays as stored.
    const DWORD needed = ::GetLongPathNameW(location.c_str(), nullptr, 0);
    if (needed > 0) {
        std::wstring longPath(needed, L'\0');
        const DWORD written = ::GetLongPathNameW(location.c_str(), longPath.data(), needed);
        if (written > 0 && written < needed) {
            longPath.resize(written);
            result = std::move(longPath);
        }
    }
    // The third character decides for the whole text: "C:/Apps/a.ico" becomes "C:\Apps\a.ico",
    // while "C:\Apps/a.ico" stays as it is.
    if (result.size() > 2 && result[2] == L'/')
        for (wchar_t& c : result)
            if (c == L'/') c = L'\\';
    return result;
}

// Windows Installer's view of an advertised shortcut: the component's installed path. msi.dll
// (and the dozen libraries it pulls in) is loaded only here, for the rare shortcut that needs
// it, rather than with the program, where it lengthened every start.
bool ReadAdvertisedShortcut(const std::wstring& lnkPath, std::wstring& target, std::wstring& workingDir,
                            int& result) {
    // Must stay in scope for the whole function, since both function pointers below lead into this
    // library.
    const UniqueHModule msi(::LoadLibraryW(L"msi.dll"));
    if (!msi) return false;
    using GetShortcutTarget = UINT(WINAPI*)(LPCWSTR, LPWSTR, LPWSTR, LPWSTR);
    using GetComponentPath = INSTALLSTATE(WINAPI*)(LPCWSTR, LPCWSTR, LPWSTR, LPDWORD);
    const auto getShortcutTarget =
        reinterpret_cast<GetShortcutTarget>(reinterpret_cast<void*>(::GetProcAddress(msi.Get(), "MsiGetShortcutTargetW")));
    const auto getComponentPath =
        reinterpret_cast<GetComponentPath>(reinterpret_cast<void*>(::GetProcAddress(msi.Get(), "MsiGetComponentPathW")));
    if (!getShortcutTarget || !getComponentPath) return false;
    // Product and component codes are GUIDs in braces, 38 characters plus the terminator.
    wchar_t product[39] = {}, feature[MAX_FEATURE_CHARS + 1] = {}, component[39] = {};
    // Fails for a link that is not advertised; the false sends ReadShortcutFile on to the plain
    // reading.
    if (getShortcutTarget(lnkPath.c_str(), product, feature, component) != ERROR_SUCCESS) return false;
    wchar_t path[kLinkTextChars] = {};
    DWORD chars = kLinkTextChars;
    // In any other install state target stays empty and result 0, yet the function still returns
    // true, so no plain reading follows.
    if (getComponentPath(product, component, path, &chars) == INSTALLSTATE_LOCAL) {
        target = Cut(std::wstring(path, wcsnlen(path, kLinkTextChars)));
        // A path whose file is missing is still handed back in target; only result tells the two
        // cases apart.
        if (!target.empty() && ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) result = 1;
    }
    const ComScope com;
    if (const ComPtr<IShellLinkW> link = LoadLink(lnkPath)) workingDir = LinkWorkingDirectory(link.Get());
    return true;
}

void ReadPlainShortcut(const std::wstring& lnkPath, std::wstring& target, std::wstring& iconPath, int& iconIndex,
                       std::wstring& arguments, std::wstring& workingDir) {
    // Declared before the link so that it is destroyed after it: the link must be released while
    // COM is still running.
    const ComScope com;
    const ComPtr<IShellLinkW> link = LoadLink(lnkPath);
    if (!link) return;
    // Finds a moved target without ever asking the user or rewriting the file.
    link->Resolve(nullptr, SLR_NOUPDATE | SLR_NO_UI);

    wchar_t location[kLinkTextChars] = {};
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(location, kLinkTextChars, &index))) {
        const std::wstring text(location, wcsnlen(location, kLinkTextChars));
        // A link without an icon location of its own leaves the caller's iconPath and iconIndex
        // alone.
        if (!text.empty()) {
            iconPath = Cut(NormaliseIconLocation(text));
            iconIndex = index;
        }
    }

    wchar_t args[kLinkArgumentChars] = {};
    if (SUCCEEDED(link->GetArguments(args, kLinkArgumentChars))) {
        std::wstring text(args, wcsnlen(args, kLinkArgumentChars));
        // Expanded while the full buffer is at hand; the cut to 259 characters comes last and so
        // applies to the expanded text.
        if (!text.empty() && text[0] == L'%') text = ExpandKnownVariable(text);
        arguments = Cut(std::move(text));
    }

    workingDir = LinkWorkingDirectory(link.Get());

    wchar_t path[kLinkTextChars] = {};
    WIN32_FIND_DATAW found{};
    // SLGP_RAWPATH gives the path as stored, so target may still hold unexpanded variables. A link
    // that names no file gives an empty path here, which makes ReadShortcutFile look among the
    // games.
    if (SUCCEEDED(link->GetPath(path, kLinkTextChars, &found, SLGP_RAWPATH)))
        target = Cut(std::wstring(path, wcsnlen(path, kLinkTextChars)));
}

struct CategoryPage {
    wchar_t page;
    int iconId;
};
// There is no entry for page 4, so ControlPanelCategoryIcon returns false for it.
constexpr CategoryPage kCategoryPages[] = {{L'1', 197}, {L'2', 196}, {L'3', 120}, {L'5', 195},
                                           {L'6', 144}, {L'7', 86},  {L'8', 161}, {L'9', 88}};
// The closing backslash belongs to the prefix, so exactly one character, the page, may follow it.
constexpr wchar_t kCategoryFolder[] = L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\";

}  // namespace

void SplitIconLocation(const std::wstring& location, std::wstring& iconPath, int& iconIndex) {
    // Splits at the first comma. Without one, substr takes the whole text as the file and
    // iconIndex keeps the caller's value.
    const size_t comma = location.find(L',');
    const std::wstring file = location.substr(0, comma);
    std::wstring expanded = ExpandKnownVariable(file);
    // An expansion that came out empty falls back to the text as written.
    iconPath = Cut(expanded.empty() ? file : std::move(expanded));
    if (comma == std::wstring::npos) return;
    // The minus sign is a separator, so the sign is lost: "a.dll,-12" and "a.dll,12" both give 12.
    // With nothing after the comma iconIndex stays as it was.
    const std::vector<std::wstring> tokens = Tokens(location.substr(comma + 1), L",-");
    if (!tokens.empty()) iconIndex = ToInt(tokens.front());
}

// A title the caller already has is kept, while command2 is overwritten when the class has an
// application name. An unknown class leaves all four parameters untouched.
void LookupClsidInfo(const std::wstring& clsid, std::wstring& title, std::wstring& command2, std::wstring& iconPath,
                     int& iconIndex) {
    // An empty identifier would open the CLSID key itself.
    if (clsid.empty()) return;
    const std::wstring classKey = L"CLSID\\" + clsid;
    const UniqueHKey key = OpenKey64(HKEY_CLASSES_ROOT, classKey);
    if (!key) return;
    for (DWORD index = 0;; ++index) {
        const RegistryValue value = EnumValue(key.Get(), index);
        if (value.status != ERROR_SUCCESS) break;
        // The default value of a key is enumerated with an empty name.
        if (value.name.empty()) {
            if (title.empty()) title = Cut(value.text);
        } else if (EqualsIgnoringCaseOrdinal(value.name, L"System.ApplicationName")) {
            command2 = Cut(value.text);
        }
    }
    const UniqueHKey icon = OpenKey64(HKEY_CLASSES_ROOT, classKey + L"\\DefaultIcon");
    if (!icon) return;
    const RegistryValue first = EnumValue(icon.Get(), 0);
    if (first.status == ERROR_SUCCESS) SplitIconLocation(first.text, iconPath, iconIndex);
}

// Returns 1 only for an advertised shortcut whose installed file exists. A plain link gives 0 even
// when it was read well, so callers must look at target as well.
int ReadShortcutFile(const std::wstring& lnkPath, const std::wstring& fileName, const std::wstring& title,
                     std::wstring& target, std::wstring& iconPath, int& iconIndex, std::wstring& arguments,
                     std::wstring& workingDir) {
    // Leaves before target is cleared, so for a missing file every output keeps its former value.
    if (lnkPath.empty() || ::GetFileAttributesW(lnkPath.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
    target.clear();
    int result = 0;
    // On this way out iconPath, iconIndex and arguments are not filled.
    if (ReadAdvertisedShortcut(lnkPath, target, workingDir, result)) return result;

    ReadPlainShortcut(lnkPath, target, iconPath, iconIndex, arguments, workingDir);
    // A game's link points into the shell namespace, not at a file: find its program.
    if (target.empty()) target = FindGameByTitle(fileName);
    // The title is tried only when the file name matched no game with a known program.
    if (target.empty()) target = FindGameByTitle(title);
    return 0;
}

std::wstring FindGameByTitle(const std::wstring& title) {
    if (title.empty()) return {};
    const UniqueHKey games = OpenKey64(HKEY_LOCAL_MACHINE, kGamesKey);
    if (!games) return {};
    std::wstring found;
    std::wstring subkey;
    for (DWORD index = 0; EnumSubkey(games.Get(), index, kGameKeyNameChars, subkey); ++index) {
        if (subkey.empty()) continue;
        const GameEntry game = ReadGame(games.Get(), subkey);
        // The search does not stop at a match, so among games with equal titles the last one
        // enumerated decides.
        if (!game.title.empty() && EqualsIgnoringCaseOrdinal(game.title, title)) found = Cut(game.binaryPath);
    }
    return found;
}

std::wstring FindGameById(const std::wstring& id) {
    if (id.empty()) return {};
    const UniqueHKey games = OpenKey64(HKEY_LOCAL_MACHINE, kGamesKey);
    if (!games) return {};
    std::wstring subkey;
    // The id is the name of the subkey itself, so only the matching game is opened and the search
    // ends there.
    for (DWORD index = 0; EnumSubkey(games.Get(), index, kGameKeyNameChars, subkey); ++index)
        if (!subkey.empty() && EqualsIgnoringCaseOrdinal(subkey, id)) return Cut(ReadGame(games.Get(), subkey).binaryPath);
    return {};
}

bool LookupKnownFolderIcon(const std::wstring& name, std::wstring& iconPath, int& iconIndex) {
    if (name.empty()) return false;
    const UniqueHKey folders = OpenKeyDefaultView(HKEY_LOCAL_MACHINE, kFolderDescriptionsKey);
    if (!folders) return false;
    std::wstring subkey;
    for (DWORD index = 0; EnumSubkey(folders.Get(), index, kValueNameChars, subkey); ++index) {
        // The name is compared with the subkey's own name, not with a value inside it.
        if (subkey.empty() || !EqualsIgnoringCaseOrdinal(subkey, name)) continue;
        UniqueHKey folder;
        if (::RegOpenKeyExW(folders.Get(), subkey.c_str(), 0, KEY_READ, folder.Put()) != ERROR_SUCCESS) return false;
        std::wstring icon;
        // Subkey names are unique within a key, so a match without a readable icon ends the search
        // instead of going on.
        if (!QueryValueText(folder.Get(), L"Icon", icon)) return false;
        SplitIconLocation(icon, iconPath, iconIndex);
        return true;
    }
    return false;
}

bool ControlPanelCategoryIcon(const std::wstring& parsingName, std::wstring& iconPath, int& iconIndex) {
    const std::wstring_view folder(kCategoryFolder);
    // The exact length rules out anything deeper than a page: the folder has 41 characters, so
    // only a name of 42 passes. It also ensures that back() below is the page character.
    if (parsingName.size() != folder.size() + 1 || !StartsWithIgnoringCaseOrdinal(parsingName, folder)) return false;
    for (const CategoryPage& page : kCategoryPages) {
        if (parsingName.back() != page.page) continue;
        iconPath = Cut(ExpandKnownVariable(L"%SystemRoot%\\System32\\imageres.dll"));
        // For a name ending in 5 this is 195. Both outputs are set only on a match, so a false
        // return leaves them unchanged.
        iconIndex = page.iconId;
        return true;
    }
    return false;
}

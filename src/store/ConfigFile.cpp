#include "store/ConfigFile.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <optional>
#include <string_view>

#include "win/TextCase.h"
#include "win/UniqueHandle.h"
#include "win/Wine.h"

namespace {

// Name lists grow until they fit; a file holding more than this is not one the bar wrote.
constexpr DWORD kFirstListChars = 4096;
constexpr DWORD kMostListChars = 1u << 24;

// Another program (a backup, a virus scanner) may hold Config.ini without sharing for a moment.
constexpr DWORD kOpenRetryPauseMs = 50;

// Signed values are read through a string of this many characters, terminator included.
constexpr size_t kSignedIntChars = 32;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// A value that fills a buffer of bufferChars (terminator included) is cut to bufferChars - 1
// characters, or one less where that would leave the first half of a surrogate pair: written
// back, a lone half would make the file invalid UTF-16.
std::wstring CutToBuffer(std::wstring value, size_t bufferChars)
{
    if (value.size() + 1 < bufferChars)
        return value;
    value.resize(bufferChars - 1);
    if (!value.empty() && IsHighSurrogate(value.back()))
        value.pop_back();
    return value;
}

// The plain decimal number that makes up all of text, capped at INT_MAX; nothing otherwise.
std::optional<int> PlainNumber(std::wstring_view text)
{
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = std::min(value * 10 + (c - L'0'), static_cast<long long>(INT_MAX));
    }
    return static_cast<int>(value);
}

// The number digits stand for when the program would write it so: plain decimal without leading
// zeros, not past INT_MAX.
std::optional<int> DecimalNumber(std::wstring_view digits)
{
    const std::optional<int> n = PlainNumber(digits);
    if (!n || std::to_wstring(*n) != digits)
        return std::nullopt;
    return n;
}

std::vector<int> SortedOnce(std::vector<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// A decimal value that may be negative (leading blanks and a sign allowed, clamped to int);
// defaultValue when text is blank.
int SignedNumber(const std::wstring& text, int defaultValue)
{
    size_t at = 0;
    while (at < text.size() && std::iswspace(text[at]))
        ++at;
    if (at == text.size())
        return defaultValue;
    const bool negative = text[at] == L'-';
    if (text[at] == L'-' || text[at] == L'+')
        ++at;
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// What the profile functions may trim from either end of a key or a value.
bool IsBlank(wchar_t c) { return std::iswspace(c) || c == L'\x1A' || c == L'\0'; }

// Text the profile functions give back as it is: no blank at either end, and for a value no
// quote either (they take off a pair of quotes) and not empty (some read an empty value as
// missing).
bool IsPlain(const std::wstring& text, bool value)
{
    if (text.empty())
        return false;
    const wchar_t first = text.front(), last = text.back();
    if (IsBlank(first) || IsBlank(last))
        return false;
    return !value || (first != L'"' && first != L'\'' && last != L'"' && last != L'\'');
}

std::wstring TrimmedUpper(const std::wstring& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return UpperInvariant(text.substr(first, last - first));
}

// Splits a list of zero-terminated names ended by an empty name.
std::vector<std::wstring> SplitNames(const std::vector<wchar_t>& buffer, DWORD length)
{
    std::vector<std::wstring> names;
    const wchar_t* at = buffer.data();
    const wchar_t* end = buffer.data() + length;
    while (at < end && *at) {
        std::wstring name(at);
        at += name.size() + 1;
        names.push_back(std::move(name));
    }
    return names;
}

// The profile functions report a list cut short by returning the buffer size less two.
template <class Read>
std::vector<std::wstring> ReadNameList(Read read)
{
    for (DWORD size = kFirstListChars;; size *= 2) {
        std::vector<wchar_t> buffer(size, L'\0');
        const DWORD length = read(buffer.data(), size);
        if (length + 2 < size || size >= kMostListChars)
            return SplitNames(buffer, length < size ? length : size - 1);
    }
}

}  // namespace

std::wstring ConfigFile::ReadString(const std::wstring& section, const std::wstring& key,
                                    const wchar_t* defaultValue, size_t bufferChars) const
{
    std::vector<wchar_t> buffer(bufferChars, L'\0');
    const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue, buffer.data(),
                                                  static_cast<DWORD>(bufferChars), path_.c_str());
    return CutToBuffer(std::wstring(buffer.data(), length < bufferChars ? length : bufferChars - 1), bufferChars);
}

int ConfigFile::ReadInt(const std::wstring& section, const std::wstring& key, int defaultValue) const
{
    return static_cast<int>(GetPrivateProfileIntW(section.c_str(), key.c_str(), defaultValue, path_.c_str()));
}

int ConfigFile::ReadSignedInt(const std::wstring& section, const std::wstring& key, int defaultValue) const
{
    // Parsed here because the documented GetPrivateProfileIntW gives 0 for negative values.
    return SignedNumber(ReadString(section, key, L"", kSignedIntChars), defaultValue);
}

std::optional<int> ConfigFile::ReadCount(const std::wstring& section, const std::wstring& key) const
{
    // A longer count is cut, but stays a (capped) number when all it holds are digits.
    const std::wstring text = ReadString(section, key, L"", kSignedIntChars);
    const size_t first = text.find_first_not_of(L" \t");
    const size_t last = text.find_last_not_of(L" \t");
    if (first == std::wstring::npos)
        return std::nullopt;
    return PlainNumber(std::wstring_view(text).substr(first, last - first + 1));
}

std::vector<std::wstring> ConfigFile::SectionNames() const
{
    return ReadNameList([this](wchar_t* buffer, DWORD size) {
        return GetPrivateProfileSectionNamesW(buffer, size, path_.c_str());
    });
}

std::vector<int> ConfigFile::SectionNumbers(const std::wstring& prefix) const
{
    std::vector<int> numbers;
    for (const std::wstring& name : SectionNames()) {
        if (!StartsWithIgnoringCaseOrdinal(name, prefix))
            continue;
        const std::wstring_view digits = std::wstring_view(name).substr(prefix.size());
        if (const std::optional<int> n = DecimalNumber(digits))
            numbers.push_back(*n);
    }
    return SortedOnce(std::move(numbers));
}

std::vector<std::wstring> ConfigFile::SectionLines(const std::wstring& section) const
{
    return ReadNameList([this, &section](wchar_t* buffer, DWORD size) {
        return GetPrivateProfileSectionW(section.c_str(), buffer, size, path_.c_str());
    });
}

bool ConfigFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const
{
    return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path_.c_str()) != FALSE;
}

void ConfigFile::FlushCache() const { WritePrivateProfileStringW(nullptr, nullptr, nullptr, path_.c_str()); }

bool ConfigFile::CreateWithByteOrderMark(const std::wstring& path)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file)
        return false;
    static constexpr unsigned char kByteOrderMark[2] = {0xFF, 0xFE};
    DWORD written = 0;
    return WriteFile(file.Get(), kByteOrderMark, sizeof(kByteOrderMark), &written, nullptr) &&
           written == sizeof(kByteOrderMark);
}

ConfigFile::Access ConfigFile::OpenForLoading(const std::wstring& path, unsigned long waitMs, UniqueHandle& held)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        held.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (held)
            return Access::Readable;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Access::Missing;
        if (GetTickCount64() - start >= waitMs)
            return Access::Unreadable;
        Sleep(kOpenRetryPauseMs);
    }
}

bool ConfigFile::ProfileWritesKeepLineEnds()
{
    return !RunningUnderWine();
}

ConfigSection::ConfigSection(const ConfigFile& file, std::wstring name) : file_(file), name_(std::move(name))
{
    static constexpr std::wstring_view kItemSeparator = L" - ";
    for (const std::wstring& line : file_.SectionLines(name_)) {
        const size_t equals = line.find(L'=');
        const std::wstring key = line.substr(0, equals);
        const std::wstring upper = TrimmedUpper(key);
        const std::wstring value = equals == std::wstring::npos ? std::wstring() : line.substr(equals + 1);
        const bool plain = equals != std::wstring::npos && IsPlain(key, false) && IsPlain(value, true);
        if (!plain || readAlone_.contains(upper) || plain_.contains(upper)) {
            plain_.erase(upper);
            readAlone_.insert(upper);
        } else {
            plain_.emplace(upper, value);
        }
        const size_t separator = upper.find(kItemSeparator);
        if (separator == std::wstring::npos)
            continue;
        // "007 - title" or a number past INT_MAX is not a key the program reads back.
        if (const std::optional<int> n = DecimalNumber(std::wstring_view(upper).substr(0, separator)))
            items_.push_back(*n);
    }
    items_ = SortedOnce(std::move(items_));
}

const std::wstring* ConfigSection::Plain(const std::wstring& key) const
{
    const auto found = plain_.find(TrimmedUpper(key));
    return found == plain_.end() ? nullptr : &found->second;
}

bool ConfigSection::Has(const std::wstring& key) const
{
    const std::wstring upper = TrimmedUpper(key);
    // The section's lines leave out comment lines, which a single read still finds.
    return plain_.contains(upper) || readAlone_.contains(upper) || upper.starts_with(L';');
}

std::wstring ConfigSection::ReadString(const std::wstring& key, size_t bufferChars) const
{
    if (const std::wstring* value = Plain(key))
        return CutToBuffer(*value, bufferChars);
    return Has(key) ? file_.ReadString(name_, key, L"", bufferChars) : std::wstring();
}

int ConfigSection::ReadInt(const std::wstring& key, int defaultValue) const
{
    // Up to nine digits are read alike everywhere; anything else as the profile functions do.
    if (const std::wstring* value = Plain(key); value && value->size() <= 9) {
        if (const std::optional<int> number = PlainNumber(*value))
            return *number;
    }
    return Has(key) ? file_.ReadInt(name_, key, defaultValue) : defaultValue;
}

int ConfigSection::ReadSignedInt(const std::wstring& key, int defaultValue) const
{
    return Has(key) ? SignedNumber(ReadString(key, kSignedIntChars), defaultValue) : defaultValue;
}

void ConfigDocument::Set(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    auto found = std::find_if(sections_.begin(), sections_.end(),
                              [&](const Section& s) { return EqualsIgnoringCaseOrdinal(s.name, section); });
    if (found == sections_.end())
        found = sections_.insert(sections_.end(), Section{section, {}});
    for (auto& entry : found->keys) {
        if (EqualsIgnoringCaseOrdinal(entry.first, key)) {
            entry.second = value;
            return;
        }
    }
    found->keys.emplace_back(key, value);
}

std::wstring ConfigDocument::Text() const
{
    std::wstring text;
    for (const Section& section : sections_) {
        text += L"[" + section.name + L"]\r\n";
        for (const auto& [key, value] : section.keys)
            text += key + L"=" + value + L"\r\n";
    }
    return text;
}

bool ConfigDocument::SaveTo(const std::wstring& path) const { return WriteConfigText(path, Text()); }

bool ConfigDocument::WriteWithProfileFunctions(const std::wstring& path) const
{
    if (!ConfigFile::CreateWithByteOrderMark(path))
        return false;
    const ConfigFile file(path);
    bool ok = true;
    for (const Section& section : sections_)
        for (const auto& [key, value] : section.keys)
            ok = ok && file.WriteString(section.name, key, value);
    file.FlushCache();
    return ok;
}

bool WriteConfigText(const std::wstring& path, const std::wstring& text)
{
    const std::wstring marked = L"\xFEFF" + text;
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file)
        return false;
    // UTF-16 LE: wchar_t is 16 bits on Windows, in the machine's little-endian order.
    const DWORD bytes = static_cast<DWORD>(marked.size() * sizeof(wchar_t));
    DWORD written = 0;
    return WriteFile(file.Get(), marked.data(), bytes, &written, nullptr) && written == bytes;
}

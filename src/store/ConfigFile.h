#pragma once
// Profile-string reads and writes on one INI file path (Config.ini or its temporary twin).
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "win/UniqueHandle.h"

class ConfigFile {
public:
    explicit ConfigFile(std::wstring path) : path_(std::move(path)) {}

    const std::wstring& Path() const { return path_; }

    // The value cut to bufferChars - 1 characters, or one less where the cut would split a
    // surrogate pair; defaultValue when the key is missing.
    std::wstring ReadString(const std::wstring& section, const std::wstring& key, const wchar_t* defaultValue,
                            size_t bufferChars) const;
    // GetPrivateProfileIntW: leading digits of the value, defaultValue when the key is missing.
    int ReadInt(const std::wstring& section, const std::wstring& key, int defaultValue) const;
    // A decimal value that may be negative; defaultValue when the key is missing or empty.
    int ReadSignedInt(const std::wstring& section, const std::wstring& key, int defaultValue) const;

    // A count: the value when it is a plain decimal number (capped at INT_MAX); nothing when the
    // key is missing or holds anything else (a damaged count).
    std::optional<int> ReadCount(const std::wstring& section, const std::wstring& key) const;

    // Names of every section, in file order.
    std::vector<std::wstring> SectionNames() const;
    // The numbers N of the sections named prefix + N, ascending, each once; only N written as
    // plain decimal, as the program writes it ("CATEGORY 07" would not be found by its number).
    std::vector<int> SectionNumbers(const std::wstring& prefix) const;
    // Every "key=value" line of a section as GetPrivateProfileSectionW gives it, in file order.
    std::vector<std::wstring> SectionLines(const std::wstring& section) const;

    // Writes one value as it is (a value may carry its own "\r\n"); false on failure.
    bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const;
    // Makes the profile functions write out anything they still hold for this file (whose
    // result is not documented, so none is given).
    void FlushCache() const;

    enum class Access { Readable, Missing, Unreadable };
    // Opens the file for the reads of a load, so that no other program can take it for itself
    // until `held` is closed (the profile functions open it again for each read). While another
    // program holds it without sharing, tries again for up to waitMs; Unreadable when it never
    // could.
    static Access OpenForLoading(const std::wstring& path, unsigned long waitMs, UniqueHandle& held);

    // Creates or truncates the file so that it holds only the UTF-16 LE byte-order mark FF FE:
    // the profile functions then keep the file in UTF-16.
    static bool CreateWithByteOrderMark(const std::wstring& path);

    // False under Wine: its profile functions parse the file again before each write while the
    // file is less than two seconds old, which drops the "\r\n" a value written earlier carries.
    static bool ProfileWritesKeepLineEnds();

private:
    std::wstring path_;
};

// One section read whole with one profile call, for loads that read thousands of keys (each
// single read searches the file from its start). A value the file holds plainly ("key=value",
// the key there once, no blank or quote at either end) is taken from that read; any other key
// (repeated, a value the profile functions would trim or unquote, a line without "=") is read
// on its own. Every result is what the same ConfigFile read would give.
class ConfigSection {
public:
    ConfigSection(const ConfigFile& file, std::wstring name);

    const std::wstring& Name() const { return name_; }

    bool Has(const std::wstring& key) const;
    // As the ConfigFile reads of the same names, with an empty default for strings.
    std::wstring ReadString(const std::wstring& key, size_t bufferChars) const;
    int ReadInt(const std::wstring& key, int defaultValue) const;
    int ReadSignedInt(const std::wstring& key, int defaultValue) const;
    // The numbers N of the numbered items ("N - field"), ascending, each once; only N written as
    // plain decimal, as the program writes it.
    const std::vector<int>& ItemNumbers() const { return items_; }

private:
    const std::wstring* Plain(const std::wstring& key) const;

    ConfigFile file_;
    std::wstring name_;
    std::unordered_map<std::wstring, std::wstring> plain_;  // by upper-cased key
    std::unordered_set<std::wstring> readAlone_;            // upper-cased keys
    std::vector<int> items_;
};

// The document the profile functions write, built in memory and written in one piece: sections
// and keys in the order first written (names matched ignoring case, as the profile functions
// do), a key written again keeps its place, "[section]" and "key=value" lines ended by CR LF,
// after the UTF-16 LE byte-order mark.
class ConfigDocument {
public:
    void Set(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    std::wstring Text() const;
    // Writes the document in one piece; false when any write failed.
    bool SaveTo(const std::wstring& path) const;
    // Writes the document key by key through the profile functions, after the byte-order mark,
    // as on a system where they keep the line ends of values; false when any write failed.
    bool WriteWithProfileFunctions(const std::wstring& path) const;

private:
    struct Section {
        std::wstring name;
        std::vector<std::pair<std::wstring, std::wstring>> keys;
    };
    std::vector<Section> sections_;
};

// Creates or replaces path with text in the program's own form: the UTF-16 LE byte-order mark,
// then the text. False when it could not be written whole.
bool WriteConfigText(const std::wstring& path, const std::wstring& text);

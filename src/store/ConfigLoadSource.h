#pragma once
// Which file a start reads the settings from. Config.ini in the program's own form (or in ANSI,
// which the profile functions read themselves) is read where it is; in another encoding it is
// read through a copy in the program's own form; with no section the program knows at all
// (empty, NUL-filled after a power cut, garbage) it gives way to the last good copy beside it.
#include <string>
#include <string_view>

// Beside Config.ini: the file as it was before the last successful save.
std::wstring BackupConfigPath(const std::wstring& configPath);
// Beside Config.ini: a file in another encoding, rewritten for the profile functions to read.
std::wstring ReadingCopyPath(const std::wstring& configPath);

// True when the file at path is one the program can start from: readable, and holding a section
// the program knows in whatever encoding it has.
bool IsSoundConfigFile(const std::wstring& path);

class ConfigLoadSource {
public:
    // configPath exists and can be read.
    explicit ConfigLoadSource(const std::wstring& configPath);
    ~ConfigLoadSource();
    ConfigLoadSource(const ConfigLoadSource&) = delete;
    ConfigLoadSource& operator=(const ConfigLoadSource&) = delete;

    // The file the profile functions read for this load.
    const std::wstring& ReadPath() const { return readPath_; }
    // Config.ini was unusable and the last good copy is read instead.
    bool FromBackup() const { return fromBackup_; }
    // What was read is not Config.ini in the program's own form: the next save should write it.
    bool WantsRewrite() const { return wantsRewrite_; }

private:
    // Reads path as it is, or through a converted copy; false when path holds no known section.
    bool Choose(const std::wstring& path, std::string_view bytes);

    std::wstring configPath_;
    std::wstring readPath_;
    std::wstring copyPath_;  // set while a converted copy exists
    bool fromBackup_ = false;
    bool wantsRewrite_ = false;
};

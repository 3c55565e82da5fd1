#include "store/ConfigLoadSource.h"

#include <windows.h>

#include <optional>

#include "store/ConfigEncoding.h"
#include "store/ConfigFile.h"

namespace {

// A settings file the bar wrote is a few hundred kilobytes at most; a larger one is still read
// this far, which holds every section a damaged file could still offer.
constexpr size_t kMostConfigBytes = 64u << 20;

const wchar_t kBackupSuffix[] = L".bak";
const wchar_t kReadingSuffix[] = L".reading";

}  // namespace

std::wstring BackupConfigPath(const std::wstring& configPath) { return configPath + kBackupSuffix; }

std::wstring ReadingCopyPath(const std::wstring& configPath) { return configPath + kReadingSuffix; }

bool IsSoundConfigFile(const std::wstring& path)
{
    const std::optional<std::string> bytes = ReadFileBytes(path, kMostConfigBytes);
    return bytes && HoldsKnownSection(DecodeConfigText(*bytes, DetectConfigEncoding(*bytes)));
}

ConfigLoadSource::ConfigLoadSource(const std::wstring& configPath) : configPath_(configPath), readPath_(configPath)
{
    // A copy an interrupted start left behind is never read.
    DeleteFileW(ReadingCopyPath(configPath_).c_str());
    const std::optional<std::string> bytes = ReadFileBytes(configPath_, kMostConfigBytes);
    // The program's own fresh file (first start, factory reset) holds nothing on purpose.
    if (!bytes || IsFreshConfig(*bytes) || Choose(configPath_, *bytes))
        return;
    const std::wstring backup = BackupConfigPath(configPath_);
    const std::optional<std::string> backupBytes = ReadFileBytes(backup, kMostConfigBytes);
    if (backupBytes && Choose(backup, *backupBytes)) {
        fromBackup_ = true;
        wantsRewrite_ = true;
        return;
    }
    // Nothing sound anywhere: read Config.ini as it is, which gives the defaults.
    readPath_ = configPath_;
    wantsRewrite_ = false;
}

ConfigLoadSource::~ConfigLoadSource()
{
    if (!copyPath_.empty())
        DeleteFileW(copyPath_.c_str());
}

bool ConfigLoadSource::Choose(const std::wstring& path, std::string_view bytes)
{
    const ConfigEncoding encoding = DetectConfigEncoding(bytes);
    const std::wstring text = DecodeConfigText(bytes, encoding);
    if (!HoldsKnownSection(text))
        return false;
    readPath_ = path;
    if (encoding == ConfigEncoding::kUtf16LeWithMark || encoding == ConfigEncoding::kAnsi)
        return true;
    // When no copy can be written the file is read as it is, as the profile functions see it.
    const std::wstring copy = ReadingCopyPath(configPath_);
    if (WriteConfigText(copy, text)) {
        copyPath_ = copy;
        readPath_ = copy;
        wantsRewrite_ = true;
    } else {
        DeleteFileW(copy.c_str());
    }
    return true;
}

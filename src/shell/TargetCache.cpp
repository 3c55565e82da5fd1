#include "shell/TargetCache.h"

#include "shell/Paths.h"
#include "shell/ShortcutIcons.h"
#include "win/TextCase.h"

TargetCache::TargetCache() = default;
TargetCache::~TargetCache() = default;

bool TargetCache::PathKeyLess::operator()(const PathKey& a, const PathKey& b) const
{
    if (a.redirectionOff != b.redirectionOff)
        return a.redirectionOff < b.redirectionOff;
    return LessIgnoringCaseOrdinal(a.path, b.path);
}

bool TargetCache::IconKeyLess::operator()(const IconKey& a, const IconKey& b) const
{
    if (a.edge != b.edge)
        return a.edge < b.edge;
    if (a.iconIndex != b.iconIndex)
        return a.iconIndex < b.iconIndex;
    // The command picks a shell object's picture: matched exactly, as shortcuts compare it.
    if (a.command != b.command)
        return a.command < b.command;
    return LessIgnoringCaseOrdinal(a.iconPath, b.iconPath);
}

bool TargetCache::PathExists(const std::wstring& path, bool redirectionOff)
{
    PathKey key{path, redirectionOff};
    const auto found = exists_.find(key);
    if (found != exists_.end())
        return found->second;
    const bool exists = ::PathExists(path, redirectionOff);
    exists_.emplace(std::move(key), exists);
    return exists;
}

bool TargetCache::ResolveProgramFiles(const std::wstring& path, std::wstring& stored)
{
    if (PathExists(path, false)) {
        stored = path;
        return false;
    }
    stored = SwapProgramFiles(path);
    return true;
}

std::unique_ptr<Gdiplus::Image> TargetCache::ShortcutIcon(const std::wstring& iconPath, const std::wstring& command,
                                                         int iconIndex, int edge)
{
    IconKey key{iconPath, command, iconIndex, edge};
    auto found = icons_.find(key);
    if (found == icons_.end())
        found = icons_.emplace(std::move(key), GetShortcutIcon(iconPath, command, iconIndex, edge, this)).first;
    // A copy of the pixels, as the shortcut lists make of it: each shortcut owns and frees its own.
    // Clone may fail (out of memory); the shortcut is then drawn without a picture.
    const std::unique_ptr<Gdiplus::Image>& picture = found->second;
    return picture ? std::unique_ptr<Gdiplus::Image>(picture->Clone()) : nullptr;
}

std::unique_ptr<Gdiplus::Bitmap> TargetCache::SystemListPicture(
    int list, int index, int edge, const std::function<std::unique_ptr<Gdiplus::Bitmap>()>& make)
{
    const auto key = std::make_tuple(list, index, edge);
    auto found = systemListPictures_.find(key);
    if (found == systemListPictures_.end())
        found = systemListPictures_.emplace(key, make()).first;
    Gdiplus::Bitmap* picture = found->second.get();
    if (!picture)
        return nullptr;
    // Clone may fail (out of memory); the caller then falls back as for any missing picture.
    std::unique_ptr<Gdiplus::Bitmap> copy(picture->Clone(0, 0, static_cast<INT>(picture->GetWidth()),
                                                         static_cast<INT>(picture->GetHeight()),
                                                         picture->GetPixelFormat()));
    if (copy && copy->GetLastStatus() != Gdiplus::Ok)
        copy.reset();
    return copy;
}

#pragma once
// What one catalogue load learns about the files its shortcuts name. A catalogue may name one
// file in many sub-items; each existence test and each icon costs file-system and shell work
// (an icon several milliseconds), so within one load every answer is worked out once and
// reused. Paths are matched ignoring letter case, as Windows matches file names. Live only for
// one load: files come and go between starts.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "gfx/Gdiplus.h"

class TargetCache {
public:
    TargetCache();
    ~TargetCache();
    TargetCache(const TargetCache&) = delete;
    TargetCache& operator=(const TargetCache&) = delete;

    // PathExists, looked up once per path and redirection choice.
    bool PathExists(const std::wstring& path, bool redirectionOff);

    // ResolveProgramFiles with the existence test above.
    bool ResolveProgramFiles(const std::wstring& path, std::wstring& stored);

    // GetShortcutIcon's picture, extracted once per icon path, command, index and edge; every
    // caller gets its own copy to own. Null where GetShortcutIcon gives null.
    std::unique_ptr<Gdiplus::Image> ShortcutIcon(const std::wstring& iconPath, const std::wstring& command,
                                                 int iconIndex, int edge);

    // The picture `make` gives for icon `index` of system image list `list` at `edge` pixels,
    // made once; every caller gets its own copy. Files of one type, and programs without an icon
    // of their own, share one icon of the list.
    std::unique_ptr<Gdiplus::Bitmap> SystemListPicture(int list, int index, int edge,
                                                       const std::function<std::unique_ptr<Gdiplus::Bitmap>()>& make);

private:
    struct PathKey {
        std::wstring path;
        bool redirectionOff;
    };
    struct IconKey {
        std::wstring iconPath;
        std::wstring command;
        int iconIndex;
        int edge;
    };
    struct PathKeyLess {
        bool operator()(const PathKey& a, const PathKey& b) const;
    };
    struct IconKeyLess {
        bool operator()(const IconKey& a, const IconKey& b) const;
    };

    std::map<PathKey, bool, PathKeyLess> exists_;
    std::map<IconKey, std::unique_ptr<Gdiplus::Image>, IconKeyLess> icons_;
    std::map<std::tuple<int, int, int>, std::unique_ptr<Gdiplus::Bitmap>> systemListPictures_;
};

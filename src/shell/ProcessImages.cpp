#include "shell/ProcessImages.h"

#include <iterator>

namespace {
constexpr size_t kImageChars = 1024;
}

std::wstring ReadProcessImage(DWORD process, UniqueHandle& keep) {
    // The limited right is granted for other users' and elevated processes too.
    UniqueHandle handle(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!handle) return {};
    wchar_t image[kImageChars] = {};
    DWORD length = static_cast<DWORD>(std::size(image));
    if (!::QueryFullProcessImageNameW(handle.Get(), 0, image, &length)) return {};
    keep = std::move(handle);
    return std::wstring(image, length);
}

ProcessImages::ProcessImages(const ProgramPaths& paths, Reader reader) : paths_(paths), reader_(std::move(reader)) {}

const std::wstring& ProcessImages::KeyOf(DWORD process) {
    auto found = entries_.find(process);
    if (found == entries_.end()) {
        Entry entry;
        const std::wstring image = reader_(process, entry.process);
        if (!image.empty()) entry.key = paths_.Key(image);
        found = entries_.emplace(process, std::move(entry)).first;
    }
    found->second.round = round_;
    return found->second.key;
}

void ProcessImages::EndRound() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.round != round_) it = entries_.erase(it);
        else ++it;
    }
}

#pragma once
// The program file of each process that shows windows, asked of the system once per process and
// remembered while its windows last. A remembered process is held open, so that its number cannot
// pass to a new process in the meantime.
#include <windows.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "shell/ProgramPaths.h"
#include "win/UniqueHandle.h"

// The full path of a process's program file (QueryFullProcessImageNameW), empty when it cannot be
// read; `keep` takes the process handle that keeps the process's number its own.
std::wstring ReadProcessImage(DWORD process, UniqueHandle& keep);

class ProcessImages {
public:
    using Reader = std::function<std::wstring(DWORD process, UniqueHandle& keep)>;
    // Keys are made with `paths` (which must outlive this).
    explicit ProcessImages(const ProgramPaths& paths, Reader reader = ReadProcessImage);

    // ProgramPaths::Key of the program file of `process`, empty when it cannot be read. The
    // reference holds until the next EndRound.
    const std::wstring& KeyOf(DWORD process);
    // A look at every window: the processes not asked for between the two are forgotten.
    void BeginRound() { ++round_; }
    void EndRound();

    size_t Remembered() const { return entries_.size(); }

private:
    struct Entry {
        std::wstring key;
        UniqueHandle process;
        unsigned round = 0;
    };
    const ProgramPaths& paths_;
    Reader reader_;
    std::unordered_map<DWORD, Entry> entries_;
    unsigned round_ = 0;
};

#pragma once
// A made-up system for the running-program tracker: the windows of processes, their program files
// and shortcut files, as the tests want them.
#include <windows.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "catalogue/Shortcut.h"
#include "shell/RunningPrograms.h"

struct FakeSystem {
    std::vector<AppWindow> windows;
    std::map<DWORD, std::wstring> images;
    std::map<std::wstring, std::wstring> links;
    int imageReads = 0;

    RunningPrograms::Source Source() {
        return RunningPrograms::Source{
            [this](const SwitchableWindows::Watched& watched, std::vector<AppWindow>& out) {
                out.clear();
                for (const AppWindow& w : windows)
                    if (!watched || watched(w.process)) out.push_back(w);
            },
            [this](DWORD process, UniqueHandle&) {
                ++imageReads;
                const auto found = images.find(process);
                return found == images.end() ? std::wstring() : found->second;
            },
            [this](const std::wstring& path) {
                const auto found = links.find(path);
                return found == links.end() ? std::wstring() : found->second;
            }};
    }

    // `program` runs in a process of its own with one window.
    void Run(const std::wstring& program) {
        const auto process = static_cast<DWORD>(100 + images.size());
        images[process] = program;
        windows.push_back(AppWindow{reinterpret_cast<HWND>(static_cast<INT_PTR>(0x2000 + process)), process, false});
    }
};

// A tracker over a made-up system that has looked at `shortcuts` once `programs` run.
class FakeRunning {
public:
    FakeRunning(const std::vector<std::wstring>& programs, std::span<const XShortcut* const> shortcuts)
        : running_(ProgramPaths(), system_.Source()) {
        for (const std::wstring& program : programs) system_.Run(program);
        running_.Scan(shortcuts);
    }
    RunningPrograms& Programs() { return running_; }

private:
    FakeSystem system_;
    RunningPrograms running_;
};

#pragma once
// Which shortcuts start a program that runs now, with a window to switch to: those get a light.
// A look (Scan) lists the switchable windows of the other processes, names each process's program
// file once, and matches them with the program each shortcut starts (looked up once per shortcut).
// A click on such a shortcut switches to the program's windows (SwitchRule).
#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/ItemPicture.h"
#include "shell/ProcessImages.h"
#include "shell/ProgramPaths.h"
#include "win/AppWindows.h"
#include "win/SwitchRule.h"

class XShortcut;

class RunningPrograms {
public:
    // What is asked of the system; tests give their own.
    struct Source {
        // The switchable windows of the processes picked (SwitchableWindows::List).
        std::function<void(const SwitchableWindows::Watched&, std::vector<AppWindow>&)> listWindows;
        ProcessImages::Reader readImage;
        LinkTarget linkTarget;
    };
    // The windows of every other process, their program files, shortcut files as the shell reads them.
    static Source SystemSource();

    RunningPrograms();
    RunningPrograms(ProgramPaths paths, Source source);
    RunningPrograms(const RunningPrograms&) = delete;
    RunningPrograms& operator=(const RunningPrograms&) = delete;

    // Switched off, nothing is lit, nothing is looked at, and every click starts its shortcut.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }

    // Looks at the windows now: true when the shortcuts lit changed.
    bool Scan(std::span<const XShortcut* const> shortcuts);
    bool IsLit(ItemId shortcut) const;
    // Some shortcut of the last look starts a program: only then are windows worth watching.
    bool WatchesPrograms() const { return watchesPrograms_; }
    // One of the windows the last look found.
    bool Knows(HWND window) const { return knownWindows_.count(window) != 0; }
    // The processes with windows whose programs no shortcut starts, at the last look (sorted):
    // their windows need not be watched.
    const std::vector<DWORD>& OtherProcesses() const { return otherProcesses_; }

    // A click on `shortcut` while `front` was the window in front: what to do (SwitchRule), with
    // the windows as they are now.
    SwitchAction Click(const XShortcut& shortcut, HWND front);
    // The windows to switch to of the program `shortcut` starts, as they are now (z-order, the
    // front one first); none while switched off.
    std::vector<AppWindow> WindowsOf(const XShortcut& shortcut);

private:
    // ProgramPaths::Key of what the shortcut starts, empty when no program; looked up again only
    // when its path changed.
    const std::wstring& TargetKey(const XShortcut& shortcut);

    struct Target {
        std::wstring path;  // the shortcut's path the key was made from
        std::wstring key;
        unsigned round = 0;
    };
    ProgramPaths paths_;
    Source source_;
    ProcessImages images_;
    SwitchRule rule_;
    bool enabled_ = true;
    bool watchesPrograms_ = false;
    unsigned round_ = 0;
    std::unordered_map<ItemId, Target> targets_;
    std::vector<ItemId> lit_;  // sorted
    // Room kept from look to look.
    std::vector<AppWindow> windows_;
    std::unordered_set<std::wstring> targetKeys_;
    std::unordered_set<std::wstring_view> runningKeys_;
    std::vector<DWORD> otherProcesses_;
    std::vector<ItemId> nowLit_;
    std::unordered_set<HWND> knownWindows_;
};

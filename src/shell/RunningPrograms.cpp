/*
 * Lights a shortcut when the key of the program it starts equals the key of a process that owns a
 * switchable window. Scan gathers the shortcuts' keys first, lists only the windows of matching
 * processes, and leaves its results in members that are read until the next look. Click and
 * WindowsOf list the windows afresh but reuse the cached shortcut keys.
 */
#include "shell/RunningPrograms.h"

#include <algorithm>
#include <memory>

#include "catalogue/Shortcut.h"

RunningPrograms::Source RunningPrograms::SystemSource() {
    // Shared because std::function copies its callable: every copy of the Source then uses the
    // same lister.
    auto windows = std::make_shared<SwitchableWindows>();
    return Source{[windows](const SwitchableWindows::Watched& watched, std::vector<AppWindow>& out) {
                      windows->List(watched, out);
                  },
                  ReadProcessImage, ReadLinkTarget};
}

RunningPrograms::RunningPrograms() : RunningPrograms(ProgramPaths(), SystemSource()) {}

// images_ is built from the two members, not the moved-from parameters, so paths_ and source_ must
// stay declared before it.
RunningPrograms::RunningPrograms(ProgramPaths paths, Source source)
    : paths_(std::move(paths)), source_(std::move(source)), images_(paths_, source_.readImage) {}

void RunningPrograms::SetEnabled(bool on) {
    enabled_ = on;
    if (on) return;
    lit_.clear();
    knownWindows_.clear();
    otherProcesses_.clear();
    watchesPrograms_ = false;
}

const std::wstring& RunningPrograms::TargetKey(const XShortcut& shortcut) {
    Target& target = targets_[shortcut.id];
    const std::wstring& path = shortcut.path ? *shortcut.path : std::wstring();
    // Round 0 marks a new entry, so even an empty path is looked up once.
    if (target.round == 0 || target.path != path) {
        target.path = path;
        const auto program = ProgramOfShortcut(shortcut, source_.linkTarget);
        target.key = program ? paths_.Key(*program) : std::wstring();
    }
    // Marks the entry as used in this look; Scan erases those left with an older round.
    target.round = round_;
    return target.key;
}

bool RunningPrograms::Scan(std::span<const XShortcut* const> shortcuts) {
    if (!enabled_) return false;
    ++round_;
    targetKeys_.clear();
    for (const XShortcut* shortcut : shortcuts) {
        if (!shortcut) continue;
        const std::wstring& key = TargetKey(*shortcut);
        if (!key.empty()) targetKeys_.insert(key);
    }
    watchesPrograms_ = !targetKeys_.empty();

    images_.BeginRound();
    windows_.clear();
    otherProcesses_.clear();
    // Only the windows of processes running a shortcut's program are looked at closely.
    if (watchesPrograms_)
        source_.listWindows(
            [this](DWORD process) {
                const std::wstring& key = images_.KeyOf(process);
                const bool target = !key.empty() && targetKeys_.count(key) != 0;
                // A process whose key is empty lands here too.
                if (!target) otherProcesses_.push_back(process);
                return target;
            },
            windows_);
    runningKeys_.clear();
    knownWindows_.clear();
    for (const AppWindow& w : windows_) {
        knownWindows_.insert(w.window);
        // The set holds views, so the key strings must outlive the lookups below. Only processes
        // with a non-empty key were picked, so a shortcut without a program matches nothing.
        runningKeys_.insert(images_.KeyOf(w.process));
    }
    nowLit_.clear();
    for (const XShortcut* shortcut : shortcuts)
        if (shortcut && runningKeys_.count(TargetKey(*shortcut))) nowLit_.push_back(shortcut->id);
    images_.EndRound();
    std::sort(otherProcesses_.begin(), otherProcesses_.end());
    otherProcesses_.erase(std::unique(otherProcesses_.begin(), otherProcesses_.end()), otherProcesses_.end());
    // Shortcuts gone from the bar are forgotten.
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.round != round_) it = targets_.erase(it);
        else ++it;
    }
    // IsLit's binary search needs this order, and the comparison needs one form: 7, 3, 7 becomes
    // 3, 7.
    std::sort(nowLit_.begin(), nowLit_.end());
    nowLit_.erase(std::unique(nowLit_.begin(), nowLit_.end()), nowLit_.end());
    if (nowLit_ == lit_) return false;
    lit_.swap(nowLit_);
    return true;
}

bool RunningPrograms::IsLit(ItemId shortcut) const {
    return enabled_ && std::binary_search(lit_.begin(), lit_.end(), shortcut);
}

SwitchAction RunningPrograms::Click(const XShortcut& shortcut, HWND front) {
    if (!enabled_) return SwitchAction{};
    return rule_.Click(shortcut.id, WindowsOf(shortcut), front);
}

std::vector<AppWindow> RunningPrograms::WindowsOf(const XShortcut& shortcut) {
    std::vector<AppWindow> program;
    if (!enabled_) return program;
    const std::wstring key = TargetKey(shortcut);
    // Fills a list of its own, leaving the last look's windows as they were.
    if (!key.empty()) source_.listWindows([&](DWORD process) { return images_.KeyOf(process) == key; }, program);
    return program;
}

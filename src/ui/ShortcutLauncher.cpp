#include "ui/ShortcutLauncher.h"

#include <optional>
#include <string>

#include "catalogue/Shortcut.h"
#include "common/LangTable.h"
#include "common/UserMessages.h"
#include "shell/Launch.h"
#include "shell/RunningPrograms.h"
#include "win/PostedText.h"
#include "win/WindowSwitch.h"

namespace {

const wchar_t* TextOf(const std::optional<std::wstring>& value) { return value ? value->c_str() : nullptr; }

void PostText(HWND window, const std::wstring& text) {
    ::PostMessageW(window, UWM_SHOW_MESSAGE, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

int Reported(int result, HWND reportTo, LaunchErrorText wording) {
    if (result == LAUNCH_OK) return result;
    if (wording == LaunchErrorText::kProgramMissing || result == LAUNCH_EXE_MISSING) PostText(reportTo, Lang.errorExe);
    else if (result == LAUNCH_FILE_MISSING) PostText(reportTo, Lang.errorFile);
    else PostOwnedText(reportTo, UWM_SHOW_MESSAGE, FormatLastError());
    return result;
}

}  // namespace

void CopyToStart(const XShortcut& shortcut, XShortcut& copy) {
    copy.CopyFrom(shortcut);
    if ((!copy.workingDir || copy.workingDir->empty()) && copy.path && !copy.path->empty()) {
        const size_t cut = copy.path->rfind(L'\\');
        if (cut != std::wstring::npos && cut > 0) copy.workingDir = copy.path->substr(0, cut);
    }
}

int StartShortcut(const XShortcut& shortcut, HWND reportTo, LaunchErrorText wording) {
    const int result = shortcut.command && !shortcut.command->empty()
                           ? LaunchShellCommand(TextOf(shortcut.command), TextOf(shortcut.path), TextOf(shortcut.command2))
                           : LaunchPath(TextOf(shortcut.workingDir), TextOf(shortcut.path), TextOf(shortcut.command2));
    return Reported(result, reportTo, wording);
}

int StartShortcutElevated(const XShortcut& shortcut, HWND reportTo, LaunchErrorText wording) {
    return Reported(LaunchElevated(TextOf(shortcut.workingDir), TextOf(shortcut.path), TextOf(shortcut.command2)),
                    reportTo, wording);
}

int OpenShortcut(const XShortcut& shortcut, HWND reportTo, LaunchErrorText wording, RunningPrograms* running,
                 OpenAs how, HWND front) {
    if (how == OpenAs::kSwitchOrStart && running) {
        const SwitchAction action = running->Click(shortcut, front);
        switch (action.kind) {
        case SwitchAction::Kind::kActivate:
            ActivateWindow(action.window);
            return LAUNCH_OK;
        case SwitchAction::Kind::kMinimize:
            MinimizeWindow(action.window);
            return LAUNCH_OK;
        case SwitchAction::Kind::kStart:
            break;
        }
    }
    return StartShortcut(shortcut, reportTo, wording);
}

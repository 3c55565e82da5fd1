#pragma once
// Starts a shortcut of the bar or of a strip. A failure is posted to the bar window as a text
// (UWM_SHOW_MESSAGE), which shows it in the program's message box once the input that started
// the launch has been handled: no modal loop ever runs inside a mouse handler.
#include <windows.h>

class RunningPrograms;
class XShortcut;

// How a failure is worded: by its cause (the bar), or always as a missing program (a strip).
enum class LaunchErrorText { kByCause, kProgramMissing };

// Starts `shortcut` (a command through the shell, else its path in its working folder with its
// parameters); on failure posts the text to `reportTo`. Returns the launch result.
int StartShortcut(const XShortcut& shortcut, HWND reportTo, LaunchErrorText wording);

// Makes `copy` the shortcut as a strip's click or the item menu starts it: without a working
// folder of its own it starts in the folder of its path. A copy, so that the launch does not
// depend on the list staying as it is and the stored shortcut never takes the folder in.
void CopyToStart(const XShortcut& shortcut, XShortcut& copy);

// Starts the program of `shortcut` with administrator rights (the system asks the user); a
// failure is posted as StartShortcut posts it.
int StartShortcutElevated(const XShortcut& shortcut, HWND reportTo, LaunchErrorText wording);
// How a click opens a shortcut: switching to its program when that runs (the plain click), or
// starting another copy (Shift or the middle button).
enum class OpenAs { kSwitchOrStart, kNewCopy };

// A click on `shortcut`, `front` being the window in front when the button went down: with
// kSwitchOrStart and a running program (`running` may be null), its window comes to the front or
// goes down; anything else is started as StartShortcut does. Returns the launch result
// (LAUNCH_OK after a switch).
int OpenShortcut(const XShortcut& shortcut, HWND reportTo, LaunchErrorText wording, RunningPrograms* running,
                 OpenAs how, HWND front);

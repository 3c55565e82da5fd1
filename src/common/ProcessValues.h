#pragma once
// Process-wide values shared by the bar's windows and helpers.
// Written on the user-interface thread; the ones the monitor thread reads or writes are atomic.
#include <atomic>

class LauncherController;

inline LauncherController* CurrentController = nullptr;

// Mirrors of the controller's BarMetrics (icon slot edge, most icons on the bar) for its code that
// does not take the metrics yet. shell/ and store/ never read them.
inline int IconSize = 0;
inline int MaxBarIcons = 18;
inline int ScreenWidth = 0;   // last SM_CXSCREEN
inline std::atomic<int> FullScreenWidth{0};   // last SM_CXFULLSCREEN, compared by the monitor thread
inline std::atomic<int> FullScreenHeight{0};  // last SM_CYFULLSCREEN
inline int Native64Bit = 0;   // the OS is x64
inline int BarAtBottom = 1;   // 1 bottom of the work area, 0 top
inline int AlwaysOnTop = 0;
inline int MessageBoxOpen = 0;
inline int SettingsDialogOpen = 0;
inline std::atomic<int> RecycleBinTracked{0};  // a Recycle Bin shortcut is on the bar
inline std::atomic<int> RecycleBinFull{0};     // last state seen by the monitor thread
inline std::atomic<int> MonitorRunning{0};

// Width of the empty-bar drop hint; measured when the texts are loaded.
inline int PlaceholderWidth = 144;

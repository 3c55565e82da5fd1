#pragma once
// Process-wide values shared by the bar's windows and helpers.
// Written and read on the user-interface thread; the two the watcher thread reads are atomic.
#include <atomic>

class LauncherController;

inline LauncherController* CurrentController = nullptr;

// The icon size and the most icons on the bar are the controller's BarMetrics, handed to whoever
// needs them.
inline int ScreenWidth = 0;   // width of the bar's monitor, as the placement last read it
inline std::atomic<int> FullScreenWidth{0};   // the placement's full-screen size: the bar's width limit
inline std::atomic<int> FullScreenHeight{0};
inline int Native64Bit = 0;   // the OS is x64
inline int BarAtBottom = 1;   // 1 bottom of the work area, 0 top
inline int AlwaysOnTop = 0;
inline int MessageBoxOpen = 0;
inline int SettingsDialogOpen = 0;
inline std::atomic<int> RecycleBinFull{0};     // the bin's state the bar last heard of (picks its picture)
inline std::atomic<int> MonitorRunning{0};

// Width of the empty-bar drop hint; measured when the texts are loaded.
inline int PlaceholderWidth = 144;

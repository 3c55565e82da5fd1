#pragma once
// Holds the running bar together: owns its parts (settings, renderer, frames, pointer input,
// strip, chrome, pictures, the system watcher), lays the bar out and routes the bar window's
// messages to the part whose job they are.
#include <windows.h>

#include <memory>

#include "bar/BarAccessibility.h"
#include "bar/BarChrome.h"
#include "bar/BarHiding.h"
#include "bar/BarKeyboard.h"
#include "bar/BarPlacement.h"
#include "bar/BarPointerInput.h"
#include "bar/BarRenderer.h"
#include "bar/DropTarget.h"
#include "bar/FrameComposer.h"
#include "bar/ItemMenu.h"
#include "bar/PictureScheduler.h"
#include "bar/RunningWatch.h"
#include "bar/StripCoordinator.h"
#include "strip/OpenCategory.h"
#include "bar/SystemImageLists.h"
#include "bar/SystemWatcher.h"
#include "store/SettingsAutosave.h"
#include "store/SettingsStore.h"
#include "ui/SettingsDialog.h"

class LauncherController {
public:
    explicit LauncherController(HWND mainWindow);
    ~LauncherController();
    LauncherController(const LauncherController&) = delete;
    LauncherController& operator=(const LauncherController&) = delete;

    // The bar window's procedure offers every message here first; true when it was handled.
    // Input, timers and the program's own messages arrive through whatever message loop runs
    // (the bar's, a message box's, the settings dialog's, a menu's).
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // UWM_CLICKED on the bar window.
    void OnCommand(WPARAM commandId);
    // Ends the bar's message loop; the settings are saved once it has ended.
    enum class QuitBy { kUser, kOtherProgram };
    void Quit(QuitBy by);
    // Who asked the bar to quit: only the user who pressed its button hears of a failed save.
    QuitBy quitBy = QuitBy::kOtherProgram;
    // The user changed what is saved: Config.ini is written a moment later.
    void SettingsChanged() { autosave->Changed(); }
    SettingsAutosave& Autosave() { return *autosave; }
    // A drag is moving shortcuts or holds a stand-in: what the lists hold is not settled.
    bool EditInProgress() const;
    // Runs the settings dialog (command 33675) and applies what its OK changed.
    void OpenSettings();
    // The menu of `item` (the bar's empty part when its kind is kNone) at `screen`; returns once
    // the user chose an entry or dismissed it.
    void OpenItemMenu(const CurrentItem& item, POINT screen);
    // An item menu runs its own message loop now.
    bool ItemMenuOpen() const { return itemMenu && itemMenu->IsOpen(); }
    // The settings dialog while it runs, else null.
    CSettingDlg* SettingsDialog() const { return settingsDialog.get(); }
    // UWM_REFRESH: the screen or the work area may have changed.
    void OnRefreshLayout();

    void Relayout();
    void PlaceWindow(int length);
    void Redraw();
    // Redraws for the pointer's latest position, at most once per display refresh.
    void RedrawForPointer();
    void Present() { frames->Present(barRect); }

    // Opens the strip for the pressed category when none is open, or hides it once the open
    // category is cleared.
    void SyncStrip() { strips->Sync(); }
    void OpenStrip() { strips->Open(); }
    void CloseStrip(bool evenIfNotShown = false) { strips->Close(evenIfNotShown); }
    // The open strip shows its category's shortcuts again after one of them was hidden.
    void RefillStrip() { strips->Refill(); }
    bool StripIsOpen() const { return strips->IsOpen(); }
    C2ndLevel* Strip() const { return strips->StripIfMade(); }
    bool ReorderDuringDrag(POINT p) { return pointer->ReorderDuringDrag(p); }
    void UpdateTitle() { pointer->UpdateTitle(); }

    SettingsStore* Settings() const { return settings.get(); }
    BarRenderer* Renderer() const { return renderer.get(); }
    FrameComposer& Frames() { return *frames; }
    BarPointerInput& Pointer() { return *pointer; }
    // The keyboard on the bar; its PutKeyboardOnBar is what the hotkey does.
    BarKeyboard& Keyboard() { return *keyboard; }
    const BarKeyboard& Keyboard() const { return *keyboard; }
    BarAccessibility& Accessibility() { return *accessibility; }
    PressTracker& Press() { return pointer->Press(); }
    BarChrome& Chrome() { return *chrome; }
    PictureScheduler& Pictures() { return *pictures; }
    SystemWatcher& Watcher() { return *watcher; }
    RunningWatch& Running() { return *running; }
    // Slides the bar away and back as [GENERALSETTING] visibility asks; null until the bar is up.
    BarHiding* Hiding() const { return hiding.get(); }
    HWND MainWindow() const { return mainWindow; }
    BarPressState PressState() const;
    Gdiplus::Bitmap* Canvas() const { return frames->Canvas(); }
    CTitleBar* TitleLabel() const { return chrome->TitleLabelIfMade(); }
    // The bar's OLE drop target; it also holds the picture of the bar's own icon drags.
    XMyDropTarget* DropTarget() const { return dropTarget.get(); }
    // The bar window is going: OLE must stop calling the drop target.
    void RevokeDropTarget();

    RECT barRect{};  // screen
    // Which category's strip is open: the bar's own, not the store's; cleared before the store
    // lets its categories go (a factory reset, OK of the settings dialog).
    OpenCategory openCategory;
    // Which edge the bar is docked to.
    BarEdge Edge() const { return placement.Edge(); }
    // Where the bar and its strip go on which monitor.
    BarPlacement& Placement() { return placement; }

private:
    bool OnPointerMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Start-up work the first frame does not need, done from a message posted by the constructor.
    // Each piece is also made on first use.
    void FinishStartUp();
    void OnRecycleBinChanged(bool full);

    HWND mainWindow;

    BarPlacement placement{SystemDisplayLayoutSource()};

public:
    // Every length of the bar for the current screen; the parts keep a reference.
    BarMetrics metrics{placement.Metrics()};

private:
    // The screen values the bar's code reads, from the placement.
    void TakeScreenValues();
    // The metrics of the bar's monitor now; pictures again when the icon size or scale changed.
    void TakeMetrics();
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<SettingsAutosave> autosave;
    std::unique_ptr<RunningWatch> running;
    std::unique_ptr<BarRenderer> renderer;
    std::unique_ptr<FrameComposer> frames;
    std::unique_ptr<BarChrome> chrome;
    std::unique_ptr<PictureScheduler> pictures;
    std::unique_ptr<BarPointerInput> pointer;
    std::unique_ptr<StripCoordinator> strips;
    std::unique_ptr<BarKeyboard> keyboard;
    std::unique_ptr<BarAccessibility> accessibility;
    std::unique_ptr<XMyDropTarget> dropTarget;
    std::unique_ptr<CSettingDlg> settingsDialog;
    std::unique_ptr<ItemMenu> itemMenu;
    SystemImageLists imageLists;
    // A layout asked for while the settings dialog runs waits for it to close: the dialog edits
    // copies of the categories that its OK puts in place.
    bool layoutDue = false;
    std::unique_ptr<SystemWatcher> watcher;
    std::unique_ptr<BarHiding> hiding;
};

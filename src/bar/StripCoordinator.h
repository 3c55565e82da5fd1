#pragma once
// Opens and closes the strip of a category over (or under) the bar: which category is open, the
// marks and dimming of the bar that go with it, the strip window's place, and the settings
// popup, which stays grey while a strip is open.
#include <windows.h>

#include <memory>

#include "strip/SecondLevelStrip.h"

class LauncherController;

class StripCoordinator {
public:
    explicit StripCoordinator(LauncherController& bar);
    ~StripCoordinator();
    StripCoordinator(const StripCoordinator&) = delete;
    StripCoordinator& operator=(const StripCoordinator&) = delete;

    // The strip window, made on first use.
    C2ndLevel& Strip();
    C2ndLevel* StripIfMade() const { return strip_.get(); }
    bool IsOpen() const { return open_; }

    // Makes the pressed category the open one and shows its strip.
    void Open();
    // Clears the open category and hides the strip. Only a shown strip is closed, unless
    // evenIfNotShown: a category click clears an open category the strip never showed.
    void Close(bool evenIfNotShown = false);
    // Opens the strip for the pressed category when none is open, or hides it once the open
    // category is cleared.
    void Sync();
    // The open strip is filled again with its category's shown shortcuts (one was hidden).
    void Refill() {
        if (open_) Show();
    }
    // After a layout: the open strip follows its category, or closes when it has none.
    void FollowLayout();
    // The display scale changed: an open strip closes and the window is let go, to be made
    // again, with its pictures, at the new scale.
    void ScaleChanged();

private:
    // Screen point of the strip's top-left for the pressed category with `shown` shortcuts.
    POINT Origin(int shown) const;
    void Show();

    LauncherController& bar_;
    std::unique_ptr<C2ndLevel> strip_;
    bool open_ = false;
};

#pragma once
// The timers of the bar window. WM_TIMER tells them apart by id alone, so every id has one
// owner and is written only here.
#include <windows.h>

enum class BarTimer : UINT_PTR {
    kFrame = 1,       // FrameComposer: a frame held back until the display's next refresh
    kPictures = 2,    // PictureScheduler: pending pictures made while the bar is idle
    kAutosave = 3,    // SettingsAutosave (store/, given it by the controller): the save after a change
    kRunning = 4,     // RunningWatch: a burst of window events gathered into one look
    kVisibility = 5,  // BarHiding: the next deadline of BarVisibility
    kSlide = 6,       // BarHiding: one frame of the slide
};

// The id SetTimer, KillTimer and WM_TIMER carry.
constexpr UINT_PTR TimerId(BarTimer timer) { return static_cast<UINT_PTR>(timer); }

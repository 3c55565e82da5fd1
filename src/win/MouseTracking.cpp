#include "win/MouseTracking.h"

#include "win/Wine.h"

namespace {
// How late, at most, Wine reports that the pointer left after it had come to rest.
constexpr DWORD kRestingPollMs = 150;
}  // namespace

bool TrackHoverAndLeave(HWND window) {
    TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, window, 1};
    return ::TrackMouseEvent(&track) != FALSE;
}

void SlowDownLeavePolling(HWND window) {
    if (!RunningUnderWine()) return;
    // One more hover after this poll period; the caller ignores it.
    TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, window, kRestingPollMs};
    ::TrackMouseEvent(&track);
}

// Putting the bar window into the topmost band and out of it, whatever windows it owns.
#include <gtest/gtest.h>

#include <vector>

#include "win/TopmostBand.h"
#include "win/UniqueHandle.h"

namespace {

UniqueHwnd MakePopup(HWND owner, bool visible) {
    return UniqueHwnd(::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | (visible ? WS_VISIBLE : 0),
                                        10, 10, 30, 20, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr));
}

struct OwnedWindows {
    const char* name;
    int hidden;
    int shown;
};

// Wine linked an owner after its owned windows and dropped its topmost flag unless some other
// topmost window lay below that spot: the common case of an owner with any owned window at all.
TEST(TopmostBand, AnOwnerEntersAndLeavesTheBandWhateverItOwns) {
    const OwnedWindows cases[] = {{"nothing owned", 0, 0}, {"one hidden", 1, 0}, {"three hidden", 3, 0},
                                  {"hidden and shown", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UniqueHwnd owner = MakePopup(nullptr, true);
        ASSERT_TRUE(owner);
        std::vector<UniqueHwnd> owned;
        for (int i = 0; i < c.hidden; ++i) owned.push_back(MakePopup(owner.Get(), false));
        for (int i = 0; i < c.shown; ++i) owned.push_back(MakePopup(owner.Get(), true));

        EXPECT_TRUE(PlaceInTopmostBand(owner.Get(), true, SWP_NOACTIVATE));
        EXPECT_TRUE(IsInTopmostBand(owner.Get()));
        // Asking again, as every re-layout does, keeps it there.
        EXPECT_TRUE(PlaceInTopmostBand(owner.Get(), true, SWP_NOACTIVATE));
        RestackTopmostWindow(owner.Get());
        EXPECT_TRUE(IsInTopmostBand(owner.Get()));
        for (const auto& window : owned) {
            HWND above = window.Get();
            // Owned windows stay above their owner in the z-order.
            bool ownerBelow = false;
            for (HWND w = ::GetWindow(above, GW_HWNDNEXT); w; w = ::GetWindow(w, GW_HWNDNEXT))
                ownerBelow = ownerBelow || w == owner.Get();
            EXPECT_TRUE(ownerBelow);
        }

        EXPECT_TRUE(PlaceInTopmostBand(owner.Get(), false, SWP_NOACTIVATE));
        EXPECT_FALSE(IsInTopmostBand(owner.Get()));
        owned.clear();
    }
}

TEST(TopmostBand, LeavesThePositionAndSizeAlone) {
    UniqueHwnd window = MakePopup(nullptr, true);
    ASSERT_TRUE(window);
    RECT before{}, after{};
    ::GetWindowRect(window.Get(), &before);
    PlaceInTopmostBand(window.Get(), true, SWP_NOACTIVATE);
    PlaceInTopmostBand(window.Get(), false, SWP_NOACTIVATE);
    ::GetWindowRect(window.Get(), &after);
    EXPECT_TRUE(::EqualRect(&before, &after));
}

}  // namespace

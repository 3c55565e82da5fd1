// A system-allocated text posted to a window: the receiver gets it, or it is freed at once.
#include <gtest/gtest.h>

#include <windows.h>

#include "win/PostedText.h"

namespace {

constexpr UINT kShowText = WM_APP + 7;

enum class Target { Live, Destroyed, None };

HWND MakeWindow() {
    return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                             nullptr);
}

// A movable block stands in for the text (the helper never reads it): unlike a fixed block's
// pointer, its handle says reliably whether it was freed.
wchar_t* NewText() {
    HLOCAL block = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 32);
    return static_cast<wchar_t*>(block);
}

bool Freed(wchar_t* text) { return ::LocalFlags(text) == LMEM_INVALID_HANDLE; }

}  // namespace

TEST(PostOwnedText, TheReceiverGetsTheTextOrItIsFreed) {
    const struct {
        const char* name;
        Target target;
        bool posted;
    } cases[] = {
        {"live window", Target::Live, true},
        {"window that is gone", Target::Destroyed, false},
        {"no window", Target::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = c.target == Target::None ? nullptr : MakeWindow();
        if (c.target != Target::None) {
            ASSERT_NE(window, nullptr);
        }
        if (c.target == Target::Destroyed) ::DestroyWindow(window);
        wchar_t* text = NewText();
        ASSERT_NE(text, nullptr);

        EXPECT_EQ(PostOwnedText(window, kShowText, text), c.posted);

        MSG msg{};
        const bool arrived = ::PeekMessageW(&msg, nullptr, kShowText, kShowText, PM_REMOVE) != FALSE;
        EXPECT_EQ(arrived, c.posted);
        EXPECT_EQ(Freed(text), !c.posted);
        if (arrived) {
            EXPECT_EQ(msg.hwnd, window);
            EXPECT_EQ(reinterpret_cast<wchar_t*>(msg.wParam), text);
            EXPECT_EQ(msg.lParam, 1);
            ::LocalFree(reinterpret_cast<wchar_t*>(msg.wParam));  // as the receiver does
        }
        if (c.target == Target::Live) ::DestroyWindow(window);
    }
}

TEST(PostOwnedText, NullTextPostsNothing) {
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(PostOwnedText(window, kShowText, nullptr));
    MSG msg{};
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, kShowText, kShowText, PM_REMOVE));
    ::DestroyWindow(window);
}

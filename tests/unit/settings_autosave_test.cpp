// Saving a moment after a change: when it writes, when it waits, and what a failure leaves armed.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "GdiplusTestEnvironment.h"
#include "TestSupport.h"
#include "common/ProcessValues.h"
#include "shell/MakeShortcut.h"
#include "shell/Paths.h"
#include "store/ConfigEncoding.h"
#include "store/ConfigFile.h"
#include "store/SettingsAutosave.h"

namespace {

using Outcome = SettingsStore::SaveOutcome;

// The test window's timer the autosave is given.
constexpr UINT_PTR kTimer = 3;

// Gives a test its own folder tree, store and timer window. The autosave is left for Autosave() to
// build, so a test can change the store or set busy_ first.
class AutosaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        // Process id and counter together keep the folder apart from those of other tests, in this
        // process or another running beside it.
        root_ = std::wstring(temp) + L"lumidock-autosave-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        ASSERT_TRUE(std::filesystem::create_directories(root_));
        // The variable has to point into root_ before the store expands its paths, because
        // ConfigPath() looks for Config.ini below that folder.
        profile_.emplace(L"USERPROFILE", root_);
        store_ = std::make_unique<SettingsStore>(SettingsStore::Empty{}, MetricsForIconSize(48));
        store_->ExpandPaths();
        ASSERT_EQ(store_->SaveAll(), 1);  // what the store holds now counts as saved
        // A message-only window stays invisible yet still receives WM_TIMER, which is what the
        // message loop test needs.
        window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }

    void TearDown() override
    {
        // The autosave was built on the window and the store, so it goes before both.
        autosave_.reset();
        DestroyWindow(window_);
        store_.reset();
        profile_.reset();
        // A test that stopped early can leave the file read-only, and Windows refuses to delete
        // such a file.
        SetFileAttributesW(ConfigPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFolderTree(root_);
    }

    std::wstring ConfigPath() const { return root_ + L"\\AppData\\Local\\Quillon\\Lumidock\\Config.ini"; }

    SettingsAutosave& Autosave()
    {
        // The lambda reads busy_ when called, not when built, so a test can start or end a drag
        // later.
        if (!autosave_)
            autosave_ = std::make_unique<SettingsAutosave>(window_, kTimer, *store_, [this] { return busy_; });
        return *autosave_;
    }

    // The user added a shortcut.
    void Change()
    {
        XShortcut shortcut;
        shortcut.title = L"Added " + std::to_wstring(++added_);
        shortcut.command = L"cmd" + std::to_wstring(added_);
        store_->userCategory->AddShortcut(shortcut);
    }

    // Compares the stored count of the USER section with added_. A missing entry reads as empty
    // text, which matches no number; without a change both sides are 0.
    bool FileHoldsLastChange() const
    {
        const ConfigFile file(ConfigPath());
        return file.ReadString(L"USER", L"subitems", L"", 16) == std::to_wstring(added_);
    }

    std::wstring root_;
    std::optional<ScopedVariable> profile_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<SettingsAutosave> autosave_;
    HWND window_ = nullptr;
    bool busy_ = false;
    int added_ = 0;

private:
    // Static because gtest builds a new fixture object for each test; a plain member would start
    // at 0 again.
    static inline int counter_ = 0;
};

// What one timer tick does in each state.
struct TickCase {
    const char* name;
    bool change;
    bool busy;
    bool readOnly;
    Outcome outcome;     // after the tick (kUnchanged also when the tick did not save at all)
    bool written;        // the file holds the change afterwards
    bool armedAgain;     // the timer is set again
};

// The unchanged row expects written to be true because the file already says 0 and added_ is 0.
// Only the waiting and the failing row arm the timer again.
const TickCase kTickCases[] = {
    {"ChangedIsSaved", true, false, false, Outcome::kSaved, true, false},
    {"NothingChangedWritesNothing", false, false, false, Outcome::kUnchanged, true, false},
    {"ADragInProgressWaits", true, true, false, Outcome::kUnchanged, false, true},
    {"AReadOnlyFileFailsAndIsTriedAgain", true, false, true, Outcome::kFailed, false, true},
};

class AutosaveTickTest : public AutosaveTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(AutosaveTickTest, SavesOnlyWhenSomethingSettledChanged)
{
    const TickCase& c = GetParam();
    if (c.change)
        Change();
    busy_ = c.busy;
    if (c.readOnly)
        ASSERT_TRUE(SetFileAttributesW(ConfigPath().c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = ReadFileBytes(ConfigPath(), 1 << 20).value_or("");
    Autosave().Changed();
    EXPECT_TRUE(Autosave().Pending());
    Autosave().OnTimer();
    EXPECT_EQ(static_cast<int>(Autosave().LastOutcome()), static_cast<int>(c.outcome));
    EXPECT_EQ(FileHoldsLastChange(), c.written);
    EXPECT_EQ(Autosave().Pending(), c.armedAgain);
    // Waiting or failing must leave the old bytes whole, not a shortened or half-written file.
    if (!c.written) {
        EXPECT_EQ(ReadFileBytes(ConfigPath(), 1 << 20).value_or(""), before);
    }

    // Once the drag is over or the file writable again, the next tick saves.
    busy_ = false;
    SetFileAttributesW(ConfigPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    Autosave().OnTimer();
    EXPECT_TRUE(FileHoldsLastChange());
    EXPECT_FALSE(Autosave().Pending());
}

INSTANTIATE_TEST_SUITE_P(Ticks, AutosaveTickTest, ::testing::ValuesIn(kTickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutosaveTest, TheTimerSavesAMomentAfterTheLastChange)
{
    Change();
    const auto start = std::chrono::steady_clock::now();
    Autosave().Changed();
    EXPECT_FALSE(FileHoldsLastChange()) << "not at once";
    // The bar's message loop: WM_TIMER goes to the window, which hands it on here.
    while (!FileHoldsLastChange() && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The window is a plain STATIC control, so dispatching its WM_TIMER would not reach
            // the autosave; the loop has to hand it over.
            if (message.message == WM_TIMER && message.hwnd == window_ && Autosave().IsTimer(message.wParam))
                Autosave().OnTimer();
            else
                DispatchMessageW(&message);
        }
        Sleep(20);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(FileHoldsLastChange());
    // The clock starts before Changed(), so took covers the full delay; 100 ms of slack absorbs
    // timer inaccuracy.
    EXPECT_GE(took, std::chrono::milliseconds(SettingsAutosave::kDelayMs - 100));
    EXPECT_FALSE(std::filesystem::exists(store_->TempConfigPath()));
}

}  // namespace

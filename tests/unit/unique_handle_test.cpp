// Owners of Win32 handles: each value freed exactly once, ownership moves, scoped DCs and locks.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/Paths.h"
#include "win/UniqueHandle.h"

namespace {

// ------------------------------------------------------------ the template, with recorded frees

std::vector<int>& Closed() {
    // One list for the whole process, shared by both traits structs, because their Close functions
    // are static and have nowhere else to write. It keeps its entries until a test clears it.
    static std::vector<int> closed;
    return closed;
}

// Plain ints stand for handles. Close frees nothing and only appends, so a double free shows up as
// a repeated value and a leak as a missing one.
struct RecordingTraits {
    using Type = int;
    static int Empty() noexcept { return 0; }
    static bool IsValid(int value) noexcept { return value != 0; }
    static void Close(int value) noexcept { Closed().push_back(value); }
};
using Owner = UniqueResource<RecordingTraits>;

// A sentinel that is not zero, as find handles have.
struct MinusOneTraits {
    using Type = int;
    static int Empty() noexcept { return -1; }
    static bool IsValid(int value) noexcept { return value != -1; }
    static void Close(int value) noexcept { Closed().push_back(value); }
};
using MinusOneOwner = UniqueResource<MinusOneTraits>;

// The lambdas capture nothing, so they convert to a plain function pointer and can report frees
// only through Closed().
struct OwnershipCase {
    const char* name;
    void (*run)();
    std::vector<int> closed;  // every value freed, in order, once all owners are gone
};

const OwnershipCase kOwnershipCases[] = {
    {"DestructorFreesWhatIsHeld", [] { Owner a(7); }, {7}},
    {"EmptyOwnersFreeNothing", [] { Owner a; Owner b(0); EXPECT_FALSE(a); EXPECT_FALSE(b); }, {}},
    {"ResetFreesOldAndKeepsNew",
     [] {
         Owner a(1);
         a.Reset(2);
         // Checked while the owner is still alive: 1 must go during Reset itself, and 2 follows
         // when the scope ends.
         EXPECT_EQ(Closed(), std::vector<int>{1});
         EXPECT_EQ(a.Get(), 2);
     },
     {1, 2}},
    {"ResetToEmpty",
     [] {
         Owner a(1);
         a.Reset();
         EXPECT_FALSE(a);
     },
     {1}},
    {"ReleaseHandsOverWithoutFreeing",
     [] {
         Owner a(3);
         EXPECT_EQ(a.Release(), 3);
         EXPECT_FALSE(a);
     },
     {}},
    {"MoveConstructionTransfers",
     [] {
         Owner a(4);
         Owner b(std::move(a));
         // Reading the moved-from owner is intended. If it still held 4, both destructors would
         // record it and the list would be {4, 4}.
         EXPECT_FALSE(a);
         EXPECT_EQ(b.Get(), 4);
     },
     {4}},
    {"MoveAssignmentFreesTargetFirst",
     [] {
         Owner a(5);
         Owner b(6);
         b = std::move(a);
         // The assignment frees b's old 6 at once. At the scope end b frees the 5 it took over and
         // the emptied a adds nothing, which gives {6, 5}.
         EXPECT_EQ(Closed(), std::vector<int>{6});
         EXPECT_FALSE(a);
         EXPECT_EQ(b.Get(), 5);
     },
     {6, 5}},
    {"MoveAssignmentIntoEmpty",
     [] {
         Owner a(5);
         Owner b;
         b = std::move(a);
         EXPECT_TRUE(Closed().empty());
     },
     {5}},
    {"SelfMoveAssignmentKeepsTheValue",
     [] {
         Owner a(8);
         Owner& same = a;
         // Source and target are one object here. An assignment that freed its target before
         // taking the value would record 8 early and leave the owner empty or holding a freed
         // value.
         a = std::move(same);
         EXPECT_EQ(a.Get(), 8);
     },
     {8}},
    {"PutFreesTheHeldValueFirst",
     [] {
         Owner a(9);
         // Put gives the address of the owner's own slot, as an API with an out parameter needs.
         // The held 9 is freed and the slot emptied first, so the 10 written through the pointer
         // is simply owned from then on.
         int* out = a.Put();
         EXPECT_EQ(Closed(), std::vector<int>{9});
         EXPECT_EQ(*out, 0);
         *out = 10;
         EXPECT_EQ(a.Get(), 10);
     },
     {9, 10}},
    {"OwnersInAGrowingVector",
     [] {
         std::vector<Owner> owners;
         // A small capacity makes the second emplace_back reallocate while the first owner holds
         // 11. The expected {11, 12} also counts on the vector destroying its elements front to
         // back.
         owners.reserve(1);
         owners.emplace_back(11);
         owners.emplace_back(12);  // moves the first owner
         EXPECT_TRUE(Closed().empty());
     },
     {11, 12}},
    {"NonZeroSentinelIsEmpty",
     [] {
         MinusOneOwner a;
         EXPECT_FALSE(a);
         EXPECT_EQ(a.Get(), -1);
         MinusOneOwner b(0);  // zero is a real value here
         EXPECT_TRUE(b);
         EXPECT_EQ(b.Release(), 0);
         EXPECT_EQ(b.Get(), -1);
         // The only owner still holding something at the end: a was empty and b gave its zero
         // away, so the single recorded 0 comes from here.
         MinusOneOwner c(0);
     },
     {0}},
};

class Ownership : public ::testing::TestWithParam<OwnershipCase> {};

TEST_P(Ownership, EveryValueFreedExactlyOnce) {
    // Entries of earlier cases would otherwise be compared too.
    Closed().clear();
    GetParam().run();
    // run() has returned, so its local owners are destroyed and their frees are in the list. Order
    // counts as well as content.
    EXPECT_EQ(Closed(), GetParam().closed);
}

INSTANTIATE_TEST_SUITE_P(UniqueResource, Ownership, ::testing::ValuesIn(kOwnershipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the aliases on real handles

TEST(UniqueHandle, NullAndInvalidHandleValueAreBothEmpty) {
    EXPECT_FALSE(UniqueHandle());
    EXPECT_FALSE(UniqueHandle(nullptr));
    // Win32 reports failure both ways: CreateEventW returns null, CreateFileW returns
    // INVALID_HANDLE_VALUE.
    UniqueHandle invalid(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(invalid);
    EXPECT_FALSE(UniqueFindHandle());
    EXPECT_EQ(UniqueFindHandle().Get(), INVALID_HANDLE_VALUE);
}

const wchar_t* EventName() {
    // The process id keeps parallel runs from seeing each other's event, and the static string
    // keeps the returned pointer valid.
    static const std::wstring name = L"lumidock-unique-handle-test-" + std::to_wstring(::GetCurrentProcessId());
    return name.c_str();
}

// A named event exists while any handle to it is open.
bool EventExists() {
    // The probe's own handle closes on return, so asking does not keep the event alive.
    UniqueHandle probe(::OpenEventW(SYNCHRONIZE, FALSE, EventName()));
    return static_cast<bool>(probe);
}

// GetObjectType returns 0 for a handle that is no longer valid, so this also answers whether the
// object still exists.
bool IsBitmap(HBITMAP bitmap) { return ::GetObjectType(bitmap) == OBJ_BITMAP; }
bool IsBrush(HGDIOBJ brush) { return ::GetObjectType(brush) == OBJ_BRUSH; }
bool IsIcon(HICON icon) {
    // GetIconInfo creates two bitmaps that the caller must delete, or every probe would leak them.
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) return false;
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return true;
}

// The object lives through two moves and goes with its last owner.
template <class OwnerType, class Alive>
void ExpectFreedWithLastOwner(typename OwnerType::Type raw, Alive alive) {
    // Without this, a creation that failed would let the last check pass for an object that never
    // existed.
    ASSERT_TRUE(alive(raw));
    {
        OwnerType first(raw);
        OwnerType second(std::move(first));
        EXPECT_TRUE(alive(raw));
        OwnerType third;
        third = std::move(second);
        EXPECT_TRUE(alive(raw));
        EXPECT_EQ(third.Get(), raw);
    }
    EXPECT_FALSE(alive(raw));
}

struct RealHandleCase {
    const char* name;
    void (*run)();
};

// The icon case works on a copy because LoadIconW returns a shared system icon, which must not be
// destroyed.
const RealHandleCase kRealHandleCases[] = {
    {"KernelEvent",
     [] {
         ExpectFreedWithLastOwner<UniqueHandle>(::CreateEventW(nullptr, TRUE, FALSE, EventName()),
                                                [](HANDLE) { return EventExists(); });
     }},
    {"Bitmap", [] { ExpectFreedWithLastOwner<UniqueHBitmap>(::CreateBitmap(2, 2, 1, 32, nullptr), IsBitmap); }},
    {"GdiBrush", [] { ExpectFreedWithLastOwner<UniqueGdiObject>(::CreateSolidBrush(RGB(1, 2, 3)), IsBrush); }},
    {"Icon",
     [] { ExpectFreedWithLastOwner<UniqueHIcon>(::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION)), IsIcon); }},
    {"ReleasedBitmapOutlivesItsOwner",
     [] {
         HBITMAP raw = nullptr;
         {
             UniqueHBitmap owner(::CreateBitmap(2, 2, 1, 32, nullptr));
             ASSERT_TRUE(owner);
             raw = owner.Release();
         }
         EXPECT_TRUE(IsBitmap(raw));
         ::DeleteObject(raw);
     }},
};

class RealHandles : public ::testing::TestWithParam<RealHandleCase> {};

TEST_P(RealHandles, FreedOnceTheLastOwnerGoes) { GetParam().run(); }

INSTANTIATE_TEST_SUITE_P(UniqueResource, RealHandles, ::testing::ValuesIn(kRealHandleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ a find handle over a made folder

struct FolderCase {
    const char* name;
    std::vector<std::wstring> files;
};

const FolderCase kFolderCases[] = {
    {"NoMatch", {}},
    {"OneFile", {L"a.txt"}},
    {"SeveralFiles", {L"a.txt", L"b.txt", L"c.txt"}},
    {"NonAsciiNames", {L"\u00DF.txt", L"\u00E9.txt", L"\u0131.txt", L"\u0130.txt"}},
};

class FindOverFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FindOverFolder, MovedHandleGoesOnWhereTheFirstStopped) {
    wchar_t base[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, base), 0u);
    // Widened character by character below, which is right only for ASCII case names.
    const std::string name = GetParam().name;
    const std::wstring folder = std::wstring(base) + L"lumidock-find-" + std::to_wstring(::GetCurrentProcessId()) +
                                L"-" + std::wstring(name.begin(), name.end());
    ASSERT_TRUE(CreateFolderTree(folder));
    for (const std::wstring& file : GetParam().files) {
        // The handle closes at the end of each pass, so it does not stand in the way of deleting
        // the folder later.
        UniqueHandle made(::CreateFileW((folder + L"\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(made);
    }
    {
        // A file the pattern leaves out.
        UniqueHandle other(::CreateFileW((folder + L"\\other.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(other);
    }

    std::vector<std::wstring> found;
    {
        WIN32_FIND_DATAW entry;
        UniqueFindHandle first(::FindFirstFileW((folder + L"\\*.txt").c_str(), &entry));
        EXPECT_EQ(static_cast<bool>(first), !GetParam().files.empty());
        if (first) {
            // FindFirstFileW already delivers the first match. With three files this adds one name
            // and the loop the other two.
            found.emplace_back(entry.cFileName);
            UniqueFindHandle search(std::move(first));
            EXPECT_FALSE(first);
            EXPECT_EQ(first.Get(), INVALID_HANDLE_VALUE);
            while (::FindNextFileW(search.Get(), &entry)) found.emplace_back(entry.cFileName);
            // Tells a finished listing from a failed one. It must directly follow the loop, before
            // another call can change the last error.
            EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        }
    }
    std::vector<std::wstring> expected = GetParam().files;
    // The file system promises no order of names, so both lists are sorted before comparing.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(DeleteFolderTree(folder));
}

INSTANTIATE_TEST_SUITE_P(UniqueFindHandle, FindOverFolder, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ scoped DC and global lock

TEST(ScopedGetDC, ScreenAndWindowDCs) {
    {
        ScopedGetDC screen(nullptr);
        ASSERT_TRUE(screen);
        EXPECT_EQ(::GetDeviceCaps(screen.Get(), TECHNOLOGY), DT_RASDISPLAY);
    }
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        ScopedGetDC dc(window);
        ASSERT_TRUE(dc);
        EXPECT_EQ(::WindowFromDC(dc.Get()), window);
    }
    ::DestroyWindow(window);
}

// GlobalFlags packs the lock count together with other flags, hence the mask.
UINT LockCount(HGLOBAL memory) { return ::GlobalFlags(memory) & GMEM_LOCKCOUNT; }

TEST(ScopedGlobalLock, EachLockUndoneOnceAtItsScopeEnd) {
    // Only moveable memory keeps a lock count; for fixed memory it stays zero.
    UniqueHGlobal memory(::GlobalAlloc(GMEM_MOVEABLE, sizeof(int)));
    ASSERT_TRUE(memory);
    for (UINT depth : {1u, 2u, 3u}) {
        SCOPED_TRACE(depth);
        std::vector<std::unique_ptr<ScopedGlobalLock>> locks;
        for (UINT i = 0; i < depth; ++i) {
            locks.push_back(std::make_unique<ScopedGlobalLock>(memory.Get()));
            ASSERT_TRUE(*locks.back());
            EXPECT_EQ(LockCount(memory.Get()), i + 1);
        }
        *locks.front()->As<int>() = static_cast<int>(depth) * 100;
        // At depth 3 the count goes 2, 1, 0 as the locks are popped, always equal to the locks
        // left.
        while (!locks.empty()) {
            locks.pop_back();
            EXPECT_EQ(LockCount(memory.Get()), static_cast<UINT>(locks.size()));
        }
        // Locked afresh after the count fell to zero: the value written under the first lock, 200
        // at depth 2, must still be there.
        ScopedGlobalLock again(memory.Get());
        EXPECT_EQ(*again.As<const int>(), static_cast<int>(depth) * 100);
    }
    EXPECT_EQ(LockCount(memory.Get()), 0u);

    ScopedGlobalLock none(nullptr);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Get(), nullptr);
}

}  // namespace

// Shortcuts, the locked shortcut list and categories.
#include <gtest/gtest.h>

#include "common/ProcessValues.h"
#include "catalogue/Category.h"
#include "catalogue/Reorder.h"
#include "catalogue/Shortcut.h"
#include "catalogue/ShortcutList.h"
#include "gfx/Drawing.h"

#include <atomic>
#include <cwctype>
#include <functional>
#include <thread>
#include <optional>
#include <string>
#include <vector>

namespace {

using OptText = std::optional<std::wstring>;
using ShortcutList = _TXLkList<XShortcut>;

// One shortcut per letter; path "C:\<letter>.exe", title the letter itself.
void Fill(XShortcut& shortcut, wchar_t letter, int show = 1, int itemrqr = 0)
{
    // Four fields are written and the others keep what they held, so a shortcut can be refilled
    // for the next step. Since sameness goes by path and commands, the letter decides which
    // shortcuts count as equal.
    shortcut.title = std::wstring(1, letter);
    shortcut.path = std::wstring(L"C:\\") + letter + L".exe";
    shortcut.show = show;
    shortcut.itemrqr = itemrqr;
}

// The titles of the stored shortcuts in list order, e.g. "ABCD".
std::wstring Titles(const ShortcutList& list)
{
    std::wstring titles;
    // Reads through GetAt copies, so the result shows what the list stored and not what the caller
    // still holds. A stored shortcut without a title appears as "?".
    for (int i = 0; i < list.GetCount(); ++i) {
        XShortcut copy;
        list.GetAt(copy, i);
        titles += copy.title.value_or(L"?");
    }
    return titles;
}

// The letters must differ from one another: Add refuses a path that is already stored, so "AA"
// would fail on its second letter. ASSERT_EQ needs a void function and leaves just this helper,
// not the calling test.
void AddLetters(ShortcutList& list, const std::wstring& letters)
{
    for (wchar_t letter : letters) {
        XShortcut shortcut;
        Fill(shortcut, letter);
        ASSERT_EQ(list.Add(shortcut), 1);
    }
}

// Shortcuts A, B, C... with the show flags given as '0'/'1' characters.
void AddWithFlags(XCategory& category, const std::string& flags)
{
    wchar_t letter = L'A';
    for (char flag : flags) {
        XShortcut shortcut;
        // The letter advances for hidden shortcuts too, so letters match list positions: "0101"
        // stores A hidden, B shown, C hidden and D shown.
        Fill(shortcut, letter++, flag == '1' ? 1 : 0);
        ASSERT_EQ(category.AddShortcut(shortcut), 1);
    }
}

// The reverse of AddWithFlags: reads the stored show values back as one character per list
// position, so results compare directly with the flag strings in the tables.
std::string Flags(const XCategory& category)
{
    std::string flags;
    for (int i = 0; i < category.GetCount(); ++i)
        flags += category.GetItem(i)->show ? '1' : '0';
    return flags;
}

// Returns its argument so that a test can fill and add the shortcut in one expression. No path is
// set, which leaves the command alone to identify the shortcut.
XShortcut& RecycleBin(XShortcut& shortcut, const wchar_t* command = kRecycleBinCommand)
{
    shortcut.title = L"Recycle Bin";
    shortcut.command = command;
    return shortcut;
}

// Keeps GDI+ running around a test body. The session is a fixture member, so it is built before
// SetUp and destroyed after the body's local images and shortcuts are gone. A failed session stops
// the test in SetUp before any image is made.
class WithGdiplus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session_.Ok()); }

    static std::unique_ptr<Gdiplus::Bitmap> FilledBitmap(Gdiplus::ARGB colour)
    {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(4, 4, PixelFormat32bppARGB);
        for (INT y = 0; y < 4; ++y)
            for (INT x = 0; x < 4; ++x)
                bitmap->SetPixel(x, y, Gdiplus::Color(colour));
        return bitmap;
    }

    // Draws image onto a fresh bitmap and reads one pixel back.
    static Gdiplus::ARGB PixelOf(Gdiplus::Image& image)
    {
        // An Image has no way to read a pixel, so the picture is drawn onto a bitmap of the same
        // 4x4 size, which leaves it unscaled, and the bitmap is read instead.
        Gdiplus::Bitmap target(4, 4, PixelFormat32bppARGB);
        {
            // The inner scope destroys the Graphics before GetPixel is called, so the drawing is
            // finished and the target is no longer in use by it.
            Gdiplus::Graphics graphics(&target);
            graphics.DrawImage(&image, 0, 0, 4, 4);
        }
        Gdiplus::Color colour;
        target.GetPixel(1, 1, &colour);
        return colour.GetValue();
    }

    // The top byte is alpha. Both colours are opaque (FF), so drawing them over the empty target
    // gives back exactly the same value.
    static constexpr Gdiplus::ARGB kRed = 0xFFFF0000;
    static constexpr Gdiplus::ARGB kBlue = 0xFF0000FF;

private:
    // GDI+ must be running while images are created and cloned.
    GdiplusSession session_;
};

// ---------------------------------------------------------------- XShortcut

TEST(Shortcut, NewAndClearedShortcutsHaveDefaults)
{
    // The path is set to an empty string on purpose: Clear has to make it absent, not merely
    // empty.
    XShortcut shortcut;
    shortcut.title = L"t";
    shortcut.path = L"";
    shortcut.show = 0;
    shortcut.itemrqr = 1;
    shortcut.command = L"c";
    shortcut.iconindex = 7;
    shortcut.Clear();

    const XShortcut fresh;
    // A cleared shortcut and a new one go through the same checks. On the optional texts,
    // EXPECT_FALSE tests for absence, so a leftover empty string would fail.
    for (const XShortcut* s : {static_cast<const XShortcut*>(&shortcut), &fresh}) {
        EXPECT_FALSE(s->title);
        EXPECT_FALSE(s->path);
        EXPECT_FALSE(s->command);
        EXPECT_FALSE(s->image);
        EXPECT_EQ(s->show, 1);
        EXPECT_EQ(s->itemrqr, 0);
        EXPECT_EQ(s->iconindex, -1);
    }
}

TEST(Shortcut, CopyFromCopiesEveryFieldKeepingAbsentApartFromEmpty)
{
    XShortcut source;
    source.title = L"Title";
    source.path = L"C:\\App\\app.exe";
    source.workingDir = L"";  // empty, not absent
    source.nameid = L"name";
    source.ciscode = L"CIS1";
    source.show = 0;
    source.itemrqr = 1;
    source.command2 = L"second";
    source.iconpath = L"C:\\App\\icons.dll";
    source.iconindex = 3;

    XShortcut copy;
    copy.url = L"stale";  // must not survive
    copy.CopyFrom(source);

    EXPECT_EQ(copy.title, source.title);
    EXPECT_EQ(copy.path, source.path);
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(copy.workingDir);
    EXPECT_TRUE(copy.workingDir->empty());
    EXPECT_FALSE(copy.url);
    // The source has command2 but no command, so this also catches a copy that mixes up the two.
    EXPECT_FALSE(copy.command);
    EXPECT_EQ(copy.nameid, source.nameid);
    EXPECT_EQ(copy.ciscode, source.ciscode);
    EXPECT_EQ(copy.show, 0);
    EXPECT_EQ(copy.itemrqr, 1);
    EXPECT_EQ(copy.command2, source.command2);
    EXPECT_EQ(copy.iconpath, source.iconpath);
    EXPECT_EQ(copy.iconindex, 3);
}

TEST(Shortcut, CopyFromNeedsPathOrCommand)
{
    // With neither path nor command, the source counts as nothing to start. The target then ends
    // up cleared instead of keeping its old values or taking the source's: show becomes 1 although
    // both had 0, and iconindex becomes -1 and not 5.
    XShortcut titleOnly;
    titleOnly.title = L"Only a title";
    titleOnly.show = 0;
    titleOnly.iconindex = 5;

    XShortcut copy;
    Fill(copy, L'A');
    copy.show = 0;
    copy.CopyFrom(titleOnly);
    EXPECT_FALSE(copy.title);
    EXPECT_FALSE(copy.path);
    EXPECT_EQ(copy.show, 1);
    EXPECT_EQ(copy.iconindex, -1);

    // A command without a path is enough for a real copy, and the target cleared above can be
    // filled again.
    XShortcut commandOnly;
    RecycleBin(commandOnly);
    copy.CopyFrom(commandOnly);
    EXPECT_EQ(copy.title, commandOnly.title);
    EXPECT_EQ(copy.command, commandOnly.command);
}

TEST(Shortcut, CopyFromItselfKeepsTheShortcut)
{
    // A copy that cleared its target before reading the source would lose path and title here, as
    // both are the same object.
    XShortcut shortcut;
    Fill(shortcut, L'A');
    shortcut.CopyFrom(shortcut);
    EXPECT_EQ(shortcut.path, L"C:\\A.exe");
    EXPECT_EQ(shortcut.title, L"A");
}

TEST_F(WithGdiplus, ShortcutCopyOwnsItsOwnImage)
{
    // Held by pointer so that the source can be destroyed while the copy lives on.
    auto source = std::make_unique<XShortcut>();
    Fill(*source, L'A');
    source->image = FilledBitmap(kRed);

    XShortcut copy;
    copy.CopyFrom(*source);
    ASSERT_TRUE(copy.image);
    EXPECT_NE(copy.image.get(), source->image.get());

    // Changing and then freeing the original leaves the copy's pixels alone.
    static_cast<Gdiplus::Bitmap*>(source->image.get())->SetPixel(1, 1, Gdiplus::Color(kBlue));
    source.reset();
    EXPECT_EQ(copy.image->GetWidth(), 4u);
    // Pixel (1, 1) is the one recoloured in the source, so a shared picture would show blue here.
    EXPECT_EQ(PixelOf(*copy.image), kRed);
}

// ---------------------------------------------------------------- sameness

struct SamenessCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters and digits.
    const char* name;
    // Here {} means absent and L"" means present but empty; the comparison treats the two as
    // different.
    OptText pathA, commandA, command2A;
    OptText pathB, commandB, command2B;
    bool same;
};

class Sameness : public ::testing::TestWithParam<SamenessCase> {};

TEST_P(Sameness, ComparesPathAndBothCommandsExactly)
{
    const SamenessCase& c = GetParam();
    XShortcut a, b;
    a.title = L"one title";
    b.title = L"another title";  // titles never take part
    a.path = c.pathA;
    a.command = c.commandA;
    a.command2 = c.command2A;
    b.path = c.pathB;
    b.command = c.commandB;
    b.command2 = c.command2B;
    EXPECT_EQ(IsSame(a, b), c.same);
    // The swapped call checks that the result does not depend on the order of the arguments, so a
    // table row needs to list one direction only.
    EXPECT_EQ(IsSame(b, a), c.same);
}

const std::wstring kBin = kRecycleBinCommand;

// The rows vary one part at a time. OnePathAbsent has equal commands on both sides and is still
// not the same, so a command cannot stand in for a missing path. Two absent paths do count as
// equal, and the commands then decide.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, Sameness,
    ::testing::Values(
        SamenessCase{"EqualPaths", L"C:\\a.exe", {}, {}, L"C:\\a.exe", {}, {}, true},
        SamenessCase{"PathCaseDiffers", L"C:\\a.exe", {}, {}, L"C:\\A.EXE", {}, {}, false},
        SamenessCase{"OnePathAbsent", L"C:\\a.exe", L"x", {}, {}, L"x", {}, false},
        SamenessCase{"EmptyPathIsNotAbsent", L"", {}, {}, {}, {}, {}, false},
        SamenessCase{"BothPathsAbsentEqualCommands", {}, kBin, {}, {}, kBin, {}, true},
        SamenessCase{"BothPathsAbsentOtherCommands", {}, kBin, {}, {}, L"::{other}", {}, false},
        SamenessCase{"CommandCaseDiffers", L"p", L"cmd", {}, L"p", L"CMD", {}, false},
        SamenessCase{"CommandAbsentVersusEmpty", L"p", {}, {}, L"p", L"", {}, false},
        SamenessCase{"EqualCommand2", L"p", L"c", L"d", L"p", L"c", L"d", true},
        SamenessCase{"OtherCommand2", L"p", L"c", L"d", L"p", L"c", L"e", false},
        SamenessCase{"Command2AbsentOnOneSide", L"p", L"c", L"d", L"p", L"c", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- list

TEST(ShortcutList, AddStoresACopyOnlyWhenNoSameShortcutIsStored)
{
    ShortcutList list;
    XShortcut shortcut;
    Fill(shortcut, L'A');
    EXPECT_EQ(list.Add(shortcut), 1);

    shortcut.title = L"renamed";
    shortcut.show = 0;
    // The path is unchanged, so the new title and show value do not make it a different shortcut,
    // and both adding calls return 0.
    EXPECT_EQ(list.Add(shortcut), 0);
    EXPECT_EQ(list.AddIfAbsent(shortcut), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Titles(list), L"A");  // stored copy untouched by the caller's changes

    EXPECT_EQ(list.Append(shortcut), 1);  // no sameness test
    EXPECT_EQ(Titles(list), L"Arenamed");
}

TEST(ShortcutList, StoresAClearedShortcutForOneWithNothingToStart)
{
    ShortcutList list;
    XShortcut titleOnly;
    titleOnly.title = L"nothing";
    // Append reports success although the shortcut has neither path nor command. What it stores is
    // a cleared entry, so the count still grows by one.
    EXPECT_EQ(list.Append(titleOnly), 1);
    XShortcut stored;
    ASSERT_EQ(list.GetAt(stored, 0), 1);
    EXPECT_FALSE(stored.title);
}

TEST(ShortcutList, InsertAtOrPastTheEndAppendsEvenADuplicate)
{
    ShortcutList list;
    AddLetters(list, L"AB");
    XShortcut a;
    Fill(a, L'A');
    // The lower-case title tells the duplicates apart from the first A in Titles, while the path
    // C:\A.exe keeps them the same shortcut for the list.
    a.title = L"a";

    // Position 2 equals the count, so this appends and the list grows to three. Position 10 on the
    // next line is then past the end and appends as well.
    EXPECT_EQ(list.Insert(a, 2), 1);
    EXPECT_EQ(list.InsertIfAbsent(a, 10), 1);
    EXPECT_EQ(Titles(list), L"ABaa");
}

TEST(ShortcutList, InsertBeforeTheEndRefusesADuplicate)
{
    ShortcutList list;
    AddLetters(list, L"AB");
    XShortcut shortcut;
    Fill(shortcut, L'B');
    // B is stored at position 1, and the duplicate is refused although the wanted position is
    // another one.
    EXPECT_EQ(list.Insert(shortcut, 0), 0);
    EXPECT_EQ(list.Insert(shortcut, -1), 0);

    Fill(shortcut, L'C');
    EXPECT_EQ(list.Insert(shortcut, 1), 1);
    // C was accepted at position 1 just before, and Titles below shows one C. A negative position
    // is refused, not taken as the front or the end.
    EXPECT_EQ(list.Insert(shortcut, -1), 0);
    EXPECT_EQ(Titles(list), L"ACB");
}

// The result is the item's new index, or -1 when a position is refused; order is the list
// afterwards, unchanged on refusal.
struct MoveCase {
    int from, to;
    int result;
    const wchar_t* order;
};

class ListMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ListMove, TakesOutAndInsertsIntoTheShortenedList)
{
    const MoveCase& c = GetParam();
    ShortcutList list;
    AddLetters(list, L"ABCD");
    // The target counts positions after the item is taken out. For {0, 2}, removing A leaves BCD,
    // and inserting at 2 gives BCAD.
    EXPECT_EQ(list.Move(c.from, c.to), c.result);
    EXPECT_EQ(Titles(list), c.order);
}

// With four items, 3 is the highest target, as it is the end of the shortened list, and 4 is
// refused. Moving an item onto itself, {2, 2}, succeeds with 2 and is not reported as -1.
INSTANTIATE_TEST_SUITE_P(Shortcuts, ListMove,
                         ::testing::Values(MoveCase{0, 2, 2, L"BCAD"}, MoveCase{3, 0, 0, L"DABC"},
                                           MoveCase{1, 3, 3, L"ACDB"}, MoveCase{2, 2, 2, L"ABCD"},
                                           MoveCase{0, 3, 3, L"BCDA"}, MoveCase{0, 4, -1, L"ABCD"},
                                           MoveCase{4, 0, -1, L"ABCD"}, MoveCase{-1, 0, -1, L"ABCD"},
                                           MoveCase{0, -1, -1, L"ABCD"}));

TEST(ReorderTarget, LeftTakesTheGapRightTheIndexBeforeIt)
{
    // Gaps of a list: 0 before the first item, count after the last, -1 over none.
    struct Case { const wchar_t* letters; int from, gap, target; const wchar_t* order; } cases[] = {
        {L"ABCD", 2, 0, 0, L"CABD"},    // gap before: takes the gap's index
        {L"ABCD", 3, 1, 1, L"ADBC"},
        {L"ABCD", 3, 0, 0, L"DABC"},
        {L"ABCD", 2, 2, -1, L"ABCD"},   // its own left gap
        {L"ABCD", 2, 3, -1, L"ABCD"},   // right after it: the same place
        {L"ABCD", 0, 2, 1, L"BACD"},    // one slot further: the index before the gap
        {L"ABCD", 0, 3, 2, L"BCAD"},    // far after
        {L"ABCD", 1, 4, 3, L"ACDB"},    // after the last item
        {L"ABCD", 0, 5, -1, L"ABCD"},   // past the end
        {L"ABCD", 3, 5, -1, L"ABCD"},
        {L"ABCD", 2, -1, -1, L"ABCD"},  // over no gap
        {L"ABCD", 2, -2, -1, L"ABCD"},
        {L"ABCD", -1, 0, -1, L"ABCD"},  // nothing held
        {L"ABCD", -1, 3, -1, L"ABCD"},
        {L"A", 0, 0, -1, L"A"},
        {L"A", 0, 1, -1, L"A"},
        {L"", 0, 0, -1, L""},           // empty list
        {L"", 0, 1, -1, L""},
    };
    // Runs the computed target through Move as well, so the two must agree on how positions are
    // counted. From 0 to gap 2 in ABCD gives target 1: taking A out shifts B to 0, and inserting
    // at 1 gives BACD.
    for (const auto& c : cases) {
        ShortcutList list;
        AddLetters(list, c.letters);
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " gap " << c.gap << " of " << list.GetCount());
        const int target = ReorderTarget(c.from, c.gap, list.GetCount());
        EXPECT_EQ(target, c.target);
        // -1 means that there is nothing to move, so Move is skipped and the order must stay as it
        // was.
        if (target >= 0) {
            EXPECT_EQ(list.Move(c.from, target), target);
        }
        EXPECT_EQ(Titles(list), c.order);
    }
}

TEST(ShortcutList, PositionalOperationsRefusePositionsOutsideTheList)
{
    ShortcutList list;
    AddLetters(list, L"AB");
    XShortcut shortcut;
    Fill(shortcut, L'X');

    // Position 2 is the count itself: Insert would append there, but reading, replacing and
    // removing need an existing item.
    for (int position : {-1, 2, 100}) {
        SCOPED_TRACE(position);
        XShortcut out;
        EXPECT_EQ(list.GetAt(out, position), 0);
        EXPECT_EQ(list.SetAt(shortcut, position), 0);
        EXPECT_EQ(list.RemoveAt(position), 0);
    }
    EXPECT_EQ(Titles(list), L"AB");
}

TEST(ShortcutList, GetSetFindAndRemoveCopyByValue)
{
    ShortcutList list;
    AddLetters(list, L"ABC");

    XShortcut replacement;
    Fill(replacement, L'X');
    EXPECT_EQ(list.SetAt(replacement, 1), 1);
    // Changed after SetAt to show that the list holds its own copy: the title stays X.
    replacement.title = L"changed later";
    EXPECT_EQ(Titles(list), L"AXC");

    XShortcut probe, found;
    Fill(probe, L'C');
    probe.title = L"other title";
    // The probe matches by path in spite of its other title, and found receives the stored
    // shortcut, hence title C.
    EXPECT_EQ(list.Find(probe, found), 1);
    EXPECT_EQ(found.title, L"C");
    Fill(probe, L'Z');
    EXPECT_EQ(list.Find(probe, found), 0);

    EXPECT_EQ(list.RemoveAt(0), 1);
    EXPECT_EQ(Titles(list), L"XC");
}

TEST(ShortcutList, PopFrontTakesShortcutsInOrderUntilEmpty)
{
    ShortcutList list;
    AddLetters(list, L"AB");
    XShortcut out;
    EXPECT_EQ(list.PopFront(out), 1);
    EXPECT_EQ(out.title, L"A");
    EXPECT_EQ(list.PopFront(out), 1);
    EXPECT_EQ(out.title, L"B");
    // On an empty list the call returns 0, which lets a caller loop on PopFront until the list is
    // drained.
    EXPECT_EQ(list.PopFront(out), 0);
    EXPECT_EQ(list.GetCount(), 0);

    AddLetters(list, L"CD");
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

// Holds a list's lock as another thread would.
class HeldList : public ShortcutList {
public:
    // Reaches lock_ through a derived class, so a test can hold the very lock that the list's own
    // methods wait for.
    CriticalSection& Lock() { return lock_; }
};

// Appends (which once skipped the lock) and removals wait while another thread holds the list.
TEST(ShortcutList, ChangesWaitForTheListLockEvenAtTheEnd)
{
    XShortcut c;
    Fill(c, L'C');
    // Each change must return 1 on the list AB once the lock is free. C is not stored yet, so a
    // refused duplicate cannot be mistaken for a change that waited.
    const struct {
        const char* name;
        std::function<int(ShortcutList&)> change;
        const wchar_t* after;
    } cases[] = {
        {"Insert at the end", [&c](ShortcutList& list) { return list.Insert(c, 2); }, L"ABC"},
        {"InsertIfAbsent past the end", [&c](ShortcutList& list) { return list.InsertIfAbsent(c, 9); }, L"ABC"},
        {"Insert before the end", [&c](ShortcutList& list) { return list.Insert(c, 0); }, L"CAB"},
        {"Append", [&c](ShortcutList& list) { return list.Append(c); }, L"ABC"},
        {"Add", [&c](ShortcutList& list) { return list.Add(c); }, L"ABC"},
        {"PopFront", [](ShortcutList& list) { XShortcut out; return list.PopFront(out); }, L"B"},
    };
    for (const auto& test : cases) {
        HeldList list;
        AddLetters(list, L"AB");
        // Atomic because it is read while the other thread may be running. The plain result is
        // read only after join, which orders the two accesses.
        std::atomic<bool> done{false};
        int result = 0;
        // Declared outside the locked scope so that it can be joined after the lock is released.
        // Joining inside would wait forever for a thread that is itself waiting for the lock.
        std::thread other;
        {
            CriticalSection::Lock hold(list.Lock());
            other = std::thread([&] {
                result = test.change(list);
                done = true;
            });
            ::Sleep(100);  // long enough for a change that skips the lock to be over
            // EXPECT rather than ASSERT: a fatal check would leave the test with the thread
            // unjoined, and destroying a joinable std::thread ends the process.
            EXPECT_FALSE(done) << test.name;
            EXPECT_EQ(Titles(list), L"AB") << test.name;
        }
        other.join();
        EXPECT_EQ(result, 1) << test.name;
        EXPECT_EQ(Titles(list), test.after) << test.name;
    }
}

// ---------------------------------------------------------------- category

class Category : public ::testing::Test {};

TEST_F(Category, NewCategoryIsEmpty)
{
    XCategory category;
    EXPECT_EQ(category.GetCount(), 0);
    EXPECT_FALSE(category.GetTitle());
    EXPECT_FALSE(category.image);
    EXPECT_EQ(category.hasRequired, 0);
}

TEST_F(Category, RefusedDuplicateStillMarksTheCategoryRequired)
{
    XCategory category;
    AddWithFlags(category, "1");
    XShortcut duplicate;
    // The same path as the stored A, but marked required (itemrqr 1).
    Fill(duplicate, L'A', 0, 1);
    duplicate.title = L"renamed";
    EXPECT_EQ(category.AddShortcut(duplicate), 0);
    EXPECT_EQ(category.GetCount(), 1);
    // The mark is set even though the add was refused, so hasRequired can be 1 while the stored
    // shortcut has itemrqr 0.
    EXPECT_EQ(category.hasRequired, 1);
}

TEST_F(Category, InsertShortcutAppendsDuplicatesOnlyAtTheEnd)
{
    XCategory category;
    AddWithFlags(category, "11");
    XShortcut duplicate;
    Fill(duplicate, L'A', 1, 1);
    // Position 1 lies before the end of the two items, so the duplicate is refused, yet it marks
    // the category. Position 2 equals the count and is appended without a sameness test.
    EXPECT_EQ(category.InsertShortcut(duplicate, 1), 0);
    EXPECT_EQ(category.hasRequired, 1);
    EXPECT_EQ(category.InsertShortcut(duplicate, 2), 1);
    EXPECT_EQ(Titles(category), L"ABA");
}

// A rank counts just the shown shortcuts from 0, while position is the index in the full list,
// hidden ones included.
struct ShownRankCase {
    const char* flags;
    int rank;
    int position;
};

class IndexOfShown : public ::testing::TestWithParam<ShownRankCase> {};

TEST_P(IndexOfShown, FindsTheListPositionOfAShownRank)
{
    const ShownRankCase& c = GetParam();
    XCategory category;
    AddWithFlags(category, c.flags);
    EXPECT_EQ(category.IndexOfShown(c.rank), c.position);
}

// In "0101" ranks 0 and 1 are found at positions 1 and 3. A rank beyond the shown ones gives the
// last list position, shown or not: "1000" with rank 1 gives 3, and "00" with rank 0 gives 1. An
// empty category gives -1.
INSTANTIATE_TEST_SUITE_P(Categories, IndexOfShown,
                         ::testing::Values(ShownRankCase{"0101", 0, 1}, ShownRankCase{"0101", 1, 3},
                                           ShownRankCase{"0101", 5, 3}, ShownRankCase{"1111", 2, 2},
                                           ShownRankCase{"1000", 0, 0}, ShownRankCase{"1000", 1, 3},
                                           ShownRankCase{"00", 0, 1}, ShownRankCase{"", 0, -1}));

TEST_F(Category, MoveShownCountsShownShortcutsOnly)
{
    XCategory category;
    AddWithFlags(category, "0101");  // shown: B (rank 0) and D (rank 1)
    // Ranks 1 and 0 stand for list positions 3 and 1, so D moves in front of B. The hidden A keeps
    // its place and the hidden C shifts back by one.
    EXPECT_EQ(category.MoveShown(1, 0), 1);
    EXPECT_EQ(Titles(category), L"ADBC");
}

struct ToggleCase {
    const char* before;
    const char* after;
};

class ToggleAllShown : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleAllShown, ShowsAllWhenAnyIsHiddenElseHidesAll)
{
    XCategory category;
    AddWithFlags(category, GetParam().before);
    EXPECT_EQ(category.ToggleAllShown(), 1);
    EXPECT_EQ(Flags(category), GetParam().after);
}

// A mixed state is first brought to all shown, so hiding everything from "101" takes two toggles.
INSTANTIATE_TEST_SUITE_P(Categories, ToggleAllShown,
                         ::testing::Values(ToggleCase{"101", "111"}, ToggleCase{"111", "000"},
                                           ToggleCase{"000", "111"}));

TEST_F(Category, RequiredShortcutsStayShown)
{
    XCategory category;
    AddWithFlags(category, "10");
    XShortcut required;
    Fill(required, L'R', 1, 1);
    ASSERT_EQ(category.AddShortcut(required), 1);

    // One required shortcut makes the toggle refuse outright. B stays hidden too, although showing
    // everything would not have hidden R.
    EXPECT_EQ(category.ToggleAllShown(), 0);
    EXPECT_EQ(Flags(category), "101");

    // Returns 1 because the position exists, not because the flag changed: R is required and
    // remains shown. The calls on positions 0 and 1 do take effect, which gives "011".
    EXPECT_EQ(category.SetShownAt(2, 0), 1);
    EXPECT_EQ(category.SetShownAt(0, 0), 1);
    EXPECT_EQ(category.SetShownAt(1, 1), 1);
    EXPECT_EQ(Flags(category), "011");
    // Position 3 equals the count, so there is no item to change.
    EXPECT_EQ(category.SetShownAt(3, 0), 0);

    category.SetAllShown(0);  // overrides even required shortcuts
    EXPECT_EQ(Flags(category), "000");
}

TEST_F(Category, GetItemHandsOutTheStoredShortcutOrNull)
{
    XCategory category;
    EXPECT_EQ(category.GetItem(0), nullptr);
    AddWithFlags(category, "11");
    EXPECT_EQ(category.GetItem(-1), nullptr);
    EXPECT_EQ(category.GetItem(2), nullptr);

    // Points at the stored item and not at a copy, so the edit below shows up in what GetAt copies
    // out.
    XShortcut* stored = category.GetItem(1);
    ASSERT_NE(stored, nullptr);
    stored->title = L"edited in place";
    XShortcut copy;
    category.GetAt(copy, 1);
    EXPECT_EQ(copy.title, L"edited in place");
}

TEST_F(Category, RecycleBinIsTrackedWhileItsShortcutIsHeld)
{
    XCategory category;
    AddWithFlags(category, "1");
    XShortcut bin;
    EXPECT_EQ(category.AddShortcut(RecycleBin(bin)), 1);
    EXPECT_TRUE(RecycleBinTracked());

    // Removes A, after which the bin slides from position 1 to 0. That is why the next removal
    // uses 0 again.
    EXPECT_EQ(category.RemoveShortcut(0), 1);  // another shortcut: flag stays
    EXPECT_TRUE(RecycleBinTracked());
    EXPECT_EQ(category.RemoveShortcut(0), 1);
    EXPECT_FALSE(RecycleBinTracked());
    EXPECT_EQ(category.GetCount(), 0);

    // Inserting has to start the tracking just as adding does. The category still holds the bin
    // when the test ends, and its destruction stops the tracking again.
    EXPECT_EQ(category.InsertShortcut(bin, 0), 1);
    EXPECT_TRUE(RecycleBinTracked());
}

// Copies of one Recycle Bin shortcut in two categories (the bar's and the settings dialog's, or
// a user's shortcut and a category's): the bin stays watched while any copy is held.
enum class BinStep { AddToFirst, AddToSecond, RemoveFromFirst, RemoveFromSecond, ReplaceInFirst, EmptyFirst,
                     DeleteSecond };

// Steps run in order on two empty categories. The count is relative to the number of bins held
// before the case began.
struct BinCase {
    const char* name;
    std::vector<BinStep> steps;
    int count;  // Recycle Bin shortcuts held afterwards
};

const BinCase kBinCases[] = {
    {"AddTwo", {BinStep::AddToFirst, BinStep::AddToSecond}, 2},
    {"RemoveOne", {BinStep::AddToFirst, BinStep::AddToSecond, BinStep::RemoveFromFirst}, 1},
    {"RemoveTheOther", {BinStep::AddToFirst, BinStep::AddToSecond, BinStep::RemoveFromSecond}, 1},
    {"RemoveBoth", {BinStep::AddToFirst, BinStep::AddToSecond, BinStep::RemoveFromSecond, BinStep::RemoveFromFirst}, 0},
    {"ReplaceOne", {BinStep::AddToFirst, BinStep::AddToSecond, BinStep::ReplaceInFirst}, 1},
    {"EmptyOne", {BinStep::AddToFirst, BinStep::AddToSecond, BinStep::EmptyFirst}, 1},
    {"DeleteOne", {BinStep::AddToFirst, BinStep::AddToSecond, BinStep::DeleteSecond}, 1},
    {"Reset", {BinStep::AddToFirst, BinStep::AddToSecond, BinStep::EmptyFirst, BinStep::DeleteSecond}, 0},
    {"AddAgainAfterReset", {BinStep::AddToFirst, BinStep::EmptyFirst, BinStep::AddToFirst}, 1},
};

class RecycleBinCount : public ::testing::TestWithParam<BinCase> {};

TEST_P(RecycleBinCount, StaysTrackedWhileACopyIsHeld)
{
    // The count is shared beyond this test's two categories, so the case measures the difference
    // from its starting value.
    const int before = RecycleBinShortcutCount();
    XShortcut bin;
    RecycleBin(bin);
    XShortcut other;
    other.title = L"other";
    other.path = L"C:\\other.exe";
    XCategory first;
    // On the heap so that DeleteSecond can destroy it in the middle of a case. A row must not use
    // the second category after that step, because the pointer is then null.
    auto second = std::make_unique<XCategory>();
    // Removing and replacing use position 0, since the bin is the single item a category holds at
    // that point. ReplaceInFirst puts another shortcut over it, which must lower the count just as
    // a removal does.
    for (BinStep step : GetParam().steps) {
        switch (step) {
        case BinStep::AddToFirst: ASSERT_EQ(first.AddShortcut(bin), 1); break;
        case BinStep::AddToSecond: ASSERT_EQ(second->AddShortcut(bin), 1); break;
        case BinStep::RemoveFromFirst: ASSERT_EQ(first.RemoveShortcut(0), 1); break;
        case BinStep::RemoveFromSecond: ASSERT_EQ(second->RemoveShortcut(0), 1); break;
        case BinStep::ReplaceInFirst: ASSERT_EQ(first.SetAt(other, 0), 1); break;
        case BinStep::EmptyFirst: first.RemoveAll(); break;
        case BinStep::DeleteSecond: second.reset(); break;
        }
    }
    EXPECT_EQ(RecycleBinShortcutCount() - before, GetParam().count);
    // The addition binds before the comparison: the bin is tracked exactly when the total, earlier
    // bins included, is above zero.
    EXPECT_EQ(RecycleBinTracked(), before + GetParam().count > 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, RecycleBinCount, ::testing::ValuesIn(kBinCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Category, DeletingTheCategoryStopsRecycleBinTracking)
{
    auto category = std::make_unique<XCategory>();
    AddWithFlags(*category, "11");
    XShortcut bin;
    category->AddShortcut(RecycleBin(bin));
    ASSERT_TRUE(RecycleBinTracked());
    // The destructor alone has to give up the held bin, as no removal is called first.
    category.reset();
    EXPECT_FALSE(RecycleBinTracked());
}

TEST_F(Category, OtherLetterCaseIsNotTheRecycleBin)
{
    // The look-alike differs from the real command only by letter case, so the test depends on
    // kRecycleBinCommand containing upper-case letters.
    std::wstring lower = kRecycleBinCommand;
    for (wchar_t& ch : lower)
        ch = static_cast<wchar_t>(std::towlower(ch));
    XShortcut lookalike;
    RecycleBin(lookalike, lower.c_str());

    XCategory category;
    category.AddShortcut(lookalike);
    EXPECT_FALSE(RecycleBinTracked());

    XShortcut bin;
    // Commands are compared exactly, so the real bin is not refused as a duplicate of the
    // look-alike. It lands at position 1.
    category.AddShortcut(RecycleBin(bin));
    ASSERT_TRUE(RecycleBinTracked());
    // Releasing must use the same exact comparison as adding; a looser one would drop the real
    // bin's tracking here.
    category.RemoveShortcut(0);  // the look-alike
    EXPECT_TRUE(RecycleBinTracked());
}

TEST_F(WithGdiplus, CategoryCopyTakesTitleImageAndShortcutCopies)
{
    XCategory source;
    source.title = L"Games";
    source.image = FilledBitmap(kRed);
    AddWithFlags(source, "10");
    XShortcut required;
    Fill(required, L'R', 1, 1);
    source.AddShortcut(required);

    XCategory copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetTitle(), L"Games");
    ASSERT_TRUE(copy.image);
    EXPECT_NE(copy.image.get(), source.image.get());
    EXPECT_EQ(PixelOf(*copy.image), kRed);
    EXPECT_EQ(Titles(copy), L"ABR");
    EXPECT_EQ(Flags(copy), "101");
    EXPECT_EQ(copy.hasRequired, 1);
    // Different addresses show that the copy holds shortcuts of its own, so editing one category's
    // items leaves the other's alone.
    EXPECT_NE(copy.GetItem(0), source.GetItem(0));
}

}  // namespace

// ---------------------------------------------------------------- identity

namespace {

TEST_F(WithGdiplus, ItemsKeepTheirIdentityThroughMovesAndCopies)
{
    XCategory category;
    for (wchar_t letter : std::wstring(L"ABCD")) {
        XShortcut s;
        Fill(s, letter);
        category.AddShortcut(s);
    }
    std::vector<ItemId> ids;
    for (int i = 0; i < category.GetCount(); ++i) ids.push_back(category.GetItem(i)->id);
    // Compares each pair once by starting j after i.
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]) << "every new item has an id of its own";
    EXPECT_NE(ids[0], 0u);

    // All four are shown, so ranks equal list positions here. A ends at 3 and B moves up to 0,
    // which the two id checks follow.
    category.MoveShown(0, 3);  // ABCD -> BCDA
    EXPECT_EQ(category.GetItem(3)->id, ids[0]) << "a moved shortcut is the same item";
    EXPECT_EQ(category.GetItem(0)->id, ids[1]);

    // The settings dialog edits a deep copy, whose OK puts it in place of the original.
    XCategory copy;
    copy.CopyFrom(category);
    // A copy takes over the ids of the category and its items, whereas a newly built category, as
    // below, gets one of its own.
    EXPECT_EQ(copy.id, category.id);
    for (int i = 0; i < category.GetCount(); ++i) EXPECT_EQ(copy.GetItem(i)->id, category.GetItem(i)->id);

    XCategory other;
    EXPECT_NE(other.id, category.id);
}

TEST_F(WithGdiplus, EveryNewPictureGetsANewStamp)
{
    XShortcut s;
    Fill(s, L'A');
    EXPECT_EQ(s.image.Stamp(), 0u) << "no picture yet";
    s.image = FilledBitmap(kRed);
    const auto first = s.image.Stamp();
    EXPECT_NE(first, 0u);
    // The same address may come back for a new picture; the stamp never does.
    Gdiplus::Image* const address = s.image.get();
    // The clone is made before reset runs, while the old picture still exists; s.image then owns
    // the clone.
    s.image.reset(address->Clone());
    EXPECT_NE(s.image.Stamp(), first);
    const auto second = s.image.Stamp();
    s.image = nullptr;
    EXPECT_FALSE(s.image);
    // Dropping the picture also counts as a change, so code that remembers the previous stamp can
    // notice that the picture is gone.
    EXPECT_NE(s.image.Stamp(), second);

    XShortcut copy;
    copy.CopyFrom(s);
    EXPECT_EQ(copy.id, s.id);
}

}  // namespace

// What one catalogue load remembers about its targets: each path is tested once whatever its
// letter case, each icon extracted once, and every caller owns its own copy of the picture.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "ShellFixtures.h"
#include "TestSupport.h"
#include "gfx/Drawing.h"
#include "shell/ShortcutIcons.h"
#include "shell/TargetCache.h"
#include "win/TextCase.h"

using namespace Gdiplus;

namespace {

::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

std::wstring WindowsFolder()
{
    wchar_t folder[MAX_PATH] = {};
    ::GetWindowsDirectoryW(folder, MAX_PATH);
    return folder;
}

// The pixels of any image (a shortcut's picture may be a plain Image, as copies are), drawn
// unscaled onto a transparent canvas of its size.
std::vector<ARGB> PixelsOf(Image* image)
{
    if (!image)
        return {};
    Bitmap canvas(static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()), PixelFormat32bppARGB);
    {
        Graphics graphics(&canvas);
        graphics.SetCompositingMode(CompositingModeSourceCopy);
        graphics.DrawImage(image, 0, 0, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
    }
    return StraightPixels(canvas);
}

class TargetCacheTest : public ::testing::Test {
protected:
    // A copy of notepad.exe: a program with an icon of its own that the test may delete.
    std::wstring PlaceProgram(const wchar_t* name) const
    {
        const std::wstring path = files_.Root() + L"\\" + name;
        EXPECT_TRUE(::CopyFileW((WindowsFolder() + L"\\notepad.exe").c_str(), path.c_str(), FALSE));
        return path;
    }

    // Pictures are made this large.
    static constexpr int kEdge = 48;
    TempFolder files_{L"lumidock-targets"};
};

}  // namespace

TEST_F(TargetCacheTest, EachPathIsTestedOnceWhateverItsLetterCase)
{
    const std::wstring program = PlaceProgram(L"Tool.exe");
    const std::wstring missing = files_.Root() + L"\\Later.exe";
    TargetCache targets;
    ASSERT_TRUE(targets.PathExists(program, true));
    ASSERT_FALSE(targets.PathExists(missing, true));

    // The files change after the first answers; the load keeps them.
    ASSERT_TRUE(::DeleteFileW(program.c_str()));
    ASSERT_TRUE(::CopyFileW((WindowsFolder() + L"\\notepad.exe").c_str(), missing.c_str(), FALSE));
    const struct Case {
        const char* what;
        std::wstring path;
        bool redirectionOff;
        bool exists;
    } cases[] = {
        {"same spelling", program, true, true},
        {"upper case", UpperInvariant(program), true, true},
        {"lower case", LowerInvariant(program), true, true},
        {"missing one, other case", UpperInvariant(missing), true, false},
        // Another question: asked now, so it sees the files as they are.
        {"redirection untouched", program, false, false},
        {"missing one, redirection untouched", missing, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(targets.PathExists(c.path, c.redirectionOff), c.exists);
    }
    TargetCache nextLoad;
    EXPECT_FALSE(nextLoad.PathExists(program, true));
    EXPECT_TRUE(nextLoad.PathExists(missing, true));
}

TEST_F(TargetCacheTest, ProgramFilesRepairUsesTheSameAnswers)
{
    const std::wstring native = files_.Root() + L"\\Program Files\\App\\app.exe";
    const std::wstring x86 = files_.Root() + L"\\Program Files (x86)\\App\\app.exe";
    ASSERT_TRUE(CreateFolderTree(files_.Root() + L"\\Program Files (x86)\\App"));
    ASSERT_TRUE(::CopyFileW((WindowsFolder() + L"\\notepad.exe").c_str(), x86.c_str(), FALSE));
    TargetCache targets;
    std::wstring stored;
    EXPECT_TRUE(targets.ResolveProgramFiles(native, stored));
    EXPECT_EQ(stored, x86);
    EXPECT_FALSE(targets.ResolveProgramFiles(x86, stored));
    EXPECT_EQ(stored, x86);
    // Created after the first look: the load still repairs the path.
    ASSERT_TRUE(CreateFolderTree(files_.Root() + L"\\Program Files\\App"));
    ASSERT_TRUE(::CopyFileW(x86.c_str(), native.c_str(), FALSE));
    EXPECT_TRUE(targets.ResolveProgramFiles(UpperInvariant(native), stored));
    EXPECT_EQ(stored, UpperInvariant(x86));
}

TEST_F(TargetCacheTest, OneIconPerTargetAndEveryCallerOwnsItsCopy)
{
    const std::wstring program = PlaceProgram(L"Editor.exe");
    const std::unique_ptr<Bitmap> expected = GetShortcutIcon(program, L"", -1, kEdge);
    const std::unique_ptr<Bitmap> fallback = LoadPngResource(303);
    ASSERT_TRUE(expected && fallback);
    ASSERT_NE(PixelsOf(expected.get()), PixelsOf(fallback.get())) << "the program's own icon is needed here";

    TargetCache targets;
    std::unique_ptr<Image> first = targets.ShortcutIcon(program, L"", -1, kEdge);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PixelsOf(first.get()), PixelsOf(expected.get()));

    // Gone now: extracting again would give the default picture, the load still has the icon.
    ASSERT_TRUE(::DeleteFileW(program.c_str()));
    std::unique_ptr<Image> second = targets.ShortcutIcon(UpperInvariant(program), L"", -1, kEdge);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(PixelsOf(second.get()), PixelsOf(expected.get()));

    // Each copy lives on its own: freeing one leaves the other and the load's picture whole.
    first.reset();
    EXPECT_EQ(PixelsOf(second.get()), PixelsOf(expected.get()));
    second.reset();
    const std::unique_ptr<Image> third = targets.ShortcutIcon(program, L"", -1, kEdge);
    EXPECT_EQ(PixelsOf(third.get()), PixelsOf(expected.get()));

    // Another index or command is another picture; with neither path nor command, the default one.
    const std::unique_ptr<Image> none = targets.ShortcutIcon(L"", L"", -1, kEdge);
    EXPECT_EQ(PixelsOf(none.get()), PixelsOf(fallback.get()));
    const std::unique_ptr<Image> otherIndex = targets.ShortcutIcon(program, L"", 0, kEdge);
    EXPECT_EQ(PixelsOf(otherIndex.get()), PixelsOf(fallback.get())) << "extracted now, from the deleted file";
    // So is another size: made now, from the deleted file, the default picture of that size.
    const std::unique_ptr<Image> otherEdge = targets.ShortcutIcon(program, L"", -1, 64);
    ASSERT_NE(otherEdge, nullptr);
    EXPECT_EQ(otherEdge->GetWidth(), 64u);
}

TEST_F(TargetCacheTest, SystemListPictureIsMadeOncePerIconOfTheList)
{
    TargetCache targets;
    int made = 0;
    auto picture = [&] {
        ++made;
        return LoadPngResource(303);
    };
    const std::unique_ptr<Bitmap> first = targets.SystemListPicture(SHIL_JUMBO, 7, kEdge, picture);
    const std::unique_ptr<Bitmap> again = targets.SystemListPicture(SHIL_JUMBO, 7, kEdge, picture);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(made, 1);
    EXPECT_NE(first.get(), again.get());
    EXPECT_EQ(PixelsOf(first.get()), PixelsOf(again.get()));

    // The same index of another list, another index, or the same icon at another size is another
    // picture.
    targets.SystemListPicture(SHIL_EXTRALARGE, 7, kEdge, picture);
    targets.SystemListPicture(SHIL_JUMBO, 8, kEdge, picture);
    targets.SystemListPicture(SHIL_JUMBO, 7, 2 * kEdge, picture);
    EXPECT_EQ(made, 4);

    // An icon the list could not give is not asked for again.
    auto nothing = [&] {
        ++made;
        return std::unique_ptr<Bitmap>();
    };
    EXPECT_EQ(targets.SystemListPicture(SHIL_JUMBO, 9, kEdge, nothing), nullptr);
    EXPECT_EQ(targets.SystemListPicture(SHIL_JUMBO, 9, kEdge, nothing), nullptr);
    EXPECT_EQ(made, 5);
}

TEST_F(TargetCacheTest, FilesSharingAListIconGetTheSamePictureAsWithoutTheCache)
{
    // Files of one type and programs without an icon of their own show an icon of the shell's list.
    std::vector<std::wstring> files;
    for (const wchar_t* name : {L"first.txt", L"second.txt", L"empty.exe", L"another.exe"})
        files.push_back(files_.MakeFile(name));
    for (const int edge : {48, 64}) {
        TargetCache targets;
        for (const std::wstring& file : files) {
            SCOPED_TRACE(testing::Message() << "edge " << edge << ", " << file);
            const std::unique_ptr<Bitmap> alone = GetShortcutIcon(file, L"", -1, edge);
            const std::unique_ptr<Bitmap> cached = GetShortcutIcon(file, L"", -1, edge, &targets);
            ASSERT_TRUE(alone && cached);
            EXPECT_EQ(cached->GetWidth(), static_cast<UINT>(edge));
            EXPECT_EQ(PixelsOf(cached.get()), PixelsOf(alone.get()));
        }
    }
}

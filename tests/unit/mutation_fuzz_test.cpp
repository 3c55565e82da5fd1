// A bounded mutation fuzzer over the readers of outside input: the settings store's load of
// Config.ini, the catalogue parser (with the builder that takes its records) and the drop
// target's "Shell IDList Array" parser. Each starts from a valid input, mutates its bytes
// (bit flips, inserted and deleted bytes, duplicated chunks, truncation, interesting values
// and numbers) with its own generator and a fixed seed, and runs a fixed number of cases. A case
// passes when it neither crashes nor takes longer than kCaseLimitMs; a case that hangs is
// reported by the watchdog, which ends the program. Failing cases are named by reader and
// number; the same seed gives the same cases on every run.
#include <gtest/gtest.h>

#include <windows.h>
#include <shtypes.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "ShellFixtures.h"
#include "TestSupport.h"
#include "catalogue/ItemParser.h"
#include "common/ProcessValues.h"
#include "shell/DroppedObjects.h"
#include "store/SettingsStore.h"
#include "ui/LangLoader.h"

namespace {

::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

constexpr std::uint64_t kSeed = 0x4C756D69646F636BULL;  // "Lumidock"
constexpr double kCaseLimitMs = 2000;
constexpr auto kHangLimit = std::chrono::seconds(10);

// Cases per reader, chosen so that the whole program stays well under a minute under Wine.
constexpr int kConfigCases = 300;
constexpr int kCatalogueCases = 1500;  // half from each catalogue
constexpr int kIdListCases = 5000;

constexpr int kConfigFixture = 9501;
constexpr int kCatalogueFixtures[] = {9502, 9503};
constexpr unsigned short kFixtureDay = 3;  // [XML] date of the Config.ini fixture

// ------------------------------------------------------------------------------- the mutator

// SplitMix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. bound - 1; 0 for a bound of 0.
    size_t Below(size_t bound) { return bound ? static_cast<size_t>(Next() % bound) : 0; }

private:
    std::uint64_t state_;
};

using Bytes = std::vector<unsigned char>;

struct MutationOptions {
    bool utf16Text = false;  // numbers and markup are inserted as UTF-16 LE (else as bytes)
    size_t header = 0;       // bytes at the start where lengths and counts sit: values land there often
};

// Counts and lengths as a reader of binary blocks meets them.
constexpr std::uint32_t kInterestingWords[] = {0, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 1, 2};
// Numbers, separators and markup as a reader of text meets them; the lone surrogate and the
// noncharacter only make sense in UTF-16.
const char* const kInterestingTexts[] = {"0",    "-1", "2147483647", "4294967296", "99999999999999999999", "\r\n",
                                         "=",    "[",  "]",          "\r\n[CATEGORY 0]\r\n", " - ",    "%",
                                         "<",    ">",  "&#0;",       "]]>",        "<!--",            "&amp;"};
constexpr std::uint16_t kInterestingUnits[] = {0xD800, 0xDC00, 0xFFFE, 0xFEFF, 0x0000};

// Applies random mutations, one in half the cases (a document with one fault still reaches
// the reader's own logic more often than one with several), else up to four; `what` receives a
// short description of them.
Bytes Mutate(Bytes data, Random& random, const MutationOptions& options, std::string& what)
{
    auto note = [&what](const std::string& step) { what += (what.empty() ? "" : "; ") + step; };
    const size_t steps = random.Below(2) ? 1 : 1 + random.Below(4);
    for (size_t step = 0; step < steps; ++step) {
        switch (random.Below(8)) {
        case 0: {  // one bit
            if (data.empty())
                break;
            const size_t at = random.Below(data.size());
            const int bit = static_cast<int>(random.Below(8));
            data[at] = static_cast<unsigned char>(data[at] ^ (1u << bit));
            note("flip bit " + std::to_string(bit) + " at " + std::to_string(at));
            break;
        }
        case 1: {  // one byte in
            const size_t at = random.Below(data.size() + 1);
            // A third of them 0 or 0xFF.
            const size_t drawn = random.Below(3) == 0 ? 0xFF * random.Below(2) : random.Below(256);
            const auto value = static_cast<unsigned char>(drawn);
            data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), value);
            note("insert " + std::to_string(value) + " at " + std::to_string(at));
            break;
        }
        case 2: {  // bytes out
            if (data.empty())
                break;
            const size_t at = random.Below(data.size());
            const size_t count = std::min(data.size() - at, 1 + random.Below(16));
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + count));
            note("delete " + std::to_string(count) + " at " + std::to_string(at));
            break;
        }
        case 3: {  // a chunk twice
            if (data.empty())
                break;
            const size_t from = random.Below(data.size());
            const size_t count = std::min(data.size() - from, 1 + random.Below(256));
            const size_t to = random.Below(data.size() + 1);
            const Bytes chunk(data.begin() + static_cast<std::ptrdiff_t>(from),
                              data.begin() + static_cast<std::ptrdiff_t>(from + count));
            data.insert(data.begin() + static_cast<std::ptrdiff_t>(to), chunk.begin(), chunk.end());
            note("duplicate " + std::to_string(count) + " from " + std::to_string(from) + " to " + std::to_string(to));
            break;
        }
        case 4: {  // cut short
            const size_t size = random.Below(data.size() + 1);
            data.resize(size);
            note("truncate to " + std::to_string(size));
            break;
        }
        case 5: {  // an interesting 32-bit value over what is there, often in the header
            const std::uint32_t value = kInterestingWords[random.Below(std::size(kInterestingWords))];
            const bool inHeader = options.header && random.Below(2) == 0;
            const size_t span = inHeader ? std::min(options.header, data.size()) : data.size();
            const size_t at = inHeader ? random.Below(span / 4 + 1) * 4 : random.Below(span + 1);
            if (data.size() < at + 4)
                data.resize(at + 4);
            std::memcpy(&data[at], &value, sizeof(value));
            note("write " + std::to_string(value) + " at " + std::to_string(at));
            break;
        }
        case 6: {  // an interesting number or piece of markup
            const std::string text = kInterestingTexts[random.Below(std::size(kInterestingTexts))];
            Bytes encoded;
            for (char c : text) {
                encoded.push_back(static_cast<unsigned char>(c));
                if (options.utf16Text)
                    encoded.push_back(0);
            }
            // UTF-16 text keeps its code units whole.
            size_t at = random.Below(data.size() + 1);
            if (options.utf16Text)
                at &= ~static_cast<size_t>(1);
            data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), encoded.begin(), encoded.end());
            note("insert \"" + text + "\" at " + std::to_string(at));
            break;
        }
        default: {  // an interesting UTF-16 unit (a lone surrogate, a noncharacter, NUL)
            const std::uint16_t unit = kInterestingUnits[random.Below(std::size(kInterestingUnits))];
            size_t at = random.Below(data.size() + 1) & ~static_cast<size_t>(1);
            if (data.size() < at + 2)
                data.resize(at + 2);
            std::memcpy(&data[at], &unit, sizeof(unit));
            note("write unit " + std::to_string(unit) + " at " + std::to_string(at));
            break;
        }
        }
    }
    return data;
}

// ------------------------------------------------------------------------ running the cases

// The case being run, for the crash report (a crash ends the program before gtest can tell).
std::string* currentCase = nullptr;

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception)
{
    char text[512];
    const int length = std::snprintf(text, sizeof(text), "mutation fuzz: exception 0x%08lX in %s\n",
                                     exception && exception->ExceptionRecord
                                         ? static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode)
                                         : 0ul,
                                     currentCase ? currentCase->c_str() : "(no case)");
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::max(length, 0)), &written, nullptr);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Ends the program when one case runs far longer than allowed: a hang would otherwise hold the
// test until ctest's own timeout, without saying which case it was.
class Watchdog {
public:
    Watchdog() : thread_([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Begin(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        what_ = what;
        deadline_ = std::chrono::steady_clock::now() + kHangLimit;
        running_ = true;
        changed_.notify_all();
    }
    void End()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        changed_.notify_all();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!running_) {
                changed_.wait(lock);
                continue;
            }
            if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && running_ && !stop_ &&
                std::chrono::steady_clock::now() >= deadline_) {
                std::fprintf(stderr, "mutation fuzz: %s still runs after %lld s: a hang\n", what_.c_str(),
                             static_cast<long long>(kHangLimit.count()));
                std::fflush(stderr);
                ::TerminateProcess(::GetCurrentProcess(), 3);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string what_;
    std::chrono::steady_clock::time_point deadline_{};
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};

double NowMs()
{
    LARGE_INTEGER counter, frequency;
    ::QueryPerformanceCounter(&counter);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Runs `cases` mutated inputs through `run`; fails every case that takes longer than allowed.
template <class Run>
void Fuzz(const char* reader, const std::vector<Bytes>& fixtures, int cases, const MutationOptions& options, Run run)
{
    ASSERT_FALSE(fixtures.empty());
    for (const Bytes& fixture : fixtures)
        ASSERT_FALSE(fixture.empty()) << "fixture missing";
    Random random(kSeed);
    Watchdog watchdog;
    std::string description;
    currentCase = &description;
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = ::SetUnhandledExceptionFilter(&ReportCrash);
    double slowest = 0;
    for (int n = 0; n < cases; ++n) {
        const size_t fixture = static_cast<size_t>(n) % fixtures.size();
        std::string mutations;
        const Bytes input = Mutate(fixtures[fixture], random, options, mutations);
        description = std::string(reader) + " case " + std::to_string(n) + " (fixture " + std::to_string(fixture) +
                      ", seed " + std::to_string(kSeed) + "): " + mutations;
        watchdog.Begin(description);
        const double start = NowMs();
        try {
            run(input);
        } catch (const std::exception& error) {
            ADD_FAILURE() << description << ": exception " << error.what();
        }
        const double ms = NowMs() - start;
        watchdog.End();
        slowest = std::max(slowest, ms);
        EXPECT_LE(ms, kCaseLimitMs) << description;
    }
    ::SetUnhandledExceptionFilter(previous);
    currentCase = nullptr;
    std::printf("[ fuzz     ] %s: %d cases, slowest %.1f ms\n", reader, cases, slowest);
}

Bytes FixtureBytes(int id, const wchar_t* type)
{
    const HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
    if (!found)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(::LockResource(::LoadResource(nullptr, found)));
    return bytes ? Bytes(bytes, bytes + ::SizeofResource(nullptr, found)) : Bytes();
}

void WriteFileBytes(const std::wstring& path, const Bytes& bytes)
{
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot write the case's input";
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    ASSERT_TRUE(wrote && written == bytes.size());
}

// English texts, 48-pixel icons, and %USERPROFILE% and %PROGRAMDATA% in a folder of the test's
// own (no catalogue folder: the embedded catalogue is what a merge reads).
class MutationFuzz : public ::testing::Test {
protected:
    void SetUp() override { LoadLangTableFrom(Lang, L"C:\\no-such-folder\\Lang.ini", 0x0409); }
    void TearDown() override
    {
        RecycleBinFull = 0;
    }

    TempFolder folder_{L"lumidock-fuzz"};
    ScopedVariable profile_{L"USERPROFILE", folder_.Root() + L"\\profile"};
    ScopedVariable programData_{L"PROGRAMDATA", folder_.Root() + L"\\programdata"};
    const BarMetrics metrics_ = MetricsForIconSize(48);
};

// ------------------------------------------------------------- the "Shell IDList Array" block

// An item list: items of the given sizes (cb included) with filler bytes, then the terminator.
Bytes ItemList(std::initializer_list<unsigned short> sizes, unsigned char fill)
{
    Bytes list;
    for (unsigned short cb : sizes) {
        list.push_back(static_cast<unsigned char>(cb & 0xFF));
        list.push_back(static_cast<unsigned char>(cb >> 8));
        for (unsigned short i = 2; i < cb; ++i)
            list.push_back(static_cast<unsigned char>(fill + i));
    }
    list.push_back(0);
    list.push_back(0);
    return list;
}

// A valid block: the count, the offsets of the parent's list and of three children's, the lists.
Bytes IdListArrayFixture()
{
    const Bytes lists[] = {ItemList({20, 25}, 0x10), ItemList({30}, 0x40), ItemList({30, 12}, 0x60), ItemList({}, 0)};
    const UINT children = static_cast<UINT>(std::size(lists) - 1);
    Bytes block((children + 2) * sizeof(UINT));
    std::memcpy(block.data(), &children, sizeof(children));
    for (size_t i = 0; i < std::size(lists); ++i) {
        const UINT offset = static_cast<UINT>(block.size());
        std::memcpy(&block[(i + 1) * sizeof(UINT)], &offset, sizeof(offset));
        block.insert(block.end(), lists[i].begin(), lists[i].end());
    }
    return block;
}

// The block at the very end of readable memory, followed by a page that may not be touched: a
// read past the block's end is an access violation, not a silent read of whatever follows.
class GuardedBlock {
public:
    explicit GuardedBlock(const Bytes& bytes)
    {
        SYSTEM_INFO system{};
        ::GetSystemInfo(&system);
        const size_t page = system.dwPageSize;
        const size_t readable = (bytes.size() + page - 1) / page * page + page;  // at least one page
        base_ = static_cast<unsigned char*>(::VirtualAlloc(nullptr, readable + page, MEM_RESERVE | MEM_COMMIT,
                                                           PAGE_READWRITE));
        if (!base_)
            return;
        DWORD old = 0;
        ::VirtualProtect(base_ + readable, page, PAGE_NOACCESS, &old);
        data_ = base_ + readable - bytes.size();
        size_ = bytes.size();
        if (size_)
            std::memcpy(data_, bytes.data(), size_);
    }
    ~GuardedBlock()
    {
        if (base_)
            ::VirtualFree(base_, 0, MEM_RELEASE);
    }
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    const unsigned char* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    unsigned char* base_ = nullptr;
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

// Whether the item list at `list` ends, terminator included, at or before `end`.
bool ListInside(const void* list, const unsigned char* end)
{
    const auto* at = static_cast<const unsigned char*>(list);
    for (;;) {
        if (end - at < 2)
            return false;
        USHORT cb = 0;
        std::memcpy(&cb, at, sizeof(cb));
        if (cb == 0)
            return true;
        if (cb < 2 || cb > end - at)
            return false;
        at += cb;
    }
}

}  // namespace

TEST_F(MutationFuzz, IdListArrayBlocks)
{
    const Bytes fixture = IdListArrayFixture();
    {
        // The unmutated block is read whole.
        GuardedBlock block(fixture);
        IdListArrayView view;
        ASSERT_TRUE(ParseIdListArray(block.Data(), block.Size(), view));
        ASSERT_EQ(view.children.size(), 3u);
    }
    MutationOptions options;
    options.header = 5 * sizeof(UINT);
    int accepted = 0;
    Fuzz("IdListArray", {fixture}, kIdListCases, options, [&](const Bytes& input) {
        GuardedBlock block(input);
        ASSERT_TRUE(block.Data() || input.empty());
        IdListArrayView view;
        if (!ParseIdListArray(block.Data(), block.Size(), view))
            return;
        ++accepted;
        // What the drop does next with an accepted block: every list lies inside it and combines.
        const unsigned char* end = block.Data() + block.Size();
        ASSERT_TRUE(ListInside(view.parent, end));
        for (PCUIDLIST_RELATIVE child : view.children) {
            ASSERT_TRUE(ListInside(child, end));
            UniqueItemIdList combined(::ILCombine(view.parent, child));
            EXPECT_TRUE(combined);
        }
    });
    std::printf("[ fuzz     ] IdListArray: %d of %d mutated blocks accepted\n", accepted, kIdListCases);
}

TEST_F(MutationFuzz, CatalogueDocuments)
{
    std::vector<Bytes> fixtures;
    for (int id : kCatalogueFixtures)
        fixtures.push_back(FixtureBytes(id, L"XML"));
    const std::wstring path = folder_.Root() + L"\\catalogue.xml";
    for (const Bytes& fixture : fixtures) {
        // The unmutated documents are read, with their recommended items.
        WriteFileBytes(path, fixture);
        std::vector<CSw> records;
        ASSERT_EQ(CItemParser::Parse(path, L"HDM", L"0409", records, 0), 1);
        EXPECT_EQ(records.size(), 2u);
    }
    int parsed = 0;
    MutationOptions options;
    Fuzz("catalogue", fixtures, kCatalogueCases, options, [&](const Bytes& input) {
        WriteFileBytes(path, input);
        auto records = std::make_unique<std::vector<CSw>>();
        if (!CItemParser::Parse(path, L"HDM", L"0409", *records, 0))
            return;
        ++parsed;
        // The builder takes whatever the parser accepted, as at start-up.
        SettingsStore store(SettingsStore::Empty{}, metrics_);
        store.parser.records = std::move(records);
        store.BuildCategories(false);
    });
    std::printf("[ fuzz     ] catalogue: %d of %d mutated documents parsed\n", parsed, kCatalogueCases);
}

TEST_F(MutationFuzz, ConfigFiles)
{
    const Bytes fixture = FixtureBytes(kConfigFixture, L"CONFIG");
    ASSERT_GE(fixture.size(), 2u);
    ASSERT_EQ(fixture[0], 0xFF);
    ASSERT_EQ(fixture[1], 0xFE);
    std::wstring configPath;
    {
        SettingsStore paths(SettingsStore::Empty{}, metrics_);
        paths.ExpandPaths();
        configPath = paths.configPath;
    }
    ASSERT_TRUE(CreateFolderTree(configPath.substr(0, configPath.rfind(L'\\'))));
    MutationOptions options;
    options.utf16Text = true;
    int loadedShortcuts = 0;
    Fuzz("Config.ini", {fixture}, kConfigCases, options, [&](const Bytes& input) {
        WriteFileBytes(configPath, input);
        // A start on the fixture's day: the catalogue is read only when the mutation changed the date.
        SettingsStore store(SettingsStore::Empty{}, metrics_);
        store.todayOverride = kFixtureDay;
        store.LoadSettings();
        loadedShortcuts += store.userCategory ? store.userCategory->GetCount() : 0;
    });
    std::printf("[ fuzz     ] Config.ini: %d user shortcuts read over %d cases\n", loadedShortcuts, kConfigCases);
}

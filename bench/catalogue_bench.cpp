// How long the catalogue load takes at start-up.
//
// The settings store loads the catalogue on the first start of a day, before the bar is shown,
// so the user waits for all of it: choosing the document, parsing it and building categories,
// which makes every shortcut with its icon. These catalogues are timed in factory mode:
//   (a) the one embedded in the program (no catalogue folder exists),
//   (b) a generated one of ITEMS items in the software manager's data folder,
//   (c) a generated one whose only item has SAME sub-items that all name one file (in varying
//       letter case); the duplicates become no shortcut, but each is looked at;
// and (d) the catalogue of (c) once more in merge mode, as on the next day's start: Config.ini
// then lists its category, so every sub-item joins an existing category.
// Each is timed as a whole (LoadCatalogue), as the parse alone (CItemParser::Parse) and as the
// build alone (BuildCategories on parsed records). The first run of each is the cold one, as
// at start-up. Runs of (c) and (d) stop early, after at least one, once a timing has taken over
// a minute. Then the build's time of (a) and (b) is taken apart: the builder's steps for each
// sub-item (existence tests, icon extraction, MakeShortcut) and the build record by record.
//
//   catalogue_bench.exe [RUNS] [ITEMS] [SAME]      defaults 5, 2000 and 10000
//
// PROGRAMDATA and USERPROFILE point at temporary folders for the whole run, which are deleted
// at the end. Figures are milliseconds of QueryPerformanceCounter time; the "cpu" column is
// the thread's own time (under Wine without the wineserver's share). The last line is a
// machine-readable summary starting with "CATALOGUE_BENCH". Exit code 0 when every scenario
// ran, 1 otherwise.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ProcessValues.h"
#include "catalogue/CatalogueRecords.h"
#include "catalogue/Category.h"
#include "store/CategoryBuilder.h"
#include "catalogue/ItemParser.h"
#include "gfx/Drawing.h"
#include "shell/MakeShortcut.h"
#include "shell/Paths.h"
#include "shell/ShortcutIcons.h"
#include "store/SettingsStore.h"
#include "ui/LangLoader.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

constexpr int kEmbeddedCatalogue = 336;
const wchar_t kLanguageId[] = L"0409";
const wchar_t kSourceLabel[] = L"HDM";

// ---------------------------------------------------------------------------------------------
// Timing

long long Ticks() {
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double TicksPerMs() {
    static const double perMs = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    return perMs;
}

// User + kernel time of this thread. Under Wine the wineserver's share of a call is not in it,
// and neither is time spent waiting for a CPU on a busy machine.
double ThreadCpuMs() {
    FILETIME created, ended, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
    auto value = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (value(kernel) + value(user)) / 10000.0;
}

class Stopwatch {
public:
    Stopwatch() : start_(Ticks()) {}
    double Ms() const { return static_cast<double>(Ticks() - start_) / TicksPerMs(); }

private:
    long long start_;
};

struct Sample {
    double ms = 0, cpuMs = 0;
};

// Wall and thread time of one call. The thread time is read outside the wall-clock interval:
// under Wine each reading is a server call of tens of microseconds.
template <class Body>
Sample Time(Body body) {
    const double cpuStart = ThreadCpuMs();
    const Stopwatch watch;
    body();
    const double ms = watch.Ms();
    return {ms, ThreadCpuMs() - cpuStart};
}

struct Stats {
    int runs = 0;
    double first = 0, median = 0, worst = 0, cpuMedian = 0;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

Stats Summarise(const std::vector<Sample>& samples) {
    Stats s;
    s.runs = static_cast<int>(samples.size());
    if (samples.empty()) return s;
    s.first = samples.front().ms;
    std::vector<double> wall, cpu;
    for (const Sample& sample : samples) {
        wall.push_back(sample.ms);
        cpu.push_back(sample.cpuMs);
        s.worst = std::max(s.worst, sample.ms);
    }
    s.median = Median(std::move(wall));
    s.cpuMedian = Median(std::move(cpu));
    return s;
}

// ---------------------------------------------------------------------------------------------
// Temporary folders for PROGRAMDATA and USERPROFILE

std::wstring EnvironmentValue(const wchar_t* name, bool& present) {
    const DWORD needed = ::GetEnvironmentVariableW(name, nullptr, 0);
    present = needed != 0;
    if (!present) return {};
    std::wstring value(needed, L'\0');
    const DWORD written = ::GetEnvironmentVariableW(name, value.data(), needed);
    value.resize(written < needed ? written : 0);
    return value;
}

// Points the variables at fresh folders for its lifetime; restores them and deletes the folders after.
class TemporaryEnvironment {
public:
    TemporaryEnvironment() {
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        if (length == 0 || length > MAX_PATH) return;
        root_ = std::wstring(temp) + L"lumidock-catbench-" + std::to_wstring(::GetCurrentProcessId());
        DeleteFolderTree(root_);  // left over by a run with the same process id that was killed
        programData_ = root_ + L"\\ProgramData";
        profile_ = root_ + L"\\Profile";
        if (!CreateFolderTree(programData_) || !CreateFolderTree(profile_)) return;
        const wchar_t* const names[] = {L"PROGRAMDATA", L"USERPROFILE"};
        for (size_t i = 0; i < std::size(names); ++i) {
            saved_[i].value = EnvironmentValue(names[i], saved_[i].present);
            saved_[i].name = names[i];  // restored from now on
        }
        ok_ = ::SetEnvironmentVariableW(L"PROGRAMDATA", programData_.c_str()) &&
              ::SetEnvironmentVariableW(L"USERPROFILE", profile_.c_str());
    }
    ~TemporaryEnvironment() { Restore(); }
    TemporaryEnvironment(const TemporaryEnvironment&) = delete;
    TemporaryEnvironment& operator=(const TemporaryEnvironment&) = delete;

    bool Ok() const { return ok_; }
    const std::wstring& Root() const { return root_; }

    // Puts the variables back and deletes the folders; false when something is left behind.
    bool Restore() {
        for (Saved& saved : saved_) {
            if (saved.name) ::SetEnvironmentVariableW(saved.name, saved.present ? saved.value.c_str() : nullptr);
            saved.name = nullptr;
        }
        if (root_.empty()) return true;
        DeleteFolderTree(root_);
        const bool removed = !PathExists(root_, false);
        if (removed) root_.clear();
        return removed;
    }

private:
    struct Saved {
        const wchar_t* name = nullptr;
        bool present = false;
        std::wstring value;
    };
    Saved saved_[2];
    std::wstring root_, programData_, profile_;
    bool ok_ = false;
};

// ---------------------------------------------------------------------------------------------
// The generated catalogue

// The category names of the builder's table, and one it does not know (its items go to ETC).
const wchar_t* const kCategoryNames[] = {
    L"Customer Support", L"Game",          L"Internet",          L"Miscellaneous", L"Multimedia",
    L"Microsoft Programs", L"Safe&Security", L"Utility",         L"Entertainment", L"Help and Manuals",
};

std::wstring Escape(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::wstring Element(const std::wstring& indent, const wchar_t* tag, const std::wstring& text) {
    return indent + L"<" + tag + L">" + Escape(text) + L"</" + tag + L">\r\n";
}

// A Default/Value list with English and, depending on n, up to three more languages.
std::wstring MultiLang(const std::wstring& indent, const wchar_t* tag, const std::wstring& english, int n) {
    const std::wstring number = std::to_wstring(n);
    const std::pair<const wchar_t*, std::wstring> texts[] = {
        {L"ENG", english},
        {L"KOR", L"\uD504\uB85C\uADF8\uB7A8 " + number},
        {L"GER", L"Programm " + number},
        {L"FRE", L"Programme " + number},
    };
    const int languages = 2 + n % 3;
    std::wstring out = indent + L"<" + tag + L">\r\n" + Element(indent + L"  ", L"Default", L"ENG");
    for (int i = 0; i < languages; ++i)
        out += indent + L"  <Value><Lang>" + texts[i].first + L"</Lang><Str>" + Escape(texts[i].second) +
               L"</Str></Value>\r\n";
    return out + indent + L"</" + tag + L">\r\n";
}

struct GeneratedCatalogue {
    std::wstring text;
    int items = 0, subItems = 0, existing = 0;
};

void AppendHead(std::wstring& x) {
    x += L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<MaxList>\r\n  <Head>\r\n";
    x += L"    <BOMID>QNB-4410</BOMID><CISCode>QHD-44100A01</CISCode><Product>Notebook</Product>\r\n";
    x += L"    <Region>DNC</Region><OS>W7HP64</OS><Language>ENG</Language><ROLString>ALL</ROLString>\r\n";
    x += L"    <Date>2026-11-30</Date><Time>09:00:00</Time><Test>N</Test>\r\n  </Head>\r\n";
}

// Every 20th sub-item names a program every Windows has; the others name programs that are not installed.
std::wstring SubItemPath(int subItem, int item, int part, bool& exists) {
    exists = subItem % 20 == 0;
    if (exists) return (subItem / 20) % 2 ? L"%WINDIR%\\system32\\cmd.exe" : L"%WINDIR%\\notepad.exe";
    const std::wstring n = std::to_wstring(item);
    return L"%PROGRAMFILES%\\Bench Vendor " + std::to_wstring(item % 37) + L"\\Bench Program " + n +
           L"\\program" + n + L"_" + std::to_wstring(part) + L".exe";
}

GeneratedCatalogue MakeCatalogue(int items) {
    GeneratedCatalogue c;
    c.items = items;
    std::wstring& x = c.text;
    x.reserve(static_cast<size_t>(items) * 2600);
    AppendHead(x);
    const size_t categories = std::size(kCategoryNames);
    for (int i = 0; i < items; ++i) {
        wchar_t code[32];
        std::swprintf(code, std::size(code), L"QSW-%06dA01", i);
        const std::wstring name = L"Bench Program " + std::to_wstring(i);
        // A permutation of 0..items-1 (7919 is prime), so the sort has real work to do.
        const long long sequence = (static_cast<long long>(i) * 7919) % items + 100;
        x += L"  <Item>\r\n";
        x += Element(L"    ", L"CISCode", code);
        x += Element(L"    ", L"ItemType", L"SOFTWARE");
        x += Element(L"    ", L"DisplayName", name);
        x += MultiLang(L"    ", L"MultiLangDisplayName", name, i);
        x += Element(L"    ", L"Region", L"DNC");
        x += Element(L"    ", L"OS", L"W7HP64");
        x += Element(L"    ", L"Lang", L"ENG");
        x += Element(L"    ", L"ROLString", L"ALL");
        x += Element(L"    ", L"InstallType", L"PSTOBE");
        x += Element(L"    ", L"InstallPath", std::wstring(code).substr(0, 10) + L"\\" + code + L".ZIP");
        x += Element(L"    ", L"InstallFile", L"setup.exe");
        x += Element(L"    ", L"InstallPara1", L"/s");
        x += Element(L"    ", L"MediaType", L"SM1");
        x += Element(L"    ", L"MediaSubCate", L"ITMOPT");
        x += Element(L"    ", L"MediaSequence", std::to_wstring(sequence));
        x += Element(L"    ", L"CheckType", L"NoVerify");
        x += Element(L"    ", L"Version", L"1.0");
        // Blocks of neighbouring items share a category, as in the software manager's lists.
        x += Element(L"    ", L"SWCate2",
                     kCategoryNames[static_cast<size_t>(i) * categories / static_cast<size_t>(items)]);
        x += Element(L"    ", L"Feature", L"RECOMMEND");
        const int parts = i % 3 == 2 ? 2 : 1;
        for (int part = 0; part < parts; ++part) {
            bool exists = false;
            const std::wstring path = SubItemPath(c.subItems, i, part, exists);
            c.existing += exists ? 1 : 0;
            ++c.subItems;
            const std::wstring title = part ? name + L" Help" : name;
            x += L"    <SubItemInfo>\r\n";
            x += Element(L"      ", L"Path", path);
            x += MultiLang(L"      ", L"Title", title, i + part);
            x += Element(L"      ", L"Name", title);
            x += L"    </SubItemInfo>\r\n";
        }
        x += L"  </Item>\r\n";
    }
    x += L"</MaxList>\r\n";
    return c;
}

// One item of the Utility category whose sub-items all name notepad.exe, spelt in three ways.
const wchar_t* const kSameTargetSpellings[] = {L"%WINDIR%\\notepad.exe", L"%windir%\\NOTEPAD.EXE",
                                               L"%WinDir%\\Notepad.exe"};
const wchar_t kSameTargetTitle[] = L"Bench Notepad";

GeneratedCatalogue MakeSameTargetCatalogue(int subItems) {
    GeneratedCatalogue c;
    c.items = 1;
    std::wstring& x = c.text;
    x.reserve(static_cast<size_t>(subItems) * 400 + 2000);
    AppendHead(x);
    x += L"  <Item>\r\n";
    x += Element(L"    ", L"CISCode", L"QSW-999999A01");
    x += Element(L"    ", L"ItemType", L"SOFTWARE");
    x += Element(L"    ", L"DisplayName", kSameTargetTitle);
    x += Element(L"    ", L"OS", L"W7HP64");
    x += Element(L"    ", L"Lang", L"ENG");
    x += Element(L"    ", L"MediaSequence", L"100");
    x += Element(L"    ", L"SWCate2", L"Utility");
    x += Element(L"    ", L"Feature", L"RECOMMEND");
    for (int i = 0; i < subItems; ++i) {
        x += L"    <SubItemInfo>\r\n";
        const size_t spelling = static_cast<size_t>(i) % std::size(kSameTargetSpellings);
        x += Element(L"      ", L"Path", kSameTargetSpellings[spelling]);
        x += MultiLang(L"      ", L"Title", kSameTargetTitle, i);
        x += Element(L"      ", L"Name", kSameTargetTitle);
        x += L"    </SubItemInfo>\r\n";
        ++c.subItems;
        ++c.existing;
    }
    x += L"  </Item>\r\n</MaxList>\r\n";
    return c;
}

// UTF-16 LE with a byte order mark, as the software manager writes its catalogues.
bool WriteUtf16File(const std::wstring& path, const std::wstring& text) {
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
    if (!file) return false;
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        const auto unit = static_cast<unsigned>(c) & 0xFFFFu;
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    DWORD written = 0;
    return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// ---------------------------------------------------------------------------------------------
// Scenarios

int CountShortcuts(const SettingsStore& store) {
    int count = 0;
    for (const auto& category : store.categories) count += category->GetCount();
    return count;
}

struct LoadFigures {
    Stats total, parse, build;
    int records = 0, categories = 0, shortcuts = 0;
    std::wstring catalogueFile;  // what LoadCatalogue chose; empty for the embedded catalogue
    bool ok = true;
    std::vector<CSw> parsed;     // the last parse, for the breakdown
};

// Runs of one timing stop early, after at least one, once they have taken this long together.
constexpr double kUnlimitedMs = 1e300;

// Shortcut pictures are made for the bar of a screen this wide: 64 pixels.
constexpr int kScreenWidth = 1280;
BarMetrics Metrics() { return BarMetrics(kScreenWidth); }

// A store as LoadCatalogue finds it: in merge mode with its Config.ini path set.
std::unique_ptr<SettingsStore> StoreFor(bool merge) {
    auto store = std::make_unique<SettingsStore>(SettingsStore::Empty{}, Metrics());
    if (merge) store->ExpandPaths();
    return store;
}

// parsePath: the file LoadCatalogue is expected to choose, or empty for the embedded catalogue.
LoadFigures TimeLoad(const std::wstring& parsePath, int runs, bool merge = false, double budgetMs = kUnlimitedMs) {
    LoadFigures f;
    std::vector<Sample> samples;
    auto more = [&](int i) {
        double spent = 0;
        for (const Sample& sample : samples) spent += sample.ms;
        return i < runs && (i == 0 || spent < budgetMs);
    };
    for (int i = 0; more(i); ++i) {
        const auto store = StoreFor(merge);
        int loaded = 0;
        samples.push_back(Time([&] { loaded = store->LoadCatalogue(kLanguageId, merge); }));
        f.ok = f.ok && loaded == 1;
        f.categories = static_cast<int>(store->categories.size());
        f.shortcuts = CountShortcuts(*store);
        f.catalogueFile = store->catalogueFile;
    }
    f.total = Summarise(samples);

    samples.clear();
    for (int i = 0; more(i); ++i) {
        std::vector<CSw> records;
        int parsed = 0;
        samples.push_back(Time([&] {
            parsed = CItemParser::Parse(parsePath, kSourceLabel, kLanguageId, records,
                                        parsePath.empty() ? kEmbeddedCatalogue : 0);
        }));
        f.ok = f.ok && parsed == 1;
        f.records = static_cast<int>(records.size());
        f.parsed = std::move(records);
    }
    f.parse = Summarise(samples);

    samples.clear();
    for (int i = 0; more(i); ++i) {
        const auto store = StoreFor(merge);
        store->parser.records = std::make_unique<std::vector<CSw>>(f.parsed);
        samples.push_back(Time([&] { store->BuildCategories(merge); }));
        f.ok = f.ok && static_cast<int>(store->categories.size()) == f.categories &&
               CountShortcuts(*store) == f.shortcuts;
    }
    f.build = Summarise(samples);
    return f;
}

// The builder's work for one sub-item, step by step, summed over every sub-item of a load and
// split by whether the target exists. The special rules (engine folder, shortcut files) are
// left out: no generated path takes them.
enum Step { kExpand, kExists, kExistsPlain, kResolve, kShellImage, kDefaultPicture, kIcon, kMake, kStepCount };
const char* const kStepNames[kStepCount] = {
    "expand + upper-case path",
    "PathExists (one existence test)",
    "  the same, redirection untouched",
    "ResolveProgramFiles",
    "GetShellItemImage (shell icon)",
    "default picture (PNG 304)",
    "GetShortcutIcon (whole icon step)",
    "MakeShortcut (whole)",
};

struct StepTotal {
    int calls = 0;
    double ms = 0;
};

struct Breakdown {
    StepTotal steps[2][kStepCount];  // [target exists][step]
    int subItems[2] = {0, 0};
};

Breakdown TimeSteps(const std::vector<CSw>& records) {
    Breakdown b;
    const int defaultPicture = Metrics().PictureEdge() == 48 ? 303 : 304;
    for (const CSw& record : records) {
        if (!record.subItems) continue;
        for (const CSubitem& sub : *record.subItems) {
            Stopwatch watch;
            const std::wstring path = UpperInvariant(ExpandKnownVariable(sub.Path));
            const double expandMs = watch.Ms();

            watch = Stopwatch();
            const bool exists = PathExists(path, true);
            const double existsMs = watch.Ms();

            StepTotal* steps = b.steps[exists ? 1 : 0];
            ++b.subItems[exists ? 1 : 0];
            auto add = [steps](Step step, double ms) {
                ++steps[step].calls;
                steps[step].ms += ms;
            };
            add(kExpand, expandMs);
            add(kExists, existsMs);

            watch = Stopwatch();
            PathExists(path, false);
            add(kExistsPlain, watch.Ms());

            watch = Stopwatch();
            std::wstring stored;
            ResolveProgramFiles(path, stored);
            add(kResolve, watch.Ms());

            watch = Stopwatch();
            const bool shellKnowsIt = GetShellItemImage(path, Metrics().PictureEdge()) != nullptr;
            add(kShellImage, watch.Ms());

            if (!shellKnowsIt) {
                watch = Stopwatch();
                LoadPngResource(defaultPicture);
                add(kDefaultPicture, watch.Ms());
            }

            watch = Stopwatch();
            GetShortcutIcon(path, L"", -1, Metrics().PictureEdge());
            add(kIcon, watch.Ms());

            watch = Stopwatch();
            XShortcut shortcut;
            MakeShortcut(shortcut,
                         {.title = sub.Title.c_str(),
                          .path = path.c_str(),
                          .url = L"",
                          .nameid = sub.Name.c_str(),
                          .ciscode = sub.ownerCISCode.c_str(),
                          .itemrqr = sub.tbRequired},
                         Metrics().PictureEdge());
            add(kMake, watch.Ms());
        }
    }
    return b;
}

// The build once more, one BuildCategories call per record on one store, so that each record's
// cost can be put down to what it does: open a category (a new XCategory with its picture, kept
// or dropped) or join one already listed.
struct RecordTotals {
    int records = 0;
    double ms = 0;
};

struct RecordBreakdown {
    RecordTotals opens, joins;
    int kept = 0;          // categories on the list at the end
    double pictureMs = 0;  // SetCategoryTitle alone, per call
};

RecordBreakdown TimeRecords(const std::vector<CSw>& records) {
    RecordBreakdown b;
    SettingsStore store(SettingsStore::Empty{}, Metrics());
    for (const CSw& record : records) {
        const std::wstring title = CategoryTitleFor(record.SWCate2);
        const bool listed = std::any_of(store.categories.begin(), store.categories.end(),
                                        [&](const auto& category) { return category->title == title; });
        store.parser.records = std::make_unique<std::vector<CSw>>(1, record);
        const Stopwatch watch;
        store.BuildCategories(false);
        RecordTotals& totals = listed ? b.joins : b.opens;
        totals.ms += watch.Ms();
        ++totals.records;
    }
    b.kept = static_cast<int>(store.categories.size());

    constexpr int kPictures = 200;
    const Stopwatch watch;
    for (int i = 0; i < kPictures; ++i) {
        XCategory category;
        store.SetCategoryTitle(Lang.utility, category);
    }
    b.pictureMs = watch.Ms() / kPictures;
    return b;
}

// ---------------------------------------------------------------------------------------------
// Output

struct Row {
    std::string name;
    Stats stats;
};

void PrintTimes(const std::vector<Row>& rows) {
    size_t width = 8;
    for (const Row& r : rows) width = std::max(width, r.name.size());
    std::printf("\nCatalogue load, milliseconds (first = cold, as at start-up; cpu = this thread's time)\n");
    std::printf("  %-*s %5s %10s %10s %10s %10s\n", static_cast<int>(width), "", "runs", "first", "median", "worst",
                "cpu median");
    for (const Row& r : rows)
        std::printf("  %-*s %5d %10.1f %10.1f %10.1f %10.1f\n", static_cast<int>(width), r.name.c_str(),
                    r.stats.runs, r.stats.first, r.stats.median, r.stats.worst, r.stats.cpuMedian);
}

double StepMs(const Breakdown& b, Step step) { return b.steps[0][step].ms + b.steps[1][step].ms; }

void PrintBreakdown(const char* title, const Breakdown& b) {
    std::printf("\n%s: per sub-item steps, summed (missing targets %d, existing targets %d)\n", title,
                b.subItems[0], b.subItems[1]);
    std::printf("  %-34s %6s %10s %9s   %6s %10s %9s\n", "", "calls", "missing ms", "us/call", "calls",
                "exists ms", "us/call");
    for (int s = 0; s < kStepCount; ++s) {
        const StepTotal& m = b.steps[0][s];
        const StepTotal& e = b.steps[1][s];
        auto perCall = [](const StepTotal& t) { return t.calls ? t.ms * 1000.0 / t.calls : 0.0; };
        std::printf("  %-34s %6d %10.1f %9.1f   %6d %10.1f %9.1f\n", kStepNames[s], m.calls, m.ms, perCall(m),
                    e.calls, e.ms, perCall(e));
    }
    // The builder tests existence only after MakeShortcut has made the icon.
    std::printf("  MakeShortcut for missing targets: %.1f ms of icons that are thrown away; one existence test "
                "each first would cost %.1f ms\n",
                b.steps[0][kMake].ms, b.steps[0][kExists].ms);
}

void PrintRecords(const char* title, const RecordBreakdown& b) {
    auto perRecord = [](const RecordTotals& t) { return t.records ? t.ms / t.records : 0.0; };
    std::printf("\n%s: build record by record (%d categories kept)\n", title, b.kept);
    std::printf("  %-44s %7s %10s %10s\n", "", "records", "total ms", "ms/record");
    std::printf("  %-44s %7d %10.1f %10.2f\n", "category not listed yet (new XCategory)", b.opens.records,
                b.opens.ms, perRecord(b.opens));
    std::printf("  %-44s %7d %10.1f %10.2f\n", "category already listed", b.joins.records, b.joins.ms,
                perRecord(b.joins));
    std::printf("  %-44s %7s %10s %10.2f\n", "SetCategoryTitle alone (category picture)", "", "",
                b.pictureMs);
}

std::string WineVersion() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return "";
    using Getter = const char*(__cdecl*)();
    auto get = reinterpret_cast<Getter>(reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, "wine_get_version")));
    return get ? std::string(get()) : std::string();
}

std::string Narrow(const std::wstring& text) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), bytes, nullptr, nullptr);
    out.resize(static_cast<size_t>(bytes) - 1);
    return out;
}

bool SamePath(const std::wstring& a, const std::wstring& b) { return EqualsIgnoringCaseOrdinal(a, b); }

int ArgOr(int argc, char** argv, int index, int fallback) {
    if (argc <= index) return fallback;
    const int v = std::atoi(argv[index]);
    return v > 0 ? v : fallback;
}

// Runs both scenarios; false when one of them did not do what it should.
// Config.ini of a start after the factory load of the same-target catalogue: its category
// with the one shortcut made of it.
std::wstring SameTargetConfig() {
    const std::wstring path = UpperInvariant(ExpandKnownVariable(kSameTargetSpellings[0]));
    return std::wstring(L"[CATEGORY]\r\ncategory_cnt=1\r\n\r\n[CATEGORY 0]\r\ntitle=") + Lang.utility +
           L"\r\nsubitems=1\r\n\r\n0 - title=" + kSameTargetTitle + L"\r\n0 - path=" + path +
           L"\r\n0 - nameid=" + kSameTargetTitle + L"\r\n0 - ciscode=QSW-999999A01\r\n0 - itemrqr=0\r\n0 - show=1\r\n";
}

bool Run(int runs, int items, int same, const TemporaryEnvironment& environment) {
    const std::string wine = WineVersion();
    std::printf("catalogue_bench: LoadCatalogue(\"0409\", factory mode) as at start-up\n");
    std::printf("  runs %d, IconSize %d%s%s\n", runs, Metrics().IconSize(), wine.empty() ? "" : ", Wine ", wine.c_str());
    std::printf("  PROGRAMDATA, USERPROFILE under %s\n", Narrow(environment.Root()).c_str());
    std::fflush(stdout);
    bool ok = true;

    // (a) No catalogue folder: the embedded catalogue.
    const std::wstring folder = ProgramDataFolder(Lang.orbiSetupName);
    if (PathExists(folder, false)) {
        std::fprintf(stderr, "catalogue_bench: %s exists before the embedded run\n", Narrow(folder).c_str());
        return false;
    }
    LoadFigures embedded = TimeLoad(L"", runs);
    if (!embedded.ok || !embedded.catalogueFile.empty() || embedded.categories == 0) {
        std::fprintf(stderr, "catalogue_bench: the embedded catalogue did not load as expected\n");
        ok = false;
    }
    const Breakdown embeddedSteps = TimeSteps(embedded.parsed);

    // (b) The generated catalogue, the only file in the catalogue folder.
    const GeneratedCatalogue generated = MakeCatalogue(items);
    const std::wstring file = folder + L"\\catalogue.xml";
    if (!CreateFolderTree(folder) || !WriteUtf16File(file, generated.text)) {
        std::fprintf(stderr, "catalogue_bench: could not write %s\n", Narrow(file).c_str());
        return false;
    }
    const double megabytes = static_cast<double>(generated.text.size() * 2 + 2) / (1024.0 * 1024.0);
    LoadFigures big = TimeLoad(file, runs);
    if (!big.ok || !SamePath(big.catalogueFile, file) || big.records != items || big.categories == 0) {
        std::fprintf(stderr, "catalogue_bench: the generated catalogue did not load as expected (%d of %d records)\n",
                     big.records, items);
        ok = false;
    }
    const Breakdown bigSteps = TimeSteps(big.parsed);
    const RecordBreakdown bigRecords = TimeRecords(big.parsed);

    // (c) One item whose sub-items all name one file, in place of the generated catalogue.
    const GeneratedCatalogue sameTarget = MakeSameTargetCatalogue(same);
    if (!WriteUtf16File(file, sameTarget.text)) {
        std::fprintf(stderr, "catalogue_bench: could not write %s\n", Narrow(file).c_str());
        return false;
    }
    constexpr double kBudgetMs = 60000;
    LoadFigures sameFactory = TimeLoad(file, runs, false, kBudgetMs);
    if (!sameFactory.ok || sameFactory.records != 1 || sameFactory.shortcuts != 1) {
        std::fprintf(stderr, "catalogue_bench: the same-target catalogue did not give one shortcut (%d)\n",
                     sameFactory.shortcuts);
        ok = false;
    }
    // (d) The same in merge mode: Config.ini holds the category made in (c).
    SettingsStore paths(SettingsStore::Empty{}, Metrics());
    paths.ExpandPaths();
    const size_t slash = paths.configPath.rfind(L'\\');
    if (slash == std::wstring::npos || !CreateFolderTree(paths.configPath.substr(0, slash)) ||
        !WriteUtf16File(paths.configPath, SameTargetConfig())) {
        std::fprintf(stderr, "catalogue_bench: could not write %s\n", Narrow(paths.configPath).c_str());
        return false;
    }
    LoadFigures sameMerge = TimeLoad(file, runs, true, kBudgetMs);
    if (!sameMerge.ok || sameMerge.categories != 1 || sameMerge.shortcuts != 1) {
        std::fprintf(stderr, "catalogue_bench: the merge of the same-target catalogue did not give one shortcut "
                     "(%d)\n", sameMerge.shortcuts);
        ok = false;
    }

    const std::string g = "(b) " + std::to_string(items) + " items";
    const std::string c = "(c) " + std::to_string(same) + " same target";
    const std::string d = "(d) " + std::to_string(same) + " same, merge";
    PrintTimes({
        {"(a) embedded: total", embedded.total},
        {"(a) embedded: parse", embedded.parse},
        {"(a) embedded: build", embedded.build},
        {g + ": total", big.total},
        {g + ": parse", big.parse},
        {g + ": build", big.build},
        {c + ": total", sameFactory.total},
        {c + ": parse", sameFactory.parse},
        {c + ": build", sameFactory.build},
        {d + ": total", sameMerge.total},
        {d + ": build", sameMerge.build},
    });
    std::printf("\n  (a) embedded: %d records, %d categories, %d shortcuts\n", embedded.records, embedded.categories,
                embedded.shortcuts);
    std::printf("  (b) generated: %d records, %d sub-items (%d with an existing target), %d categories, "
                "%d shortcuts, %.2f MB\n",
                big.records, generated.subItems, generated.existing, big.categories, big.shortcuts, megabytes);
    std::printf("  (c), (d) same target: %d sub-items naming one file, %d shortcut; %.1f and %.1f ms per sub-item "
                "(median total / sub-items)\n",
                sameTarget.subItems, sameFactory.shortcuts, sameFactory.total.median / same,
                sameMerge.total.median / same);

    PrintBreakdown("(a) embedded", embeddedSteps);
    PrintBreakdown(g.c_str(), bigSteps);
    PrintRecords(g.c_str(), bigRecords);

    std::printf("\nCATALOGUE_BENCH runs=%d items=%d icon_size=%d "
                "embedded_total_ms_first=%.1f embedded_total_ms_median=%.1f embedded_total_ms_worst=%.1f "
                "embedded_parse_ms_median=%.1f embedded_parse_ms_worst=%.1f "
                "embedded_build_ms_median=%.1f embedded_build_ms_worst=%.1f "
                "embedded_records=%d embedded_categories=%d embedded_shortcuts=%d "
                "generated_total_ms_first=%.1f generated_total_ms_median=%.1f generated_total_ms_worst=%.1f "
                "generated_parse_ms_median=%.1f generated_parse_ms_worst=%.1f "
                "generated_build_ms_median=%.1f generated_build_ms_worst=%.1f "
                "generated_records=%d generated_subitems=%d generated_existing=%d "
                "generated_categories=%d generated_shortcuts=%d "
                "generated_total_cpu_ms_median=%.1f generated_icon_ms=%.1f generated_exists_ms=%.1f "
                "generated_makeshortcut_ms=%.1f generated_makeshortcut_missing_ms=%.1f "
                "same_subitems=%d same_runs=%d same_total_ms_first=%.1f same_total_ms_median=%.1f "
                "same_parse_ms_median=%.1f same_build_ms_median=%.1f same_shortcuts=%d "
                "same_merge_runs=%d same_merge_total_ms_median=%.1f same_merge_build_ms_median=%.1f ok=%d\n",
                runs, items, Metrics().IconSize(), embedded.total.first, embedded.total.median, embedded.total.worst,
                embedded.parse.median, embedded.parse.worst, embedded.build.median, embedded.build.worst,
                embedded.records, embedded.categories, embedded.shortcuts, big.total.first, big.total.median,
                big.total.worst, big.parse.median, big.parse.worst, big.build.median, big.build.worst, big.records,
                generated.subItems, generated.existing, big.categories, big.shortcuts, big.total.cpuMedian,
                StepMs(bigSteps, kIcon), StepMs(bigSteps, kExists), StepMs(bigSteps, kMake),
                bigSteps.steps[0][kMake].ms, same, sameFactory.total.runs, sameFactory.total.first,
                sameFactory.total.median, sameFactory.parse.median, sameFactory.build.median, sameFactory.shortcuts,
                sameMerge.total.runs, sameMerge.total.median, sameMerge.build.median, ok ? 1 : 0);
    std::fflush(stdout);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = ArgOr(argc, argv, 1, 5);
    const int items = ArgOr(argc, argv, 2, 2000);
    const int same = ArgOr(argc, argv, 3, 10000);

    GdiplusSession gdiplus;
    if (!gdiplus.Ok()) {
        std::fprintf(stderr, "catalogue_bench: GDI+ did not start\n");
        return 1;
    }
    LoadLangTable();
    if (FAILED(::OleInitialize(nullptr))) {
        std::fprintf(stderr, "catalogue_bench: OleInitialize failed\n");
        return 1;
    }
    bool ok = false;
    {
        TemporaryEnvironment environment;
        if (environment.Ok())
            ok = Run(runs, items, same, environment);
        else
            std::fprintf(stderr, "catalogue_bench: could not make the temporary folders\n");
        // Every store and parse of the run is gone by now, so nothing holds a file open.
        const std::string root = Narrow(environment.Root());
        if (!environment.Restore()) {
            std::fprintf(stderr, "catalogue_bench: %s was not removed\n", root.c_str());
            ok = false;
        }
    }
    ::OleUninitialize();
    return ok ? 0 : 1;
}

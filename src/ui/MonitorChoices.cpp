/*
 * Turns the connected monitors and the stored device name into the entries of a choice list and
 * picks the selected one. MakeMonitorChoices sorts by the number DisplayNumber reads from each
 * name, and FillNumbers puts numbers and sizes into the translated patterns. A name without a
 * readable number is shown as it is.
 */
#include "ui/MonitorChoices.h"

#include <algorithm>

#include "win/TextCase.h"

namespace {

constexpr std::wstring_view kDisplay = L"DISPLAY";

// Monitors without a DISPLAYn name (none on Windows) go after the numbered ones.
int SortKey(const MonitorInfo& monitor) {
    // The fallback, 1073741824, is above the largest number DisplayNumber returns, 999999999.
    const std::optional<int> number = DisplayNumber(monitor.device);
    return number ? *number : 1 << 30;
}

std::wstring ConnectedText(const MonitorInfo& monitor, const LangTable& texts) {
    const std::optional<int> number = DisplayNumber(monitor.device);
    if (!number) return monitor.device;
    const RECT& r = monitor.monitor;
    return FillNumbers(texts.displaySize, {*number, static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)});
}

std::wstring MissingText(const std::wstring& device, const LangTable& texts) {
    const std::optional<int> number = DisplayNumber(device);
    return number ? FillNumbers(texts.displayMissing, {*number}) : device;
}

}  // namespace

std::optional<int> DisplayNumber(const std::wstring& device) {
    size_t digits = device.size();
    while (digits > 0 && device[digits - 1] >= L'0' && device[digits - 1] <= L'9') --digits;
    // The length test keeps the subtraction below from wrapping, and the limit of nine digits
    // keeps std::stoi within int. For \\.\DISPLAY2, digits is 11 and the compared part starts at
    // 4.
    if (digits == device.size() || digits < kDisplay.size() || device.size() - digits > 9) return std::nullopt;
    if (!EqualsIgnoringCaseOrdinal(std::wstring_view(device).substr(digits - kDisplay.size(), kDisplay.size()), kDisplay))
        return std::nullopt;
    return std::stoi(device.substr(digits));
}

std::wstring FillNumbers(const std::wstring& pattern, const std::vector<int>& numbers) {
    std::wstring out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == L'%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            // With 2, 1920 and 1080, "%d: %d x %d" becomes "2: 1920 x 1080". A "%d" left over when
            // the numbers run out stays in the text.
            if (pattern[i + 1] == L'd' && next < numbers.size()) {
                out += std::to_wstring(numbers[next++]);
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

MonitorChoiceList MakeMonitorChoices(const DisplayLayout& layout, const std::wstring& stored, const LangTable& texts) {
    MonitorChoiceList list;
    list.choices.push_back({L"", texts.mainDisplay});

    std::vector<const MonitorInfo*> monitors;
    for (const MonitorInfo& m : layout.monitors) monitors.push_back(&m);
    std::stable_sort(monitors.begin(), monitors.end(),
                     [](const MonitorInfo* a, const MonitorInfo* b) { return SortKey(*a) < SortKey(*b); });

    for (const MonitorInfo* m : monitors) {
        const bool isStored = !stored.empty() && EqualsIgnoringCaseOrdinal(m->device, stored);
        if (isStored) list.selected = list.choices.size();
        list.choices.push_back({isStored ? stored : m->device, ConnectedText(*m, texts)});
    }
    // Entry 0 is the main display, so a selected of 0 means that no connected monitor matched.
    if (!stored.empty() && list.selected == 0) {
        list.selected = list.choices.size();
        list.choices.push_back({stored, MissingText(stored, texts)});
    }
    return list;
}

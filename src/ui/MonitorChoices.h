#pragma once
// The entries of the monitor choice on the advanced settings page: "Main display" first (the
// primary, whichever it is), then every monitor by its number and size, and a stored monitor
// that is not connected now, so that keeping the choice keeps the setting.
#include <optional>
#include <string>
#include <vector>

#include "common/LangTable.h"
#include "win/DisplayLayout.h"

struct MonitorChoice {
    std::wstring device;  // as stored in Config.ini; empty for the main display
    std::wstring text;    // what the list shows
    bool operator==(const MonitorChoice&) const = default;
};

struct MonitorChoiceList {
    std::vector<MonitorChoice> choices;
    size_t selected = 0;  // the stored monitor's entry
};

// The entries for the monitors of `layout` with `stored` (a device name, empty for the main
// display) selected. Device names are matched ignoring case, as Windows matches them; a matched
// entry keeps the stored spelling. Monitors come in the order of their numbers.
MonitorChoiceList MakeMonitorChoices(const DisplayLayout& layout, const std::wstring& stored, const LangTable& texts);

// The n of a device name ending in DISPLAYn (\\.\DISPLAY2 gives 2), matched ignoring case.
std::optional<int> DisplayNumber(const std::wstring& device);

// The pattern with each "%d" replaced by the next number, in order, and "%%" by "%". The
// pattern comes from the language file: nothing else in it is taken for a format.
std::wstring FillNumbers(const std::wstring& pattern, const std::vector<int>& numbers);

#pragma once
// Reads a MaxList catalogue document into records: filters by language and OS, accepts
// recommended items, sorts by media sequence. (Declarations only until the parser lands.)
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CatalogueRecords.h"

class CItemParser {
public:
    // 1 on success, 0 on failure. An empty path reads the program's "XML" resource resourceNumber.
    static int Parse(const std::wstring& path, const std::wstring& sourceLabel, const std::wstring& languageId,
                     std::vector<CSw>& records, int resourceNumber);

    std::wstring folder;                         // where catalogue files are looked for
    std::unique_ptr<std::vector<CSw>> records;   // the records of the current load
};

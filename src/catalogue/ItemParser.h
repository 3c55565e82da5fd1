#pragma once
// Reads a MaxList catalogue document into records: filters by language and OS, accepts
// recommended items, sorts by media sequence.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CatalogueRecords.h"

struct IXMLDOMNode;

class CItemParser {
public:
    // 1 on success, 0 on failure. An empty path reads the program's "XML" resource resourceNumber.
    // languageId is the UI language as four hex digits (L"0409"). Accepted items are appended to
    // records, which is then sorted by mediaSequenceNumber. Documents that declare a DTD, or are
    // larger than kMaxCatalogueBytes, are refused like malformed ones.
    static int Parse(const std::wstring& path, const std::wstring& sourceLabel, const std::wstring& languageId,
                     std::vector<CSw>& records, int resourceNumber);

    // The first text or CDATA child after any comments; empty for anything else.
    static std::wstring ReadNodeText(IXMLDOMNode* node);
    // A Default/Value/Lang/Str element: the text for languageCode, else the default language's.
    static std::wstring ReadMultiLangValue(IXMLDOMNode* node, const std::wstring& languageCode);
    // 1 and subItem filled from Path, Title, Desc, Name when node has children; else 0.
    static int ReadSubItemInfo(IXMLDOMNode* node, const std::wstring& languageCode, CSubitem& subItem);
    // 1 and the fields named by URL, FromDate, ToDate children overwritten when node has children; else 0.
    static int ReadAdUrl(IXMLDOMNode* node, CAdurl& adUrl);

    // Whether "<!DOCTYPE" (any letter case) occurs in the bytes read as 8-, 16- or 32-bit units of
    // either byte order, so whatever encoding the document uses.
    static bool MentionsDoctype(const std::string& bytes);

    // Catalogues are tens of items; anything this large is not one.
    static constexpr std::size_t kMaxCatalogueBytes = 16u * 1024u * 1024u;

    std::wstring folder;                         // where catalogue files are looked for
    std::unique_ptr<std::vector<CSw>> records;   // the records of the current load
};

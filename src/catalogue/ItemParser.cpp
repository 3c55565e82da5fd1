/*
 * Turns a catalogue document, taken from a file or from a resource, into CSw records. Parse reads
 * the whole source into memory, scans those bytes for a DOCTYPE and loads the same bytes into an
 * MSXML document. For each Item element ReadItemChild fills a record and gathers the language and
 * OS texts; once these pass, Accept decides by the item's features and hands its code to the
 * sub-items. The accepted records are appended and sorted at the end. Nothing is kept between
 * calls, and COM must already be initialised on the calling thread.
 */
#include "catalogue/ItemParser.h"

#include <windows.h>
#include <ole2.h>
#include <msxml2.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <utility>

#include "catalogue/LanguageCodes.h"
#include "win/ComPtr.h"
#include "win/ResourceBytes.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

// Our own names: mingw's libuuid has no MSXML identifiers, and MSVC's would clash with theirs.
constexpr CLSID kClsidDomDocument = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
constexpr IID kIidXmlDomDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// Needed just to set one property; a parser without this interface is still used.
constexpr IID kIidXmlDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// Owns one BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const wchar_t* text) : b_(::SysAllocString(text)) {}
    ~Bstr() { ::SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const { return b_; }
    // For out parameters: the old string is freed first, because the callee overwrites the pointer
    // without looking at it, and a reused Bstr would leak.
    BSTR* Receive() {
        ::SysFreeString(b_);
        b_ = nullptr;
        return &b_;
    }
    // Takes the length stored in the BSTR instead of searching for a terminator, so zero
    // characters inside the text survive. A null BSTR is the empty string.
    std::wstring Text() const { return b_ ? std::wstring(b_, ::SysStringLen(b_)) : std::wstring(); }

private:
    BSTR b_ = nullptr;
};

// The qualified name, with any namespace prefix. The direct children of an Item are matched by
// this name, so a prefixed child is not recognised there.
std::wstring NodeName(IXMLDOMNode* node) {
    Bstr name;
    return SUCCEEDED(node->get_nodeName(name.Receive())) ? name.Text() : std::wstring();
}

// The name without a namespace prefix, used for the elements nested below an Item's children. A
// failed call gives an empty name, which matches none of the names compared with it.
std::wstring LocalName(IXMLDOMNode* node) {
    Bstr name;
    return SUCCEEDED(node->get_baseName(name.Receive())) ? name.Text() : std::wstring();
}

DOMNodeType NodeType(IXMLDOMNode* node) {
    DOMNodeType type = NODE_INVALID;
    return SUCCEEDED(node->get_nodeType(&type)) ? type : NODE_INVALID;
}

bool HasChildNodes(IXMLDOMNode* node) {
    VARIANT_BOOL has = VARIANT_FALSE;
    return SUCCEEDED(node->hasChildNodes(&has)) && has != VARIANT_FALSE;
}

// Calls visit(child) for every child node in document order. Walked from sibling to sibling:
// a child list's get_item may count from the first child on every call (MSXML under Wine does),
// which makes an item with thousands of sub-items take seconds.
template <class Visit>
void ForEachChild(IXMLDOMNode* node, Visit visit) {
    ComPtr<IXMLDOMNode> child;
    if (FAILED(node->get_firstChild(child.Receive()))) return;
    while (child) {
        visit(child.Get());
        // A fresh pointer for the sibling: child has to stay alive until it has been asked for the
        // next node, and is released by the move below.
        ComPtr<IXMLDOMNode> next;
        if (FAILED(child->get_nextSibling(next.Receive()))) return;
        child = std::move(next);
    }
}

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// The file's name without folder and extension; empty when it has no extension.
std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    const std::wstring last = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // The first dot counts, not the last: "C:\data\apps.en.xml" gives "apps".
    const size_t dot = last.find(L'.');
    return dot == std::wstring::npos ? std::wstring() : last.substr(0, dot);
}

// "FOLDER\FOLDER01.ZIP" -> "FOLDER": the name before the two-digit suffix, without its folder.
std::wstring InstallFamilyOf(const std::wstring& installPath) {
    const size_t dot = installPath.find(L'.');
    // The two characters before the dot are taken to be the digits without checking them. With the
    // dot at index 2 or lower nothing would be left, and dot - 2 could wrap around, so "01.ZIP"
    // gives an empty family.
    if (dot == std::wstring::npos || dot <= 2) return {};
    const std::wstring head = installPath.substr(0, dot - 2);
    // Only the first folder is cut off. In "FOLDER\FOLDER01.ZIP" the dot is at 15, head is the
    // first 13 characters and the backslash is at 6, which leaves "FOLDER"; "A\B\C01.ZIP" would
    // give "B\C".
    const size_t slash = head.find(L'\\');
    return slash == std::wstring::npos ? head : head.substr(slash + 1);
}

std::wstring NormalisedMediaSubCate(const std::wstring& text) {
    // Gives the three known codes one fixed spelling whatever their letter case; any other text
    // passes through unchanged.
    static constexpr const wchar_t* kForms[][2] = {
        {L"ITMRQR", L"itmRqr"}, {L"ITMOPT", L"itmOpt"}, {L"ITMXPT", L"itmXpt"}};
    for (const auto& form : kForms)
        if (EqualsIgnoringAsciiCase(text, form[0])) return form[1];
    return text;
}

// Leading decimal digits after optional white space and sign; 0 without digits. Out-of-range
// values saturate (long is 32 bits on Windows).
int MediaSequenceNumberOf(const std::wstring& text) {
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

// The two-character escapes \r and \n become real line breaks.
std::wstring WithLineBreaks(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end, or before another character, is copied as it is; the length
        // test keeps text[i + 1] inside the string.
        if (text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L'r' || text[i + 1] == L'n')) {
            result += text[i + 1] == L'r' ? L'\r' : L'\n';
            // Skips the letter of the escape, which has been used up together with its backslash.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

bool ReadFileBytes(const std::wstring& path, std::string& bytes) {
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    // Checked before the buffer is allocated. The limit of 16 MiB also guarantees that the casts
    // to size_t and DWORD below lose nothing.
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > CItemParser::kMaxCatalogueBytes)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file needs no read and counts as read; it is left to the XML load to reject. A
    // short read is a failure, since a truncated document must not be parsed.
    if (!bytes.empty() &&
        (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size()))
        return false;
    return true;
}

bool ReadResourceBytes(int resourceNumber, std::string& bytes) {
    const std::span<const std::byte> resource = FindResourceBytes(resourceNumber, L"XML");
    // Unlike a file, an empty resource is a failure, because an empty span is also what a lookup
    // that found nothing looks like here.
    if (resource.empty() || resource.size() > CItemParser::kMaxCatalogueBytes) return false;
    bytes.assign(reinterpret_cast<const char*>(resource.data()), resource.size());
    return true;
}

// Returns an empty pointer when the parser cannot be created or refuses one of the three basic
// settings. Loading has to be synchronous because the tree is read as soon as load returns.
ComPtr<IXMLDOMDocument> CreateDocument() {
    ComPtr<IXMLDOMDocument> document;
    if (FAILED(::CoCreateInstance(kClsidDomDocument, nullptr, CLSCTX_ALL, kIidXmlDomDocument,
                                  document.ReceiveVoid())) ||
        !document)
        return {};
    ::OleRun(document.Get());
    // The catalogue comes from outside: no DTDs, no external resources, synchronous load.
    if (FAILED(document->put_async(VARIANT_FALSE)) || FAILED(document->put_validateOnParse(VARIANT_FALSE)) ||
        FAILED(document->put_resolveExternals(VARIANT_FALSE)))
        return {};
    ComPtr<IXMLDOMDocument2> document2;
    if (SUCCEEDED(document->QueryInterface(kIidXmlDomDocument2, document2.ReceiveVoid())) && document2) {
        VARIANT prohibit;
        ::VariantInit(&prohibit);
        V_VT(&prohibit) = VT_BOOL;
        V_BOOL(&prohibit) = VARIANT_TRUE;
        Bstr name(L"ProhibitDTD");
        // Older MSXML 3 builds lack the property; the DOCTYPE refusal below still holds.
        document2->setProperty(name.Get(), prohibit);
    }
    return document;
}

// Loads exactly the bytes that were checked.
bool LoadFromBytes(IXMLDOMDocument* document, const std::string& bytes) {
    ComPtr<IStream> stream;
    // TRUE makes the stream own its memory block, which is freed when the last reference to the
    // stream goes.
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive())) || !stream) return false;
    ULONG written = 0;
    if (FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) || written != bytes.size())
        return false;
    LARGE_INTEGER start{};
    // Writing left the position at the end; without going back the parser would find no bytes to
    // read.
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return false;
    VARIANT source;
    ::VariantInit(&source);
    V_VT(&source) = VT_UNKNOWN;
    V_UNKNOWN(&source) = stream.Get();  // borrowed: not cleared
    VARIANT_BOOL success = VARIANT_FALSE;
    const HRESULT hr = document->load(source, &success);
    // Both are tested because malformed XML is reported as S_FALSE, which FAILED lets through,
    // with success set to false.
    if (FAILED(hr) || success == VARIANT_FALSE) return false;
    // Any DTD the byte scan could not see (an encoding it does not read) is refused as well.
    ComPtr<IXMLDOMDocumentType> doctype;
    // The call also succeeds for a document without a DOCTYPE and then leaves the pointer null, so
    // only a non-null pointer means that there is one.
    return !(SUCCEEDED(document->get_doctype(doctype.Receive())) && doctype);
}

// Plain text children of Item and the field each fills.
struct TextField {
    const wchar_t* name;
    std::wstring CSw::*field;
};
// DisplayName and BDesc fill the same field, so whichever comes later in the document wins. That
// field is DisplayName; displayName with a small d is a separate one, filled from
// MultiLangDisplayName.
constexpr TextField kTextFields[] = {
    {L"CISCode", &CSw::CISCode},
    {L"ItemType", &CSw::ItemType},
    {L"DisplayName", &CSw::DisplayName},
    {L"BDesc", &CSw::DisplayName},
    {L"InstallType", &CSw::InstallType},
    {L"InstallFile", &CSw::InstallFile},
    {L"InstallPara1", &CSw::InstallPara1},
    {L"InstallOrgFileSize", &CSw::InstallOrgFileSize},
    {L"InstallFileSize", &CSw::InstallFileSize},
    {L"MediaType", &CSw::MediaType},
    {L"CheckType", &CSw::CheckType},
    {L"CheckRoot", &CSw::CheckRoot},
    {L"VerifyAttribute", &CSw::VerifyAttribute},
    {L"VerifyPara1", &CSw::VerifyPara1},
    {L"Version", &CSw::Version},
    {L"RemovePara1", &CSw::RemovePara1},
    {L"RemovePara2", &CSw::RemovePara2},
    {L"UpdatePara1", &CSw::UpdatePara1},
    {L"UpdatePara2", &CSw::UpdatePara2},
    {L"SWCate2", &CSw::SWCate2},
};

// What one Item element yields besides the record itself.
struct ItemFilterTexts {
    std::wstring language, os;
};

// Tries the plain text table first, then the names that need conversion or collecting. Unknown
// names are ignored. A repeated element overwrites the earlier value, except Feature and
// SubItemInfo, which add to their lists.
void ReadItemChild(IXMLDOMNode* child, const std::wstring& languageCode, CSw& item, ItemFilterTexts& filters) {
    const std::wstring name = NodeName(child);
    for (const TextField& field : kTextFields) {
        if (name == field.name) {
            item.*field.field = CItemParser::ReadNodeText(child);
            return;
        }
    }
    if (name == L"MultiLangDisplayName") {
        item.displayName = CItemParser::ReadMultiLangValue(child, languageCode);
    } else if (name == L"DDesc") {
        item.DDesc = WithLineBreaks(CItemParser::ReadMultiLangValue(child, languageCode));
    } else if (name == L"OS") {
        filters.os = CItemParser::ReadNodeText(child);
    } else if (name == L"Lang") {
        filters.language = CItemParser::ReadNodeText(child);
    } else if (name == L"InstallPath") {
        item.installFamily = InstallFamilyOf(CItemParser::ReadNodeText(child));
    } else if (name == L"MediaSubCate") {
        item.MediaSubCate = NormalisedMediaSubCate(CItemParser::ReadNodeText(child));
    } else if (name == L"MediaSequence") {
        item.MediaSequence = CItemParser::ReadNodeText(child);
        item.mediaSequenceNumber = MediaSequenceNumberOf(item.MediaSequence);
    } else if (name == L"Feature") {
        if (!item.features) item.features = std::make_unique<std::vector<std::wstring>>();
        item.features->push_back(CItemParser::ReadNodeText(child));
    } else if (name == L"SubItemInfo") {
        // The list is created before the element is read, so even a childless SubItemInfo makes
        // the item count as having sub-items in Accept.
        if (!item.subItems) item.subItems = std::make_unique<std::vector<CSubitem>>();
        CSubitem subItem;
        if (CItemParser::ReadSubItemInfo(child, languageCode, subItem)) item.subItems->push_back(subItem);
    } else if (name == L"AdURL") {
        if (!item.adUrl) item.adUrl = std::make_unique<CAdurl>();
        // A further AdURL changes just the fields it names in the existing record, while a
        // childless one discards the record.
        if (!CItemParser::ReadAdUrl(child, *item.adUrl)) item.adUrl.reset();
    }
}

// RECOMMEND admits the item, TBRQR marks its shortcuts required; both need sub-items.
bool Accept(CSw& item) {
    if (!item.features) return false;
    bool accepted = false;
    for (const std::wstring& feature : *item.features) {
        // TBRQR is looked for first, and a feature containing it does not admit the item by
        // itself. The features "RECOMMEND" and "TBRQR" together give an accepted item with
        // required sub-items; "TBRQR" alone marks them but returns false.
        const bool required = Contains(feature, L"TBRQR");
        if (!required && !Contains(feature, L"RECOMMEND")) continue;
        // Without sub-items no later feature could change the result either.
        if (!item.subItems) break;
        if (required) {
            item.tbRequired = 1;
            for (CSubitem& subItem : *item.subItems) {
                subItem.tbRequired = 1;
                // Copied only now, after the whole Item has been read, so CISCode may stand before
                // or after the SubItemInfo elements.
                subItem.ownerCISCode = item.CISCode;
            }
        } else {
            accepted = true;
            for (CSubitem& subItem : *item.subItems) subItem.ownerCISCode = item.CISCode;
        }
    }
    return accepted;
}

}  // namespace

// Covers UTF-8, ASCII-based code pages and UTF-16/UCS-4 with or without a byte order mark without
// trusting any declared encoding; text without zero bytes never matches in the wider views.
bool CItemParser::MentionsDoctype(const std::string& bytes) {
    static constexpr char kPattern[] = "<!DOCTYPE";
    constexpr size_t kLength = sizeof(kPattern) - 1;
    struct View { size_t width; bool bigEndian; };
    // Each entry is one way of cutting the bytes into units. Width 1 serves encodings that keep
    // ASCII as single bytes, widths 2 and 4 the wider ones in both byte orders.
    static constexpr View kViews[] = {{1, false}, {2, false}, {2, true}, {4, false}, {4, true}};
    const auto unitAt = [&bytes](size_t offset, const View& view) {
        uint32_t unit = 0;
        for (size_t b = 0; b < view.width; ++b) {
            const uint32_t byte = static_cast<unsigned char>(bytes[offset + b]);
            // Places each byte by its weight. The bytes 00 3C read as big-endian give 0x003C,
            // which is '<'; read as little-endian they give 0x3C00, which cannot match.
            unit |= byte << (8 * (view.bigEndian ? view.width - 1 - b : b));
        }
        return unit;
    };
    for (const View& view : kViews) {
        // Left-over bytes that do not fill a whole unit are dropped, so unitAt never reads past
        // the end.
        const size_t units = bytes.size() / view.width;
        if (units < kLength) continue;
        // Starting only at whole units is enough: a byte order mark fills whole units in its own
        // encoding, so the text after it stays aligned.
        for (size_t start = 0; start + kLength <= units; ++start) {
            size_t k = 0;
            for (; k < kLength; ++k) {
                uint32_t unit = unitAt((start + k) * view.width, view);
                // Folds ASCII letters only, with no locale involved. The pattern is already upper
                // case, so "<!doctype" matches as well.
                if (unit >= 'a' && unit <= 'z') unit -= 'a' - 'A';
                // The whole unit is compared, not its low byte, so a wide character that merely
                // ends in the same byte is no match.
                if (unit != static_cast<unsigned char>(kPattern[k])) break;
            }
            if (k == kLength) return true;
        }
    }
    return false;
}

// Everything that can refuse the document as a whole up to the item loop leaves records untouched.
// The final sort covers the entire vector, so the results of several calls merge into one order,
// and on equal sequence numbers the earlier call's items come first.
int CItemParser::Parse(const std::wstring& path, const std::wstring& sourceLabel, const std::wstring& languageId,
                       std::vector<CSw>& records, int resourceNumber) {
    // Empty for a resource, since path is empty then.
    const std::wstring fileName = FileNameOf(path);
    const std::wstring languageCode = LanguageCodeFromId(languageId);

    ComPtr<IXMLDOMDocument> document = CreateDocument();
    if (!document) return 0;
    std::string bytes;
    if (!(path.empty() ? ReadResourceBytes(resourceNumber, bytes) : ReadFileBytes(path, bytes))) return 0;
    // Wine's MSXML ignores ProhibitDTD and expands inline entities, so refuse DTDs ourselves.
    if (MentionsDoctype(bytes)) return 0;
    if (!LoadFromBytes(document.Get(), bytes)) return 0;

    ComPtr<IXMLDOMElement> root;
    if (FAILED(document->get_documentElement(root.Receive())) || !root) return 0;
    ComPtr<IXMLDOMNodeList> items;
    Bstr itemTag(L"Item");
    // Finds Item elements at any depth below the root, not just its direct children.
    if (FAILED(root->getElementsByTagName(itemTag.Get(), items.Receive())) || !items) return 0;
    long count = 0;
    // A document without a single Item is a failure, unlike one whose items are all filtered out.
    if (FAILED(items->get_length(&count)) || count <= 0) return 0;

    for (long i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> node;
        if (FAILED(items->get_item(i, node.Receive())) || !node) continue;
        CSw item;
        item.fileName = fileName;
        item.sourceLabel = sourceLabel;
        ItemFilterTexts filters;
        if (NodeType(node.Get()) != NODE_ELEMENT) continue;
        // An Item without children ends the whole parse with 0, before any filter is applied to
        // it. Records appended for earlier items stay in the vector.
        if (!HasChildNodes(node.Get())) return 0;

        ForEachChild(node.Get(), [&](IXMLDOMNode* child) {
            ReadItemChild(child, languageCode, item, filters);
            // Repeated after each child, so the order of the elements does not matter: a plain
            // DisplayName fills in at once, a later MultiLangDisplayName replaces it, and one that
            // yields no text falls back to the plain name again.
            if (item.displayName.empty()) item.displayName = item.DisplayName;
        });

        // Catalogue codes are ASCII; a locale-aware upper-casing could turn "i" into a dotted capital.
        const std::wstring language = UpperAscii(filters.language);
        if (!Contains(language, languageCode.c_str()) && !Contains(language, kAnyLanguageCode)) continue;
        // Language and OS must both fit, each by naming the wanted code or the code for any. These
        // are substring tests, so one text may list several codes. The OS text is compared as
        // written, without the upper-casing used for the language.
        if (!Contains(filters.os, kWindows7OsCode) && !Contains(filters.os, kAnyOsCode)) continue;
        if (Accept(item)) records.push_back(item);
    }

    // Stable, so items of equal sequence keep document order.
    std::stable_sort(records.begin(), records.end(),
                     [](const CSw& a, const CSw& b) { return a.mediaSequenceNumber < b.mediaSequenceNumber; });
    // Means that the document was read to its end; possibly no item was accepted.
    return 1;
}

std::wstring CItemParser::ReadNodeText(IXMLDOMNode* node) {
    if (!node) return {};
    ComPtr<IXMLDOMNode> child;
    if (FAILED(node->get_firstChild(child.Receive()))) return {};
    // Comments are skipped only ahead of the text. In "abc", a comment, "def" the first child is
    // already text, so the result is "abc".
    while (child && NodeType(child.Get()) == NODE_COMMENT) {
        ComPtr<IXMLDOMNode> next;
        if (FAILED(child->get_nextSibling(next.Receive()))) return {};
        child = std::move(next);
    }
    if (!child) return {};
    const DOMNodeType type = NodeType(child.Get());
    // When an element or another kind of node comes first the result is empty, even if text
    // follows it.
    if (type != NODE_TEXT && type != NODE_CDATA_SECTION) return {};
    VARIANT value;
    ::VariantInit(&value);
    std::wstring text;
    // Copied out here because clearing the VARIANT frees the string.
    if (SUCCEEDED(child->get_nodeValue(&value)) && V_VT(&value) == VT_BSTR && V_BSTR(&value))
        text.assign(V_BSTR(&value), ::SysStringLen(V_BSTR(&value)));
    ::VariantClear(&value);
    return text;
}

std::wstring CItemParser::ReadMultiLangValue(IXMLDOMNode* node, const std::wstring& languageCode) {
    if (!node) return {};
    // Works in one pass, so order matters: Default has to precede the Value elements, and Lang has
    // to precede Str within each Value. With default "EN" and the texts EN "Tools" and DE
    // "Werkzeuge", asking for "DE" gives "Werkzeuge" and asking for "FR" gives "Tools".
    std::wstring defaultLang, defaultText, wantedText;
    ForEachChild(node, [&](IXMLDOMNode* child) {
        const std::wstring name = LocalName(child);
        if (name == L"Default") {
            defaultLang = ReadNodeText(child);
        } else if (name == L"Value") {
            // Declared per Value, so a Value without Lang does not inherit the language of the one
            // before it.
            std::wstring valueLang;
            ForEachChild(child, [&](IXMLDOMNode* part) {
                const std::wstring partName = LocalName(part);
                if (partName == L"Lang") {
                    valueLang = ReadNodeText(part);
                } else if (partName == L"Str") {
                    // When the wanted language is the default one, its text lands in defaultText
                    // and wantedText stays empty; the fallback at the end then returns the right
                    // text.
                    if (valueLang == defaultLang)
                        defaultText = ReadNodeText(part);
                    else if (valueLang == languageCode)
                        wantedText = ReadNodeText(part);
                }
            });
        }
    });
    if (!wantedText.empty()) return wantedText;
    // The language is tested too: with no Default at all, a Str without a preceding Lang compares
    // equal to the empty defaultLang and would otherwise be returned.
    if (!defaultLang.empty() && !defaultText.empty()) return defaultText;
    return {};
}

int CItemParser::ReadSubItemInfo(IXMLDOMNode* node, const std::wstring& languageCode, CSubitem& subItem) {
    // Refused before anything is written, so subItem is unchanged when 0 is returned.
    if (!node || !HasChildNodes(node)) return 0;
    ForEachChild(node, [&](IXMLDOMNode* child) {
        const std::wstring name = LocalName(child);
        if (name == L"Path")
            subItem.Path = ReadNodeText(child);
        else if (name == L"Title")
            subItem.Title = ReadMultiLangValue(child, languageCode);
        else if (name == L"Desc")
            subItem.Desc = ReadMultiLangValue(child, languageCode);
        else if (name == L"Name")
            subItem.Name = ReadNodeText(child);
    });
    // Says only that the node had children; any of the four fields may still be empty.
    return 1;
}

// Dates are stored as the text found, without being parsed or checked. Fields whose elements are
// absent keep what adUrl held before, which is how several AdURL elements of one Item add up.
int CItemParser::ReadAdUrl(IXMLDOMNode* node, CAdurl& adUrl) {
    if (!node || !HasChildNodes(node)) return 0;
    ForEachChild(node, [&](IXMLDOMNode* child) {
        const std::wstring name = LocalName(child);
        if (name == L"URL")
            adUrl.URL = ReadNodeText(child);
        else if (name == L"FromDate")
            adUrl.FromDate = ReadNodeText(child);
        else if (name == L"ToDate")
            adUrl.ToDate = ReadNodeText(child);
    });
    return 1;
}

/*
 * Tells which text encoding a block of settings bytes is in, turns it into a wide string, and
 * checks whether that string has a section the program knows. ReadFileBytes supplies raw bytes,
 * DetectConfigEncoding picks the encoding, and DecodeConfigText must get that result together with
 * the same bytes, since it strips the mark by position. HoldsKnownSection works on the decoded
 * text, while IsFreshConfig works on the raw bytes. Nothing is kept between calls.
 */
#include "store/ConfigEncoding.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

// Enough of a file to tell its encoding; a settings file starts with its sections.
constexpr size_t kSniffUnits = 8192;

unsigned char Byte(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// Text in UTF-16 LE without a mark: most of its characters are ASCII (every key and section name
// is), so most non-zero byte pairs have a zero high byte; text in any 8-bit encoding has no zero
// bytes at all.
bool LooksLikeUtf16Le(std::string_view bytes)
{
    size_t pairs = 0, asciiLike = 0;
    // A last odd byte is ignored, and at most 8192 pairs (16384 bytes) are looked at.
    for (size_t at = 0; at + 1 < bytes.size() && at / 2 < kSniffUnits; at += 2) {
        const unsigned char low = Byte(bytes, at), high = Byte(bytes, at + 1);
        // Zero pairs say nothing about the encoding, so they count on neither side.
        if (low == 0 && high == 0)
            continue;
        ++pairs;
        if (high == 0)
            ++asciiLike;
    }
    // Half is enough: "[X" as 5B 00 58 00 gives 2 of 2, while the 8-bit bytes 5B 58 give 0 of 1.
    // The first test refuses empty or all-zero input, where 0 >= 0 would pass.
    return asciiLike > 0 && asciiLike * 2 >= pairs;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. Sets beyondAscii when
// a multi-byte sequence was seen.
bool IsUtf8(std::string_view bytes, bool& beyondAscii)
{
    beyondAscii = false;
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char lead = Byte(bytes, at);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        size_t length = 0;
        // least is the smallest code that needs this length; a smaller result is an overlong form,
        // such as C0 80 giving 0.
        unsigned long code = 0, least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            // A continuation byte (80 to BF) with no lead before it ends up here, as does F8 and
            // above.
            return false;
        }
        // A sequence cut off by the end of the bytes makes the whole text fail.
        if (at + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = Byte(bytes, at + k);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        beyondAscii = true;
        at += length;
    }
    return true;
}

std::wstring FromCodePage(UINT codePage, std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
    // The first call only measures. With an explicit size no terminator is counted, so chars is
    // the exact length of the text.
    const int chars = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (chars <= 0)
        return {};
    std::wstring text(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), chars);
    return text;
}

std::wstring FromUtf16(std::string_view bytes, bool bigEndian)
{
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const unsigned first = Byte(bytes, at), second = Byte(bytes, at + 1);
        text += static_cast<wchar_t>(bigEndian ? (first << 8) | second : first | (second << 8));
    }
    return text;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

bool IsKnownSectionName(const std::wstring& name)
{
    static const wchar_t* const kNames[] = {L"XML", L"GENERALSETTING", L"CATEGORY", L"USER"};
    const std::wstring upper = UpperInvariant(name);
    for (const wchar_t* known : kNames)
        if (upper == known)
            return true;
    // At least one digit must follow the blank: "CATEGORY 12" passes, "CATEGORY " and "CATEGORY
    // 1a" do not.
    static const std::wstring kNumbered = L"CATEGORY ";
    return upper.size() > kNumbered.size() && upper.starts_with(kNumbered) &&
           std::all_of(upper.begin() + static_cast<std::ptrdiff_t>(kNumbered.size()), upper.end(),
                       [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

}  // namespace

ConfigEncoding DetectConfigEncoding(std::string_view bytes)
{
    if (StartsWith(bytes, "\xFF\xFE"))
        return ConfigEncoding::kUtf16LeWithMark;
    if (StartsWith(bytes, "\xFE\xFF"))
        return ConfigEncoding::kUtf16BeWithMark;
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return ConfigEncoding::kUtf8WithMark;
    // Must come before the UTF-8 test: ASCII text in UTF-16 LE is also valid UTF-8, as zero bytes
    // are below 0x80, and would end as kAnsi.
    if (LooksLikeUtf16Le(bytes))
        return ConfigEncoding::kUtf16LeWithoutMark;
    bool beyondAscii = false;
    // Pure ASCII passes IsUtf8 but leaves beyondAscii false, so it is reported as kAnsi.
    if (IsUtf8(bytes, beyondAscii) && beyondAscii)
        return ConfigEncoding::kUtf8WithoutMark;
    return ConfigEncoding::kAnsi;
}

std::wstring DecodeConfigText(std::string_view bytes, ConfigEncoding encoding)
{
    switch (encoding) {
    case ConfigEncoding::kUtf16LeWithMark:
        return FromUtf16(bytes.substr(2), false);
    case ConfigEncoding::kUtf16LeWithoutMark:
        return FromUtf16(bytes, false);
    case ConfigEncoding::kUtf16BeWithMark:
        return FromUtf16(bytes.substr(2), true);
    case ConfigEncoding::kUtf8WithMark:
        return FromCodePage(CP_UTF8, bytes.substr(3));
    case ConfigEncoding::kUtf8WithoutMark:
        return FromCodePage(CP_UTF8, bytes);
    case ConfigEncoding::kAnsi:
        break;
    }
    return FromCodePage(CP_ACP, bytes);
}

// The whole content is compared, so a mark followed by anything else is not fresh.
bool IsFreshConfig(std::string_view bytes) { return bytes == std::string_view("\xFF\xFE", 2); }

bool HoldsKnownSection(const std::wstring& text)
{
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find_first_of(L"\r\n", lineStart);
        if (lineEnd == std::wstring::npos)
            lineEnd = text.size();
        size_t at = lineStart;
        while (at < lineEnd && IsBlank(text[at]))
            ++at;
        if (at < lineEnd && text[at] == L'[') {
            const size_t close = text.find(L']', at + 1);
            // The search for "]" runs over the whole text, so a bracket found on a later line has
            // to be refused here.
            if (close != std::wstring::npos && close < lineEnd && IsKnownSectionName(text.substr(at + 1, close - at - 1)))
                return true;
        }
        // Steps over one character; CR LF therefore yields an empty line in between, which matches
        // nothing.
        lineStart = lineEnd + 1;
    }
    return false;
}

std::optional<std::string> ReadFileBytes(const std::wstring& path, size_t maxBytes)
{
    // Sharing read, write and delete lets the file open even while another program has it open for
    // writing.
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[16384];
    DWORD read = 0;
    while (bytes.size() < maxBytes) {
        // The last request is trimmed so that the result never passes maxBytes: with 20000, reads
        // ask for at most 16384 and then 3616 bytes. A longer file is cut without notice.
        const DWORD want = static_cast<DWORD>(std::min(sizeof(buffer), maxBytes - bytes.size()));
        // A failed read discards what was already gathered; an empty file, by contrast, gives an
        // empty string.
        if (!ReadFile(file.Get(), buffer, want, &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break;
        bytes.append(buffer, read);
    }
    return bytes;
}

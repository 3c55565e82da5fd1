#pragma once
// What a settings file's bytes are, before the profile functions see them. The program writes
// UTF-16 LE after a byte-order mark; a copy that lost its mark, or a file saved by an editor in
// UTF-8, still holds the user's settings and is read as what it is.
#include <optional>
#include <string>
#include <string_view>

enum class ConfigEncoding {
    kUtf16LeWithMark,     // the program's own form
    kUtf16LeWithoutMark,  // a tool dropped the mark
    kUtf16BeWithMark,
    kUtf8WithMark,
    kUtf8WithoutMark,     // valid UTF-8 holding at least one character past ASCII
    kAnsi,                // anything else, read in the system code page as the profile functions do
};

// The most likely encoding of a settings file's bytes.
ConfigEncoding DetectConfigEncoding(std::string_view bytes);

// The text of the file, without its byte-order mark. A last odd byte of UTF-16 is dropped.
std::wstring DecodeConfigText(std::string_view bytes, ConfigEncoding encoding);

// The file exactly as the program writes it on a first start and a factory reset: only the
// UTF-16 LE byte-order mark.
bool IsFreshConfig(std::string_view bytes);

// True when the text holds a section the program reads ([XML], [GENERALSETTING], [CATEGORY],
// [CATEGORY n] or [USER]), found as the profile functions find sections: a line whose first
// non-blank character is "[", the name up to "]", compared ignoring case.
bool HoldsKnownSection(const std::wstring& text);

// The whole file, up to maxBytes; nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::wstring& path, size_t maxBytes);

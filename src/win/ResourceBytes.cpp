#include "win/ResourceBytes.h"

std::span<const std::byte> FindResourceBytes(int id, const wchar_t* type, HMODULE module) {
    if (!module) module = ::GetModuleHandleW(nullptr);
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!found) return {};
    // A loaded resource is part of the mapped image: nothing to free.
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data) return {};
    return {static_cast<const std::byte*>(data), ::SizeofResource(module, found)};
}

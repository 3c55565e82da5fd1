#pragma once
// The bytes of a resource the linker put into a module (pictures, catalogues, templates).
#include <windows.h>

#include <cstddef>
#include <span>

// Resource `id` of `type` in `module` (null: the program itself) as the loader mapped it; the
// bytes stay valid while the module is loaded. Empty when there is no such resource.
std::span<const std::byte> FindResourceBytes(int id, const wchar_t* type, HMODULE module = nullptr);

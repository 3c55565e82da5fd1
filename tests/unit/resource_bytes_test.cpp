// The bytes of a resource the test program embeds (fixtures/catalogue/catalogue_fixtures.rc), and
// nothing for one it lacks.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <span>
#include <string>

#include "win/ResourceBytes.h"

namespace {

struct Case {
    const char* name;
    int id;
    const wchar_t* type;
    const wchar_t* module;  // null: the test program
    std::string start;      // the first bytes expected; empty: no bytes at all
};

const Case kCases[] = {
    {"UTF-16 catalogue", 9301, L"XML", nullptr, std::string("\xFF\xFE<\0", 4)},
    {"UTF-8 catalogue", 9302, L"XML", nullptr, "<?xml"},
    {"missing number", 9399, L"XML", nullptr, ""},
    {"wrong type", 9301, L"PNG", nullptr, ""},
    {"another module", 9301, L"XML", L"kernel32.dll", ""},
};

TEST(ResourceBytes, FindsWhatTheModuleHoldsAndNothingElse) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const HMODULE module = c.module ? ::GetModuleHandleW(c.module) : nullptr;
        if (c.module) {
            ASSERT_NE(module, nullptr);
        }
        const std::span<const std::byte> bytes = FindResourceBytes(c.id, c.type, module);
        if (c.start.empty()) {
            EXPECT_TRUE(bytes.empty());
            EXPECT_EQ(bytes.data(), nullptr);
            continue;
        }
        ASSERT_GT(bytes.size(), c.start.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), c.start.size()), c.start);
    }
}

TEST(ResourceBytes, TheProgramIsTheModuleWhenNoneIsNamed) {
    const std::span<const std::byte> implicit = FindResourceBytes(9301, L"XML");
    const std::span<const std::byte> named = FindResourceBytes(9301, L"XML", ::GetModuleHandleW(nullptr));
    ASSERT_FALSE(implicit.empty());
    EXPECT_EQ(implicit.data(), named.data());  // the mapped image itself, not a copy
    EXPECT_EQ(implicit.size(), named.size());
}

}  // namespace

#pragma once
// Starts GDI+ once for a whole test binary: include it in every test file that draws.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/Drawing.h"

class GdiplusTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { session_ = std::make_unique<GdiplusSession>(); }
    void TearDown() override { session_.reset(); }

private:
    std::unique_ptr<GdiplusSession> session_;
};

inline ::testing::Environment* const kGdiplusTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new GdiplusTestEnvironment);

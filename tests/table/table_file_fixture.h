#pragma once

// Tests on the table file: config_file_name names quillet.cfg in a fresh directory, and the
// shared current record starts clean and is left clean.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/locations.h"
#include "test_support.h"

namespace quillet::test {

class TableFileTest : public testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        config_file_name = dir.path("quillet.cfg");
    }
    void TearDown() override { reset_shared_state(); }

    std::string use_table(std::string_view bytes) { return dir.write("quillet.cfg", bytes); }
    std::string table() const { return read_file(config_file_name); }

    TempDir dir;
};

}  // namespace quillet::test

#pragma once
// Base fixture of the tests that drive the built game binary: finds it (skips when the build
// did not say where it is), gives each test a fresh folder of its own, removes it afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/driver_process.h"

namespace kestrel::testing {

class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* b = std::getenv("KESTREL_BINARY");
    if (!b || !std::filesystem::exists(b)) GTEST_SKIP() << "KESTREL_BINARY not set";
    binary_ = b;
    char tmpl[] = "/tmp/kestrel-scenario-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Sends `request` and expects it to succeed; returns the answer either way.
  static nlohmann::json Ok(DriverProcess& g, const nlohmann::json& request) {
    nlohmann::json answer = g.Send(request);
    EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
    return answer;
  }
  std::string binary_, dir_;
};

}  // namespace kestrel::testing

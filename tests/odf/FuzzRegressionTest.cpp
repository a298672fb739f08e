// The kept fuzz inputs (every one that ever made the fuzz target fail, and a
// few that reach rare paths), replayed through the reader and the engine: each
// must give a code from 0 to 2, without a crash or a leak.
#include <gtest/gtest.h>

#include <filesystem>

#include "Ricerche.h"
#include "TestSupport.h"
#include "fuzz/OdfFuzzInput.h"

namespace scovadoc {
namespace {

TEST(FuzzRegression, EveryKeptInputGivesACode) {
  test::TempDir dir;
  int replayed = 0;
  for (const auto& file : std::filesystem::directory_iterator(test::Fixture("fuzz"))) {
    const std::string bytes = test::ReadFile(file.path().string());
    const auto [fromPackage, fromXml] = fuzz::RunOdfFuzzInput(file.path().string(), bytes);
    EXPECT_GE(fromPackage, 0) << file.path();
    EXPECT_LE(fromPackage, 2) << file.path();
    EXPECT_GE(fromXml, 0) << file.path();
    EXPECT_LE(fromXml, 2) << file.path();

    const std::string asDocument = dir / (file.path().filename().string() + ".odt");
    test::WriteFile(asDocument, bytes);
    TRicerche r;
    r.SetSearchText("a");
    r.RicercaPerEstensione(asDocument, "1");
    EXPECT_GE(r.ResultCode, 0) << file.path();
    EXPECT_LE(r.ResultCode, 2) << file.path();
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << "no input found under " << test::Fixture("fuzz");
}

}  // namespace
}  // namespace scovadoc

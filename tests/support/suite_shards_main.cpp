// The main of every test program. CTest runs a program as a few entries at
// once; each entry runs whole test suites, every k-th suite of the program,
// rather than every k-th case, so that a fixture a suite makes once and shares
// (a real font read, compiled or exported) is made by one process, not by each
// entry that would hold one of its cases.
//
//   SERIVOX_TEST_SHARDS       how many entries the program is split into
//   SERIVOX_TEST_SHARD_INDEX  which of them this process is (from 0)
//
// Without them, or with a --gtest_filter of its own, the program runs every
// case the filter lets run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Fontconfig keeps its caches until the process ends; they are not ours.
// Weak, so that a program with leaks of its own to pass over (Python's)
// gives the leak checker its own list instead.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

int EnvNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return (*end == '\0' && value >= 0 && value < 1000) ? int(value) : fallback;
}

// Sets the filter to the suites of shard `index` of `shards`.
void KeepSuitesOfShard(int index, int shards) {
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  std::string suites;
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    if (i % shards != index) continue;
    if (!suites.empty()) suites += ':';
    suites += all.GetTestSuite(i)->name();
    suites += ".*";
  }
  // A shard of no suite runs nothing: a filter that names no case.
  if (suites.empty()) suites = "-*";
  GTEST_FLAG_SET(filter, suites);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int shards = EnvNumber("SERIVOX_TEST_SHARDS", 1);
  const int index = EnvNumber("SERIVOX_TEST_SHARD_INDEX", 0);
  const std::string given = GTEST_FLAG_GET(filter);
  if (shards > 1 && index < shards && (given.empty() || given == "*"))
    KeepSuitesOfShard(index, shards);
  return RUN_ALL_TESTS();
}

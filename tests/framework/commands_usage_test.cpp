// The command usage counter: which commands it counts, when a command is
// often used, and its stored form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_user_tools.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBasicCommand = 0x8001;
// 33345 is 0x8241, outside the other excluded ids and ranges in the table below, so only the
// user-tools manager can make the counter skip it.
constexpr uint32_t kToolsPlaceholder = 33345;

// Stands in for the bar services the counter asks, so that a test can switch customize mode by
// setting a field and exactly one id is a basic command.
class FakeBars : public KIVBarServices {
 public:
  bool IsCustomizeMode() override { return customizing; }
  bool IsBasicCommand(uint32_t command) override { return command == kBasicCommand; }
  bool customizing = false;
};

class CommandsUsageTest : public ::testing::Test {
 protected:
  // SetKIVBarServices hands back the services installed before. TearDown must put them back,
  // because bars_ is destroyed with the fixture and the global setting would otherwise point at a
  // dead object.
  void SetUp() override { before_ = SetKIVBarServices(&bars_); }
  void TearDown() override { SetKIVBarServices(before_); }

  FakeBars bars_;

 private:
  KIVBarServices* before_ = nullptr;
};

void CountTimes(CKIVCommandsUsage& usage, uint32_t command, int times) {
  for (int i = 0; i < times; ++i)
    usage.CountCommand(command);
}

// Takes a non-const counter because the same Serialize both stores and loads. An archive made
// without bytes stores, one made from bytes loads.
Bytes Store(CKIVCommandsUsage& usage) {
  ui::Archive out;
  usage.Serialize(out);
  EXPECT_FALSE(out.Failed());
  return out.Bytes();
}

// Reads `bytes` into `usage`; true when the archive did not fail.
bool Load(CKIVCommandsUsage& usage, const Bytes& bytes) {
  ui::Archive in(bytes);
  usage.Serialize(in);
  return !in.Failed();
}

// Writes the lowest byte first on any host: 0x8002 becomes 02 80 00 00.
void AppendU32(Bytes& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// A stored form: the total, a two-byte count, then the pairs.
Bytes StoredForm(uint32_t total, const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  Bytes bytes;
  AppendU32(bytes, total);
  // Only the low byte of the pair count is written and the high byte is fixed at zero, so this
  // helper is right for at most 255 pairs.
  bytes.push_back(static_cast<uint8_t>(pairs.size()));
  bytes.push_back(0);
  for (const auto& [command, count] : pairs) {
    AppendU32(bytes, command);
    AppendU32(bytes, count);
  }
  return bytes;
}

TEST_F(CommandsUsageTest, CountsOnlyCommandsOfTheProgram) {
  // The fixture does not restore this global, so the test saves it itself. It must be set back
  // before the local manager is destroyed at the end of the test.
  CKIVUserToolsManager* const savedTools = g_pUserToolsManager;
  CKIVUserToolsManager tools(kToolsPlaceholder, 5000, 5007, CKIVUserTool::Class());
  g_pUserToolsManager = &tools;
  const struct {
    uint32_t command;
    bool counted;
    const char* why;
  } cases[] = {
      {0, false, "no command"},
      {0xFFFFFFFF, false, "-1, no command"},
      {0x8002, true, "an ordinary command"},
      {kBasicCommand, false, "a basic command, always on menus"},
      {0xE10F, true, "just below the recent files"},
      {0xE110, false, "first recent file"},
      {0xE11F, false, "last recent file"},
      {0xE120, true, "just above the recent files"},
      {0xE20F, true, "just below the child windows"},
      {0xE210, false, "first child window"},
      {0xE21F, false, "last child window"},
      {0xE220, true, "just above the child windows"},
      {0xEFFF, true, "just below the system commands"},
      {0xF000, false, "first system command"},
      {0xF1EF, false, "last system command"},
      {0xF1F0, true, "just above the system commands"},
      {0xFEFF, true, "just below the platform's ids"},
      {0xFF00, false, "first platform id"},
      {0x7FFFFFFF, false, "largest positive id"},
      {0x80000000, true, "negative as a signed number, so below 0xFF00"},
      {0xFFFFFFFE, true, "-2, negative and not -1"},
      {kToolsPlaceholder, false, "the user tools' placeholder"},
      {5000, true, "a user tool"},
  };
  for (const auto& c : cases) {
    // A fresh counter for each row keeps the expected total at 0 or 1, whatever earlier rows
    // counted.
    CKIVCommandsUsage usage;
    usage.CountCommand(c.command);
    EXPECT_EQ(usage.GetUseCount(c.command), c.counted ? 1 : 0) << c.why;
    EXPECT_EQ(usage.Total(), c.counted ? 1 : 0) << c.why;
  }

  // Without a user-tools manager its placeholder is a command like others.
  g_pUserToolsManager = nullptr;
  CKIVCommandsUsage usage;
  usage.CountCommand(kToolsPlaceholder);
  EXPECT_EQ(usage.GetUseCount(kToolsPlaceholder), 1);
  g_pUserToolsManager = savedTools;
}

TEST_F(CommandsUsageTest, NothingIsCountedWhileCustomizing) {
  CKIVCommandsUsage usage;
  bars_.customizing = true;
  CountTimes(usage, 0x8002, 3);
  EXPECT_EQ(usage.GetUseCount(0x8002), 0);
  EXPECT_EQ(usage.Total(), 0);
  bars_.customizing = false;
  // The same counter counts again at once, so the mode is looked up at each call and not kept from
  // an earlier one.
  usage.CountCommand(0x8002);
  EXPECT_EQ(usage.GetUseCount(0x8002), 1);
}

TEST_F(CommandsUsageTest, OftenUsedMeansMoreThanFivePercentOfAllUses) {
  CKIVCommandsUsage usage;
  // With a total of zero there is no share to compute, and the answer must be false without a
  // division by zero.
  EXPECT_FALSE(usage.IsOftenUsed(0x8002)) << "no uses at all";
  CountTimes(usage, 0x8002, 2);   // 5 percent
  CountTimes(usage, 0x8003, 3);   // 7 percent
  CountTimes(usage, 0x8004, 35);  // the rest
  // The percentages rest on this total. 2 * 100 / 40 is exactly 5, which is not more than five; 3
  // * 100 / 40 is 7 in whole numbers, which is.
  ASSERT_EQ(usage.Total(), 40);
  EXPECT_FALSE(usage.IsOftenUsed(0x8002));
  EXPECT_TRUE(usage.IsOftenUsed(0x8003));
  EXPECT_TRUE(usage.IsOftenUsed(0x8004));
  EXPECT_FALSE(usage.IsOftenUsed(0x8005)) << "never used";

  usage.ClearCounts();
  EXPECT_EQ(usage.Total(), 0);
  for (uint32_t command : {0x8002u, 0x8003u, 0x8004u}) {
    EXPECT_EQ(usage.GetUseCount(command), 0) << command;
    EXPECT_FALSE(usage.IsOftenUsed(command)) << command;
  }
  // Now 1 use of 1 is 100 percent. Had the old total of 40 survived the clearing, it would be 1 of
  // 41, or 2 percent, and the next check would fail.
  usage.CountCommand(0x8002);
  EXPECT_TRUE(usage.IsOftenUsed(0x8002)) << "the only use since the clearing";
  EXPECT_FALSE(usage.IsOftenUsed(0x8004));
}

TEST_F(CommandsUsageTest, StoredFormIsTotalCountAndAscendingPairs) {
  CKIVCommandsUsage usage;
  // The higher id is counted first, so the ascending pairs expected below cannot come from the
  // order of counting.
  CountTimes(usage, 0x9000, 3);
  CountTimes(usage, 0x8000, 2);
  const Bytes bytes = Store(usage);
  EXPECT_EQ(bytes, StoredForm(5, {{0x8000, 2}, {0x9000, 3}}));

  // Reading sets the total and the counts it reads; other entries stay.
  CKIVCommandsUsage back;
  // The total is 10 before loading and 5 after it. 0x8000 goes from 1 to 2, replaced and not added
  // to, while 0x7000 keeps its 9, so a total can end up below the sum of its counts.
  CountTimes(back, 0x7000, 9);
  back.CountCommand(0x8000);
  ASSERT_TRUE(Load(back, bytes));
  EXPECT_EQ(back.Total(), 5);
  EXPECT_EQ(back.GetUseCount(0x8000), 2);
  EXPECT_EQ(back.GetUseCount(0x9000), 3);
  EXPECT_EQ(back.GetUseCount(0x7000), 9);

  CKIVCommandsUsage empty;
  EXPECT_EQ(Store(empty), StoredForm(0, {}));

  // A command that appears twice, out of order, takes its later count.
  CKIVCommandsUsage twice;
  // The total of 9 is taken as stored, although the counts kept add up to 7.
  ASSERT_TRUE(Load(twice, StoredForm(9, {{0x9000, 4}, {0x8000, 1}, {0x9000, 6}})));
  EXPECT_EQ(twice.GetUseCount(0x9000), 6);
  EXPECT_EQ(twice.GetUseCount(0x8000), 1);
  EXPECT_EQ(Store(twice), StoredForm(9, {{0x8000, 1}, {0x9000, 6}}));
}

TEST_F(CommandsUsageTest, DamagedFormFailsAndChangesNothing) {
  // This form is 4 + 2 + 2 * 8 = 22 bytes long. Cut to 14 bytes it still holds the whole first
  // pair, but the pair count of 2 gives the cut away.
  const Bytes good = StoredForm(5, {{0x8000, 2}, {0x9000, 3}});
  Bytes hugeCount;
  AppendU32(hugeCount, 5);
  // The first two bytes alone would already mean 65535 pairs, while a single pair follows.
  hugeCount.insert(hugeCount.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  AppendU32(hugeCount, 0x8000);
  AppendU32(hugeCount, 2);
  const struct {
    Bytes bytes;
    const char* why;
  } cases[] = {
      {StoredForm(0x80000000, {{0x8000, 2}}), "negative total"},
      {StoredForm(5, {{0x8000, 2}, {0x9000, 0xFFFFFFFF}}), "negative count in the last pair"},
      {hugeCount, "a count the bytes cannot hold"},
  };
  // The counter starts with 7 uses of 0x8000 so that a partly applied load shows: the good first
  // pair would turn the 7 into 2. Loading therefore has to check the whole form before it changes
  // anything.
  auto check = [](const Bytes& bytes, const std::string& why) {
    CKIVCommandsUsage usage;
    CountTimes(usage, 0x8000, 7);
    EXPECT_FALSE(Load(usage, bytes)) << why;
    EXPECT_EQ(usage.Total(), 7) << why;
    EXPECT_EQ(usage.GetUseCount(0x8000), 7) << why;
    EXPECT_EQ(usage.GetUseCount(0x9000), 0) << why;
  };
  for (const auto& c : cases)
    check(c.bytes, c.why);
  // Every truncation of a good form fails, also one that leaves whole pairs.
  for (size_t size = 0; size < good.size(); ++size)
    check(Bytes(good.begin(), good.begin() + std::ptrdiff_t(size)),
          "truncated to " + std::to_string(size));
}

TEST_F(CommandsUsageTest, CountsAtTheMaximumStayThereAndStillCompare) {
  CKIVCommandsUsage usage;
  // Both the total and one count start at the largest signed 32-bit value, so the next use of
  // 0x8000 would overflow each of them.
  ASSERT_TRUE(Load(usage, StoredForm(0x7FFFFFFF, {{0x8000, 0x7FFFFFFF}, {0x9000, 2}})));
  EXPECT_TRUE(usage.IsOftenUsed(0x8000)) << "100 percent";
  EXPECT_FALSE(usage.IsOftenUsed(0x9000)) << "2 of the maximum is 0 percent";

  usage.CountCommand(0x8000);
  EXPECT_EQ(usage.GetUseCount(0x8000), kMaxCommandUseCount);
  EXPECT_EQ(usage.Total(), kMaxCommandUseCount);
  // The total and the counts stop at the maximum independently: this count still rises from 2 to 3
  // while the total stays put.
  usage.CountCommand(0x9000);
  EXPECT_EQ(usage.GetUseCount(0x9000), 3);
  EXPECT_EQ(usage.Total(), kMaxCommandUseCount);

  // A file may hold a count above its total: the share is past 100 percent,
  // computed without overflow.
  CKIVCommandsUsage odd;
  // 0x7FFFFFFF * 100 / 40 is about 5.4 billion, so neither the product nor the share itself fits
  // in 32 bits.
  ASSERT_TRUE(Load(odd, StoredForm(40, {{0x8000, 0x7FFFFFFF}})));
  EXPECT_TRUE(odd.IsOftenUsed(0x8000));
}

}  // namespace

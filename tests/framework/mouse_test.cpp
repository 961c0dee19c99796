// The mouse manager: view registration, the double-click commands and their
// stored value "Mouse" (a 32-bit count, then view id and command id pairs).
#include "framework/kiv_mouse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/kiv_registry.h"

namespace {

using Bytes = std::vector<uint8_t>;

// CKIVMouseManager::Serialize works in both directions and the archive decides which: one made
// without bytes, as here, collects what the manager writes. The failure check is an EXPECT because
// ASSERT macros need a function that returns void.
Bytes Store(CKIVMouseManager& manager) {
  ui::Archive archive;
  manager.Serialize(archive);
  EXPECT_FALSE(archive.Failed());
  return archive.Bytes();
}

// Loads `bytes` into the manager; true when the archive did not fail.
bool Load(CKIVMouseManager& manager, const Bytes& bytes) {
  // Building the archive from bytes makes the same Serialize call read instead of write.
  ui::Archive archive(bytes);
  manager.Serialize(archive);
  return !archive.Failed();
}

TEST(MouseManagerTest, ViewsAreFoundByExactNameAndUnknownOnesAnswerNothing) {
  CKIVMouseManager manager;
  EXPECT_EQ(g_pMouseManager, &manager);
  EXPECT_TRUE(manager.AddView(4, "Glyph", 300));
  EXPECT_TRUE(manager.AddView(9, "Metrics"));
  // A name or an id a second time is refused.
  EXPECT_FALSE(manager.AddView(5, "Glyph"));
  EXPECT_FALSE(manager.AddView(4, "Other"));

  EXPECT_EQ(manager.FindViewId("Glyph"), 4);
  // The lookup is case-sensitive: "glyph" does not find the view "Glyph".
  EXPECT_EQ(manager.FindViewId("glyph"), -1);
  EXPECT_EQ(manager.FindViewId("Never"), -1);
  EXPECT_EQ(manager.GetViewIcon(4), 300u);
  EXPECT_EQ(manager.GetViewIcon(9), 0u);
  EXPECT_EQ(manager.GetViewIcon(77), 0u);
  EXPECT_EQ(manager.GetViewCommand(77), 0u);

  // The vector starts with a stray entry to show that ListViewNames replaces the contents and does
  // not append.
  std::vector<std::string> names = {"left over"};
  manager.ListViewNames(&names);
  EXPECT_EQ(names, (std::vector<std::string>{"Glyph", "Metrics"}));
}

TEST(MouseManagerTest, GlobalPointerFollowsTheInstance) {
  {
    // The inner block ends the manager's life before the second check, so it is the destructor
    // that must clear the pointer.
    CKIVMouseManager manager;
    EXPECT_EQ(g_pMouseManager, &manager);
  }
  EXPECT_EQ(g_pMouseManager, nullptr);
}

TEST(MouseManagerTest, StoredValueListsAssignmentsInViewOrderWithoutRemovedOnes) {
  CKIVMouseManager manager;
  manager.SetViewCommand(7, 0x8123);
  manager.SetViewCommand(3, 0x100);
  manager.SetViewCommand(5, 0x200);
  // Command 0 removes an assignment, so view 5 must neither be written nor be counted.
  manager.SetViewCommand(5, 0);
  manager.SetViewCommand(11, 0);  // removing what is not there changes nothing
  EXPECT_EQ(manager.GetViewCommand(5), 0u);
  EXPECT_EQ(manager.GetViewCommand(7), 0x8123u);
  // Numbers are little-endian 32-bit: count 2, then view 3 with 0x100 as 00 01 00 00, then view 7
  // with 0x8123 as 23 81 00 00. The zero upper bytes show that a command id above 0x7FFF is not
  // sign-extended.
  const Bytes want = {2, 0, 0, 0,                    //
                      3, 0, 0, 0, 0x00, 0x01, 0, 0,  //
                      7, 0, 0, 0, 0x23, 0x81, 0, 0};
  EXPECT_EQ(Store(manager), want);

  // The same assignments made in another order give the same bytes.
  CKIVMouseManager other;
  other.SetViewCommand(7, 0x8123);
  other.SetViewCommand(3, 0x100);
  EXPECT_EQ(Store(other), want);
}

TEST(MouseManagerTest, LoadingReplacesEveryAssignment) {
  CKIVMouseManager manager;
  manager.SetViewCommand(1, 500);
  manager.SetViewCommand(2, 600);
  // One pair, view 2 with command 9. View 1 is not in the data and must lose its 500, so loading
  // does not merge.
  ASSERT_TRUE(Load(manager, {1, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0}));
  EXPECT_EQ(manager.GetViewCommand(1), 0u);
  EXPECT_EQ(manager.GetViewCommand(2), 9u);

  // A count of zero is a valid value, not damage: it loads and clears everything.
  ASSERT_TRUE(Load(manager, {0, 0, 0, 0}));
  EXPECT_EQ(manager.GetViewCommand(2), 0u);
  EXPECT_EQ(Store(manager), (Bytes{0, 0, 0, 0}));
}

TEST(MouseManagerTest, DamagedValuesFailAndLeaveNoAssignments) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // A count n needs 4 + 8n bytes. "count past the bytes" claims 2 pairs, so 20 bytes, but has 12;
  // "half a pair" needs 12 and has 10. In the two cases with a bad count the first pair, view 1
  // with command 5, is complete, yet it must not be kept either.
  const Case cases[] = {
      {"empty", {}},
      {"short count", {1, 0, 0}},
      {"count past the bytes", {2, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0}},
      {"huge count", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 5, 0, 0, 0}},
      {"half a pair", {1, 0, 0, 0, 1, 0, 0, 0, 5, 0}},
  };
  for (const Case& c : cases) {
    CKIVMouseManager manager;
    manager.SetViewCommand(1, 500);
    EXPECT_FALSE(Load(manager, c.bytes)) << c.what;
    EXPECT_EQ(manager.GetViewCommand(1), 0u) << c.what;
  }
}

// Through the settings tree: each case keeps its own key and removes it.
class MouseManagerStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name is part of the path, so no case can see a value another one stored.
    path_ = MakeKIVRegistryPath(std::string("MouseTest-") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    KIVWriteBatch batch;
    CKIVRegistryKey key(false, false);
    key.DeleteKey(path_, false);
    batch.Commit();
  }
  // A key that cannot be opened gives an empty result, which then shows up as a mismatch in the
  // caller's comparison.
  Bytes StoredValue() {
    CKIVRegistryKey key(false, true);
    Bytes bytes;
    if (key.Open(path_)) key.Read("Mouse", &bytes);
    return bytes;
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void StoreValue(const Bytes& bytes) {
    KIVWriteBatch batch;
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(path_));
    ASSERT_TRUE(key.Write("Mouse", std::span<const uint8_t>(bytes)));
    ASSERT_TRUE(batch.Commit());
  }

  std::string path_;
};

TEST_F(MouseManagerStateTest, SavedAssignmentsComeBack) {
  CKIVMouseManager manager;
  manager.SetViewCommand(2, 33000);
  manager.SetViewCommand(6, 33001);
  manager.SetViewCommand(4, 33002);
  manager.SetViewCommand(4, 0);
  ASSERT_TRUE(manager.SaveState(path_));
  // View 4 was set and cleared again, so the count is 2. 33000 is 0x80E8, stored as E8 80 00 00,
  // and 33001 is 0x80E9.
  const Bytes want = {2, 0, 0, 0,                    //
                      2, 0, 0, 0, 0xE8, 0x80, 0, 0,  //
                      6, 0, 0, 0, 0xE9, 0x80, 0, 0};
  EXPECT_EQ(StoredValue(), want);

  CKIVMouseManager loaded;
  // An assignment absent from the stored value, to show that LoadState drops it.
  loaded.SetViewCommand(9, 1);
  ASSERT_TRUE(loaded.LoadState(path_));
  EXPECT_EQ(loaded.GetViewCommand(2), 33000u);
  EXPECT_EQ(loaded.GetViewCommand(6), 33001u);
  EXPECT_EQ(loaded.GetViewCommand(4), 0u);
  EXPECT_EQ(loaded.GetViewCommand(9), 0u);
}

TEST_F(MouseManagerStateTest, MissingOrDamagedValueLoadsNothing) {
  CKIVMouseManager manager;
  manager.SetViewCommand(3, 7);
  // Even a failed load empties the manager, so a caller cannot count on its earlier assignments
  // after false.
  EXPECT_FALSE(manager.LoadState(path_));  // no key
  EXPECT_EQ(manager.GetViewCommand(3), 0u);

  // Three pairs would take 28 bytes and there are 12; the one whole pair, view 1 with command 2,
  // must not survive.
  StoreValue({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
  manager.SetViewCommand(3, 7);
  EXPECT_FALSE(manager.LoadState(path_));
  EXPECT_EQ(manager.GetViewCommand(1), 0u);
  EXPECT_EQ(manager.GetViewCommand(3), 0u);

  StoreValue({0, 0, 0, 0});
  // Set again because the failed load before it cleared view 3; otherwise the last check would
  // hold without LoadState doing anything.
  manager.SetViewCommand(3, 7);
  EXPECT_TRUE(manager.LoadState(path_));
  EXPECT_EQ(manager.GetViewCommand(3), 0u);
}

}  // namespace

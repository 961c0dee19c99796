// The band bars' state: the stored records byte by byte, a round trip through
// the workspace that puts reordered bands back, the stored states that no
// longer fit (which leave the layout alone), hostile values, and the rule
// that a bar without a key ends the load.
#include "framework/kiv_rebar_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_workspace.h"
#include "platform/controls.h"
#include "platform/controls_bands.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"
#include "support/dock_frame.h"

namespace rebar_state_test {

constexpr const char* kSection = "RebarStateTest";

struct BandSpec {
  int childId;  // 0: a band without a child
  uint32_t style;
  int32_t minWidth;
  int32_t minHeight;
  int32_t width;
  uint32_t bandId;
  int32_t idealWidth;
};

// The bands of the bars below: a fixed-size band starting a row, a plain
// one and one without a child.
const std::vector<BandSpec> kThreeBands = {
    {501, ui::rbbs::kFixedSize | ui::rbbs::kBreak, 50, 20, 150, 7, 77},
    {502, 0, 60, 24, 120, 8, 0},
    {0, ui::rbbs::kNoGripper, 40, 16, 100, 9, 5},
};

// A band as the bar answers for it, with its child's id: what a layout is.
struct BandState {
  int childId;
  uint32_t style;
  int32_t minWidth, minHeight, width;
  uint32_t bandId;
  int32_t idealWidth, headerWidth;
  ui::LPARAM param;
  bool operator==(const BandState&) const = default;
};

std::vector<BandState> Layout(ui::BandBar* bar) {
  std::vector<BandState> out;
  for (int i = 0; i < bar->GetBandCount(); ++i) {
    ui::BandInfo b;
    b.mask = 0xFFFF;
    EXPECT_TRUE(bar->GetBandInfo(i, &b));
    out.push_back({b.child != nullptr ? b.child->id() : 0, b.style, b.minChildWidth,
                   b.minChildHeight, b.width, b.id, b.idealWidth, b.headerWidth, b.param});
  }
  return out;
}

std::vector<int> ChildOrder(ui::BandBar* bar) {
  std::vector<int> ids;
  for (const BandState& band : Layout(bar))
    ids.push_back(band.childId);
  return ids;
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}
void PutU32At(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i)
    (*bytes)[at + i] = uint8_t(value >> (8 * i));
}

class RebarStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    ui::RegisterControlClasses();
    ClearSettings();
    ASSERT_TRUE(frame_.Make(ui::Rect{100, 100, 800, 600}, "Frame", nullptr, /*docking=*/true));
    path_ = MakeKIVRegistryPath(kSection);
  }
  void TearDown() override {
    frame_.Destroy();
    ui::testing::ResetPlatform();
    ClearSettings();
  }
  static void ClearSettings() {
    AppProfile().RemoveSectionTree(kSection);
    AppProfile().Flush();
  }

  // A band bar of the id in `parent`, its bands as given, each child a
  // window of its own with the child id.
  ui::BandBar* MakeBar(ui::Window* parent, int id, const std::vector<BandSpec>& bands) {
    auto* bar = dynamic_cast<ui::BandBar*>(
        ui::CreateWindowOfClass(ui::control_class::kBandBar, "", ui::ws::kChild | ui::ws::kVisible,
                                0, ui::Rect{0, 0, 600, 10}, parent, id));
    EXPECT_NE(bar, nullptr);
    if (bar == nullptr) return nullptr;
    for (const BandSpec& spec : bands)
      AddBand(bar, spec);
    return bar;
  }
  void AddBand(ui::BandBar* bar, const BandSpec& spec) {
    ui::BandInfo b;
    b.mask = ui::rbbim::kStyle | ui::rbbim::kChild | ui::rbbim::kChildSize | ui::rbbim::kSize |
             ui::rbbim::kId | ui::rbbim::kIdealSize;
    if (spec.childId != 0) {
      children_.push_back(std::make_unique<ui::Window>());
      EXPECT_TRUE(children_.back()->Create(dock_test::kFrameClass, "", ui::ws::kChild, 0,
                                           ui::Rect{0, 0, 5, 5}, &frame_, spec.childId));
      b.child = children_.back().get();
    }
    b.style = spec.style;
    b.minChildWidth = spec.minWidth;
    b.minChildHeight = spec.minHeight;
    b.width = spec.width;
    b.id = spec.bandId;
    b.idealWidth = spec.idealWidth;
    EXPECT_TRUE(bar->InsertBand(-1, b));
  }
  // Another layout than the one built: bands in another order, other
  // widths and styles.
  static void Shuffle(ui::BandBar* bar) {
    bar->MoveBand(0, bar->GetBandCount() - 1);
    for (int i = 0; i < bar->GetBandCount(); ++i) {
      ui::BandInfo b;
      b.mask = ui::rbbim::kSize | ui::rbbim::kStyle;
      b.width = 33 + i;
      b.style = 0;
      bar->SetBandInfo(i, b);
    }
  }

  std::vector<uint8_t> Stored(int barId, const char* name) {
    CKIVRegistryKey key(false, true);
    std::vector<uint8_t> bytes;
    if (key.Open(KIVRebarKeyPath(path_, barId))) key.Read(name, &bytes);
    return bytes;
  }
  // Replaces the bar's key by the values given (a null value is left out).
  void Store(int barId, const std::vector<uint8_t>* records, const std::vector<uint8_t>* ids) {
    CKIVRegistryKey key(false, false);
    const std::string keyPath = KIVRebarKeyPath(path_, barId);
    key.DeleteKey(keyPath, false);
    ASSERT_TRUE(key.CreateKey(keyPath));
    if (records != nullptr) {
      ASSERT_TRUE(key.Write("RBI", std::span<const uint8_t>(*records)));
    }
    if (ids != nullptr) {
      ASSERT_TRUE(key.Write("IDs", std::span<const uint8_t>(*ids)));
    }
  }

  dock_test::TestFrame frame_;
  std::vector<std::unique_ptr<ui::Window>> children_;
  std::string path_;
};

TEST_F(RebarStateTest, RecordsFollowTheByteTable) {
  ui::BandBar* bar = MakeBar(&frame_, 61, kThreeBands);
  ui::BandBar* empty = MakeBar(&frame_, 62, {});
  ASSERT_TRUE(bar != nullptr && empty != nullptr);
  KIVBars().SaveRebarStates(path_, &frame_);

  const std::vector<uint8_t> records = Stored(61, "RBI");
  ASSERT_EQ(records.size(), 3 * kKIVRebarRecordSize);
  // Offsets of the table; every field not named is 0 (the pointers and
  // handles among them).
  struct Field {
    size_t at;
    uint32_t value[3];
  };
  const Field fields[] = {
      {0, {80, 80, 80}},
      {4, {0x0B61, 0x0B61, 0x0B61}},
      {8, {ui::rbbs::kFixedSize | ui::rbbs::kBreak, 0, ui::rbbs::kNoGripper}},
      // The fixed-size band's minimum width is stored 4 larger.
      {36, {54, 60, 40}},
      {40, {20, 24, 16}},
      {44, {150, 120, 100}},
      {52, {7, 8, 9}},
      {68, {77, 0, 5}},
      // The header width in use: plain for the fixed-size and gripperless
      // bands.
      {76,
       {ui::BandBar::kPlainHeaderWidth, ui::BandBar::kGripperWidth,
        ui::BandBar::kPlainHeaderWidth}},
  };
  for (size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    for (size_t at = 0; at < kKIVRebarRecordSize; at += 4) {
      uint32_t expected = 0;
      for (const Field& f : fields)
        if (f.at == at) expected = f.value[r];
      EXPECT_EQ(U32At(records, r * kKIVRebarRecordSize + at), expected) << "offset " << at;
    }
  }
  const std::vector<uint8_t> ids = Stored(61, "IDs");
  ASSERT_EQ(ids.size(), 12u);
  EXPECT_EQ(U32At(ids, 0), 501u);
  EXPECT_EQ(U32At(ids, 4), 502u);
  EXPECT_EQ(U32At(ids, 8), 0u);
  // A bar without bands stores nothing.
  EXPECT_TRUE(Stored(62, "RBI").empty());
  EXPECT_TRUE(Stored(62, "IDs").empty());
}

TEST_F(RebarStateTest, ReorderedBandsComeBackThroughTheWorkspace) {
  // One bar in the frame, one two levels down inside a panel.
  ui::BandBar* outer = MakeBar(&frame_, 61, kThreeBands);
  ui::Window panel;
  ASSERT_TRUE(panel.Create(dock_test::kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0,
                           ui::Rect{0, 100, 600, 300}, &frame_, 70));
  ui::BandBar* inner =
      MakeBar(&panel, 63, {{601, 0, 30, 18, 90, 1, 0}, {602, 0, 20, 22, 80, 2, 0}});
  ASSERT_TRUE(outer != nullptr && inner != nullptr);
  const std::vector<BandState> outerSaved = Layout(outer);
  const std::vector<BandState> innerSaved = Layout(inner);
  const ui::Rect childPlace = children_[0]->GetRectInParent();

  CKIVWorkspace workspace(true);
  CKIVFrameImpl impl(&frame_);
  ASSERT_TRUE(workspace.SaveState(kSection, &impl));
  ASSERT_EQ(workspace.GetRegSectionPath(), path_);

  Shuffle(outer);
  Shuffle(inner);
  ASSERT_NE(ChildOrder(outer), (std::vector<int>{501, 502, 0}));
  ASSERT_NE(ChildOrder(inner), (std::vector<int>{601, 602}));

  workspace.LoadState(kSection, &impl);
  // Every field as saved: the fixed-size band's minimum width did not gain
  // the 4 pixels its record holds.
  EXPECT_EQ(Layout(outer), outerSaved);
  EXPECT_EQ(Layout(inner), innerSaved);
  const ui::Rect childNow = children_[0]->GetRectInParent();
  EXPECT_TRUE(childNow.left == childPlace.left && childNow.top == childPlace.top &&
              childNow.right == childPlace.right && childNow.bottom == childPlace.bottom);

  // A second round stores and loads the same again.
  ASSERT_TRUE(workspace.SaveState(kSection, &impl));
  Shuffle(outer);
  workspace.LoadState(kSection, &impl);
  EXPECT_EQ(Layout(outer), outerSaved);
}

TEST_F(RebarStateTest, StoredStatesThatDoNotFitLeaveTheLayout) {
  using Values = std::vector<uint8_t>;
  struct Case {
    const char* name;
    // Changes the stored values (a null value is then left out) or the bar.
    std::function<void(Values* records, Values* ids, bool* withRecords, bool* withIds,
                       ui::BandBar* bar)>
        change;
  };
  const Case cases[] = {
      {"a band added since the save",
       [this](Values*, Values*, bool*, bool*, ui::BandBar* bar) {
         AddBand(bar, {503, 0, 10, 10, 50, 10, 0});
       }},
      {"a band removed since the save",
       [](Values*, Values*, bool*, bool*, ui::BandBar* bar) { bar->DeleteBand(2); }},
      {"records of 79 bytes",
       [](Values* records, Values*, bool*, bool*, ui::BandBar*) { records->resize(79); }},
      {"records one byte short",
       [](Values* records, Values*, bool*, bool*, ui::BandBar*) { records->pop_back(); }},
      {"one record more than ids",
       [](Values* records, Values*, bool*, bool*, ui::BandBar*) {
         records->insert(records->end(), records->begin(), records->begin() + 80);
       }},
      {"one id more than records",
       [](Values*, Values* ids, bool*, bool*, ui::BandBar*) {
         ids->insert(ids->end(), {0, 0, 0, 0});
       }},
      {"an id naming no band's child",
       [](Values*, Values* ids, bool*, bool*, ui::BandBar*) { PutU32At(ids, 4, 999); }},
      {"an id twice",
       [](Values*, Values* ids, bool*, bool*, ui::BandBar*) { PutU32At(ids, 4, U32At(*ids, 0)); }},
      {"a record of another size",
       [](Values* records, Values*, bool*, bool*, ui::BandBar*) { PutU32At(records, 80, 84); }},
      {"no records",
       [](Values*, Values*, bool* withRecords, bool*, ui::BandBar*) { *withRecords = false; }},
      {"no ids", [](Values*, Values*, bool*, bool* withIds, ui::BandBar*) { *withIds = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::BandBar* bar = MakeBar(&frame_, 61, kThreeBands);
    ASSERT_NE(bar, nullptr);
    KIVBars().SaveRebarStates(path_, &frame_);
    Values records = Stored(61, "RBI");
    Values ids = Stored(61, "IDs");
    ASSERT_EQ(ids.size(), 12u);
    bool withRecords = true, withIds = true;
    Shuffle(bar);
    c.change(&records, &ids, &withRecords, &withIds, bar);
    Store(61, withRecords ? &records : nullptr, withIds ? &ids : nullptr);
    const std::vector<BandState> before = Layout(bar);

    KIVBars().LoadRebarStates(path_, &frame_);
    EXPECT_EQ(Layout(bar), before);
    bar->Destroy();
  }
}

TEST_F(RebarStateTest, HostileValuesAreCutAndNeverReachTheChild) {
  ui::BandBar* bar = MakeBar(&frame_, 61, kThreeBands);
  ASSERT_NE(bar, nullptr);
  ui::BandInfo param;
  param.mask = ui::rbbim::kParam;
  param.param = 1234;
  ASSERT_TRUE(bar->SetBandInfo(0, param));
  KIVBars().SaveRebarStates(path_, &frame_);
  std::vector<uint8_t> records = Stored(61, "RBI");
  std::vector<uint8_t> ids = Stored(61, "IDs");
  ASSERT_EQ(records.size(), 240u);
  // The first record asks for everything, its child and parameter too, and
  // gives extents no screen has.
  PutU32At(&records, 4, 0xFFFFFFFFu);
  PutU32At(&records, 8, 0);
  PutU32At(&records, 32, 0x12345678u);  // child handle
  PutU32At(&records, 36, 0xFFFFFFFBu);  // -5
  PutU32At(&records, 40, 0x80000000u);
  PutU32At(&records, 44, 0x7FFFFFFFu);
  PutU32At(&records, 68, 0xFFFFFFFFu);
  PutU32At(&records, 72, 99);           // parameter
  PutU32At(&records, 76, 0x40000000u);  // header
  // The second only its width, the largest there is, and a height it
  // does not set.
  PutU32At(&records, 84, ui::rbbim::kSize);
  PutU32At(&records, 80 + 40, uint32_t(kKIVRebarLargestHeight + 1));
  PutU32At(&records, 80 + 44, uint32_t(kKIVRebarLargestWidth));
  // The third a height beyond the largest.
  PutU32At(&records, 160 + 40, uint32_t(kKIVRebarLargestHeight + 1));
  Store(61, &records, &ids);

  KIVBars().LoadRebarStates(path_, &frame_);
  const std::vector<BandState> layout = Layout(bar);
  ASSERT_EQ(layout.size(), 3u);
  EXPECT_EQ(layout[0],
            (BandState{501, 0, 0, 0, kKIVRebarLargestWidth, 7, 0, kKIVRebarLargestWidth, 1234}));
  EXPECT_EQ(layout[1], (BandState{502, 0, 60, 24, kKIVRebarLargestWidth, 8, 0,
                                  ui::BandBar::kGripperWidth, 0}));
  EXPECT_EQ(layout[2].minHeight, kKIVRebarLargestHeight);
  EXPECT_EQ(children_[0]->GetParent(), bar);
  // No child grows past what the extents allow.
  for (const auto& child : children_) {
    const ui::Rect r = child->GetRectInParent();
    EXPECT_LE(r.Width(), kKIVRebarLargestWidth);
    EXPECT_LE(r.Height(), kKIVRebarLargestHeight);
  }
}

TEST_F(RebarStateTest, ABarWithoutAKeyEndsTheLoad) {
  // Two bars side by side in the frame; the walk meets them in the frame's
  // order of children.
  for (bool firstHasKey : {true, false}) {
    SCOPED_TRACE(firstHasKey ? "the second has no key" : "the first has no key");
    MakeBar(&frame_, 61, kThreeBands);
    MakeBar(&frame_, 62, kThreeBands);
    std::vector<ui::BandBar*> walked;
    for (ui::Window* child : frame_.Children())
      if (auto* bar = dynamic_cast<ui::BandBar*>(child)) walked.push_back(bar);
    ASSERT_EQ(walked.size(), 2u);
    KIVBars().SaveRebarStates(path_, &frame_);
    const std::vector<BandState> saved = Layout(walked[0]);
    ui::BandBar* keyless = firstHasKey ? walked[1] : walked[0];
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.DeleteKey(KIVRebarKeyPath(path_, keyless->id()), false));
    for (ui::BandBar* bar : walked)
      Shuffle(bar);
    const std::vector<BandState> shuffled = Layout(walked[1]);

    KIVBars().LoadRebarStates(path_, &frame_);
    if (firstHasKey) {
      EXPECT_EQ(Layout(walked[0]), saved);
    } else {
      // Nothing after the bar without a key is loaded.
      EXPECT_NE(Layout(walked[0]), saved);
      EXPECT_EQ(Layout(walked[1]), shuffled);
    }
    for (ui::BandBar* bar : walked)
      bar->Destroy();
  }
}

}  // namespace rebar_state_test

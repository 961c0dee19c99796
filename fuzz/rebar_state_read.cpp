// Reads arbitrary bytes as a band bar's stored "RBI" and "IDs" values through
// the framework's loading of band bar states. The input is a 16-bit
// little-endian length, that many bytes of "RBI" (fewer when the input ends)
// and the rest as "IDs". The bar holds three bands; nothing may crash, and
// afterwards the bar still holds the same three children once each, each
// band with the parameter it had, every extent within what a record may set.
// Unless the values were exactly three records and three ids the layout is
// the one before; when it changed, the children stand in the stored order.
// Nothing is ever written to a settings file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_rebar_state.h"
#include "framework/kiv_registry.h"
#include "platform/controls.h"
#include "platform/controls_bands.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr char kSection[] = "FuzzRebar";
constexpr char kFrameClass[] = "SxFuzzRebarFrame";
constexpr int kBarId = 61;
constexpr int kBands = 3;
constexpr int kChildIds[kBands] = {501, 502, 503};

ui::Window* g_frame = nullptr;
ui::BandBar* g_bar = nullptr;
ui::Window* g_children[kBands] = {};
std::string g_keySection;

ui::BandInfo InitialBand(int i) {
  ui::BandInfo b;
  b.mask = ui::rbbim::kStyle | ui::rbbim::kChild | ui::rbbim::kChildSize | ui::rbbim::kSize |
           ui::rbbim::kId | ui::rbbim::kIdealSize | ui::rbbim::kParam;
  b.style = i == 0 ? ui::rbbs::kFixedSize : 0;
  b.child = g_children[i];
  b.minChildWidth = 40 + 10 * i;
  b.minChildHeight = 16 + 4 * i;
  b.width = 100 + 20 * i;
  b.id = uint32_t(i + 1);
  b.idealWidth = 0;
  b.param = kChildIds[i];
  return b;
}

struct Band {
  int childId;
  uint32_t style;
  int32_t minWidth, minHeight, width, idealWidth, headerWidth;
  uint32_t id;
  ui::LPARAM param;
  bool operator==(const Band&) const = default;
};

std::vector<Band> Layout() {
  std::vector<Band> out;
  for (int i = 0; i < g_bar->GetBandCount(); ++i) {
    ui::BandInfo b;
    b.mask = 0xFFFF;
    Require(g_bar->GetBandInfo(i, &b));
    out.push_back({b.child != nullptr ? b.child->id() : 0, b.style, b.minChildWidth,
                   b.minChildHeight, b.width, b.idealWidth, b.headerWidth, b.id, b.param});
  }
  return out;
}

// The bar back to its three bands in their first order.
void ResetBar() {
  while (g_bar->GetBandCount() > 0)
    Require(g_bar->DeleteBand(0));
  for (int i = 0; i < kBands; ++i)
    Require(g_bar->InsertBand(-1, InitialBand(i)));
}

uint32_t U32At(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The fuzzer only ever writes into memory; no user's settings file is read.
  setenv("SERIVOX_CONFIG_DIR", "/nonexistent/serivox-fuzz", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ui::RegisterControlClasses();
  ui::WindowClass frameClass;
  frameClass.name = kFrameClass;
  ui::RegisterWindowClass(frameClass);
  // One frame, bar and children for every input, kept for the life of the
  // process.
  g_frame = new ui::Window;
  Require(g_frame->Create(kFrameClass, "Frame", ui::ws::kOverlappedWindow, 0,
                          ui::Rect{0, 0, 640, 480}, nullptr, 0));
  g_bar = dynamic_cast<ui::BandBar*>(
      ui::CreateWindowOfClass(ui::control_class::kBandBar, "", ui::ws::kChild | ui::ws::kVisible, 0,
                              ui::Rect{0, 0, 600, 10}, g_frame, kBarId));
  Require(g_bar != nullptr);
  for (int i = 0; i < kBands; ++i) {
    g_children[i] = new ui::Window;
    Require(g_children[i]->Create(kFrameClass, "", ui::ws::kChild, 0, ui::Rect{0, 0, 5, 5}, g_frame,
                                  kChildIds[i]));
  }
  Require(
      KIVRegistrySection(KIVRebarKeyPath(MakeKIVRegistryPath(kSection), kBarId), &g_keySection));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  size_t recordsSize = 0;
  if (size >= 2) recordsSize = std::min<size_t>(size_t(data[0]) | size_t(data[1]) << 8, size - 2);
  const std::span<const uint8_t> rest = input.subspan(std::min<size_t>(size, 2));
  const std::span<const uint8_t> records = rest.first(recordsSize);
  const std::span<const uint8_t> ids = rest.subspan(recordsSize);

  ResetBar();
  const std::vector<Band> before = Layout();
  AppProfile().WriteBytes(g_keySection, "RBI", records);
  AppProfile().WriteBytes(g_keySection, "IDs", ids);
  KIVBars().LoadRebarStates(MakeKIVRegistryPath(kSection), g_frame);

  Require(ui::IsWindow(g_bar));
  const std::vector<Band> after = Layout();
  Require(after.size() == size_t(kBands));
  std::vector<int> children;
  for (const Band& band : after) {
    children.push_back(band.childId);
    // The parameter goes with the band; the record never sets it.
    Require(band.param == band.childId);
    Require(band.minWidth >= 0 && band.minWidth <= kKIVRebarLargestWidth);
    Require(band.minHeight >= 0 && band.minHeight <= kKIVRebarLargestHeight);
    Require(band.width >= 0 && band.width <= kKIVRebarLargestWidth);
    Require(band.idealWidth >= 0 && band.idealWidth <= kKIVRebarLargestWidth);
    Require(band.headerWidth >= 0 && band.headerWidth <= kKIVRebarLargestWidth);
  }
  std::sort(children.begin(), children.end());
  Require(children == std::vector<int>(std::begin(kChildIds), std::end(kChildIds)));

  const bool fits =
      records.size() == kBands * kKIVRebarRecordSize && ids.size() == kBands * kKIVRebarIdSize;
  if (!fits) Require(after == before);
  if (after != before) {
    for (size_t j = 0; j < after.size(); ++j)
      Require(uint32_t(after[j].childId) == U32At(ids, j * kKIVRebarIdSize));
  }
  AppProfile().RemoveSectionTree(kSection);
  ui::testing::RunUntilIdle();
  return 0;
}

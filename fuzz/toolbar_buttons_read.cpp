// Reads arbitrary bytes as a toolbar's stored buttons: the first byte picks
// the bar's "Buttons" value, its "OriginalItems" value (beside a good
// "Buttons"), or the drag data of a dropped button; the rest is the value.
// Nothing may crash or allocate past the bytes given; a bar only ever holds
// toolbar buttons, never more than the bytes could describe; a refused value
// leaves the bar without what it read (it has no resource to fall back to);
// what loads stores and loads back the same. Nothing is ever written to a
// settings file.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_workspace.h"
#include "platform/archive.h"
#include "settings/settings_store.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr char kSection[] = "FuzzToolbar";
constexpr char kKey[] = "FuzzToolbar\\KIVToolBar-1";
constexpr int kBarId = 1;
// The smallest button record: a one-letter class name, the schema and the
// eight items of a button's body (the caption empty).
constexpr size_t kMinButtonBytes = 2 + 2 + 4 * 7 + 1;

std::string SectionPath() {
  return MakeKIVRegistryPath(kSection);
}

// Every button of the bar is a toolbar button and their number fits the
// bytes they came from.
void CheckButtons(const CKIVToolBar& bar, size_t size) {
  Require(size_t(bar.GetCount()) <= size / kMinButtonBytes);
  for (const CKIVToolbarButton* button : bar.GetAllButtons())
    Require(button != nullptr && button->IsKindOf(CKIVToolbarButton::Class()));
}

std::vector<uint8_t> Stored(CKIVToolBar& bar) {
  ui::Archive out;
  bar.Serialize(out);
  Require(!out.Failed());
  return out.Bytes();
}

// Buttons without an image of their own take the one their command has in
// the command image registry, which loading fills: every load starts from an
// empty registry, so that the same bytes always load the same.
void ForgetCommandImages() {
  KIVCommandImages::Instance().ResetAll();
}

// What a bar loaded, stored and loaded into another bar, stores the same.
void CheckRoundTrip(CKIVToolBar& bar) {
  const std::vector<uint8_t> stored = Stored(bar);
  ForgetCommandImages();
  CKIVToolBar again;
  ui::Archive in(stored);
  again.Serialize(in);
  Require(!in.Failed());
  Require(Stored(again) == stored);
}

// A good "Buttons" value: two plain buttons and a separator.
std::vector<uint8_t> GoodButtons() {
  CKIVToolBar bar;
  for (uint32_t command : {57600u, 0u, 57601u}) {
    auto* button = new CKIVToolbarButton(command, -1, nullptr, false, true);
    if (command == 0) button->m_nStyle = tbbs::kSeparator;
    bar.m_Buttons.push_back(button);
  }
  return Stored(bar);
}

void ReadButtons(std::span<const uint8_t> bytes) {
  AppProfile().WriteBytes(kKey, "Buttons", bytes);
  ForgetCommandImages();
  CKIVToolBar bar;
  const bool loaded = bar.LoadState(SectionPath(), kBarId);
  CheckButtons(bar, bytes.size());
  if (!loaded) {
    Require(bar.GetCount() == 0);
    return;
  }
  CheckRoundTrip(bar);
}

void ReadResourceButtons(std::span<const uint8_t> bytes) {
  static const std::vector<uint8_t> good = GoodButtons();
  AppProfile().WriteBytes(kKey, "Buttons", good);
  AppProfile().WriteBytes(kKey, "OriginalItems", bytes);
  CKIVToolBar bar;
  // The resource as it is now: one command kept, one new.
  for (uint32_t command : {57601u, 57603u})
    bar.m_OrigButtons.push_back(new CKIVToolbarButton(command, -1, nullptr, false, true));
  ForgetCommandImages();
  const bool loaded = bar.LoadState(SectionPath(), kBarId);
  // The merge adds at most the resource's two buttons.
  CheckButtons(bar, good.size() + 2 * kMinButtonBytes);
  if (!loaded) {
    Require(bar.GetCount() == 0);
    return;
  }
  CheckRoundTrip(bar);
}

void ReadDragBytes(std::span<const uint8_t> bytes) {
  std::unique_ptr<CKIVToolbarButton> button = CKIVToolbarButton::CreateFromDragBytes(bytes);
  if (button != nullptr) Require(button->IsKindOf(CKIVToolbarButton::Class()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The fuzzer only ever writes into memory; no user's settings file is read.
  setenv("SERIVOX_CONFIG_DIR", "/nonexistent/serivox-fuzz", 1);
  // Toolbars keep their resource buttons, as in the program.
  static CKIVWorkspace workspace(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      ReadButtons(bytes);
      break;
    case 1:
      ReadResourceButtons(bytes);
      break;
    default:
      ReadDragBytes(bytes);
      break;
  }
  AppProfile().RemoveSectionTree(kSection);
  return 0;
}

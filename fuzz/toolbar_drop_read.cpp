// Reads arbitrary bytes as the drag data a toolbar is offered while the bars
// are customised, through the bar's own drop target: enter, over and drop of
// a real bar window, as a drag from another running copy (or any program
// imitating it) would bring them. The first byte gives the keys held (Ctrl),
// where the pointer is, whether the bar's own button is being dragged,
// whether the Button Appearance dialog answers OK and whether a quick
// customisation runs; the rest is the block under the button format.
//
// Nothing may crash or leak. The bar gets a button only when the button's
// reader accepts the bytes, then at most one, of the class the reader makes;
// refused bytes give no drop effect and leave the bar as it was.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_toolbar_drop.h"
#include "framework/kiv_workspace.h"
#include "platform/dragdrop.h"
#include "platform/window.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr const char* kFrameClass = "SxFuzzDropFrame";
constexpr uint32_t kBarCommands[] = {57600, 0, 57601, 57603};

// The first byte's bits.
constexpr uint8_t kCtrlBit = 0x01;
constexpr uint8_t kOwnDragBit = 0x02;
constexpr uint8_t kAppearanceOkBit = 0x04;
constexpr uint8_t kQuickBit = 0x08;
// The pointer: x in steps of 6 pixels along the bar.
constexpr int kPointShift = 4;

class FuzzAppearance : public KIVButtonAppearance {
 public:
  bool EditButton(CKIVToolbarButton* button, CKIVImageList*, CKIVToolBar*, bool) override {
    if (answer) button->m_strText = "Fuzz";
    return answer;
  }
  bool answer = false;
};

ui::Window* g_frame = nullptr;
CKIVToolBar* g_bar = nullptr;
FuzzAppearance g_appearance;

// The bar back to its four buttons, placed, with nothing dragged.
void ResetBar() {
  g_bar->m_pDragButton = nullptr;
  g_bar->m_ptDragStart = {-1, -1};
  g_bar->m_iDropIndex = -1;
  g_bar->m_rectDropMarker = {};
  g_bar->DeleteAllButtons();
  for (uint32_t command : kBarCommands) {
    auto* button = new CKIVToolbarButton(command, -1, "B", false, true);
    if (command == 0) button->m_nStyle = tbbs::kSeparator;
    Require(g_bar->InsertButton(button) >= 0);
  }
  g_bar->PlaceButtons();
}

std::vector<uint32_t> Commands() {
  std::vector<uint32_t> commands;
  for (const CKIVToolbarButton* b : g_bar->GetAllButtons())
    commands.push_back(b->IsSeparator() ? 0 : b->m_nCommand);
  return commands;
}

std::vector<uint32_t> WithoutSeparators(std::vector<uint32_t> commands) {
  std::erase(commands, 0u);
  return commands;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The fuzzer only ever writes into memory; no user's settings file is read.
  setenv("SERIVOX_CONFIG_DIR", "/nonexistent/serivox-fuzz", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Menu buttons read their tear-off ids as the current version stores them.
  static CKIVWorkspace workspace(true);
  // The classes drag data could name exist, as in the program.
  CKIVToolbarMenuButton::Class();
  ui::WindowClass cls;
  cls.name = kFrameClass;
  cls.backgroundColor = ui::color::kWindow + 1;
  Require(ui::RegisterWindowClass(cls));
  g_frame = new ui::Window;
  Require(g_frame->Create(kFrameClass, "Fuzz", ui::ws::kPopup | ui::ws::kVisible, 0,
                          {0, 0, 400, 100}, nullptr, 0));
  g_bar = new CKIVToolBar;
  Require(g_bar->Create(g_frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, 1000));
  g_bar->SetWindowPos(nullptr, 0, 0, 300, 30, ui::swp::kNoZOrder | ui::swp::kNoActivate);
  SetKIVButtonAppearance(&g_appearance);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::span<const uint8_t> bytes(data + 1, size - 1);

  KIVCommandImages::Instance().ResetAll();
  ResetBar();
  const std::vector<uint32_t> before = Commands();
  const int countBefore = g_bar->GetCount();

  // What the reader makes of the bytes, on its own.
  std::unique_ptr<CKIVToolbarButton> expected = CKIVToolbarButton::CreateFromDragBytes(bytes);
  const ui::RuntimeClass* expectedClass =
      expected != nullptr ? expected->GetRuntimeClass() : nullptr;
  const uint32_t expectedCommand = expected != nullptr ? expected->m_nCommand : 0;
  expected.reset();
  KIVCommandImages::Instance().ResetAll();

  ui::DataObject object;
  Require(object.Set(CKIVToolbarButton::GetDragFormat(), bytes));
  const uint32_t keys = ui::mk::kLButton | ((flags & kCtrlBit) ? ui::mk::kControl : 0);
  const int32_t x = int32_t(flags >> kPointShift) * 6;
  const ui::Point screen = g_bar->ClientToScreen(ui::Point{x, 8});
  CKIVToolbarButton* own = nullptr;
  if (flags & kOwnDragBit) {
    own = g_bar->GetButton(2);
    g_bar->m_pDragButton = own;
    g_bar->m_ptDragStart = {own->m_rect.left + 2, 8};
  }
  g_appearance.answer = (flags & kAppearanceOkBit) != 0;
  CKIVToolBar::s_bCustomizeMode = true;
  CKIVToolBar::s_bQuickCustomize = (flags & kQuickBit) != 0;

  const uint32_t allowed = ui::dropeffect::kCopy | ui::dropeffect::kMove;
  CKIVToolBarDropTarget* target = g_bar->m_pDropTarget.get();
  Require(target != nullptr && ui::GetDropTarget(g_bar) == target);
  const uint32_t entered = target->DragEnter(g_bar, object, keys, screen, allowed);
  const uint32_t over = target->DragOver(g_bar, object, keys, screen, allowed);
  uint32_t dropped = ui::dropeffect::kNone;
  if (over != ui::dropeffect::kNone)
    dropped = target->Drop(g_bar, object, keys & ~ui::mk::kLButton, screen, over, allowed);
  else
    target->DragLeave(g_bar);

  if (expectedClass == nullptr) {
    // Refused bytes: no effect anywhere, and the bar as it was.
    Require(entered == ui::dropeffect::kNone && over == ui::dropeffect::kNone);
    Require(Commands() == before);
  }
  if (dropped == ui::dropeffect::kNone) {
    Require(Commands() == before);
  } else {
    Require(expectedClass != nullptr);
    // One button more at most (a move within the bar takes one away, or
    // changes a group boundary instead).
    Require(g_bar->GetCount() <= countBefore + 1);
    bool found = false;
    for (const CKIVToolbarButton* b : g_bar->GetAllButtons()) {
      Require(b != nullptr && b->IsKindOf(CKIVToolbarButton::Class()));
      if (b->GetRuntimeClass() == expectedClass && b->m_nCommand == expectedCommand) found = true;
    }
    // The bar's own button dropped back on its own place moves a group
    // boundary: only separators change.
    const bool groupMove = own != nullptr && WithoutSeparators(Commands()) == WithoutSeparators(before);
    Require(found || groupMove);
  }
  // The drag is over: nothing is marked, and the pointer is over no bar.
  Require(g_bar->m_iDropIndex == -1 && g_bar->m_rectDropMarker.IsEmpty());
  Require(CKIVToolBar::GetDropSource().m_bDragOutsideBars);

  CKIVToolBar::s_bCustomizeMode = false;
  CKIVToolBar::s_bQuickCustomize = false;
  ResetBar();
  return 0;
}

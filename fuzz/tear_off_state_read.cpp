// Reads arbitrary bytes as a torn-off bar's "State" through the frame's
// tear-off loading: key 0 holds the bytes (with a good "ID" and "Name"),
// key 1 a good bar. Nothing may crash or allocate past the bytes given; the
// frame gets at most a plain toolbar from them (never a menu bar or popup
// items bar, never a bar of an id it has) and, only when that one loaded,
// the bar of key 1; a loaded bar holds no more buttons than the bytes could
// describe, and archived and read back it stores the same. Nothing is ever
// written to a settings file.
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_workspace.h"
#include "platform/archive.h"
#include "platform/control_bar.h"
#include "settings/settings_store.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr char kSection[] = "FuzzTearOff";
constexpr char kKey0[] = "FuzzTearOff\\ControlBars-TearOff-0";
constexpr char kKey1[] = "FuzzTearOff\\ControlBars-TearOff-1";
// The program's frame resource, and its range of tear-off ids.
constexpr int32_t kFrameResource = 128;
constexpr uint32_t kFirstId = 32782;
constexpr uint32_t kLastId = 32791;
// The smallest button record: a one-letter class name, the schema and the
// eight items of a button's body (the caption empty).
constexpr size_t kMinButtonBytes = 2 + 2 + 4 * 7 + 1;

class FuzzFrame : public CKIVMDIFrameWnd {
 public:
  int OnCreate() override { return EnableDocking(ui::cbrs::kAlignAny) ? 0 : -1; }
};

FuzzFrame* g_frame = nullptr;
std::vector<uint8_t> g_goodState;

std::vector<uint8_t> Archived(ui::ArchiveObject* object) {
  ui::Archive out;
  out.WriteObject(object);
  Require(!out.Failed());
  return out.Bytes();
}

// A bar as key 1 holds it: two commands.
std::vector<uint8_t> GoodState() {
  CKIVToolBar bar;
  for (uint32_t command : {57600u, 57601u})
    bar.m_Buttons.push_back(new CKIVToolbarButton(command, -1, "Item", false, false));
  return Archived(&bar);
}

std::unique_ptr<CKIVToolBar> ReadBack(const std::vector<uint8_t>& stored) {
  KIVCommandImages::Instance().ResetAll();
  ui::Archive in(stored);
  std::unique_ptr<ui::ArchiveObject> object = in.ReadObject(CKIVToolBar::Class());
  Require(object != nullptr && !in.Failed());
  auto* bar = dynamic_cast<CKIVToolBar*>(object.get());
  Require(bar != nullptr);
  object.release();
  return std::unique_ptr<CKIVToolBar>(bar);
}

// What a loaded bar holds, archived with its class, reads back; a bar read
// back stores the same again. (A bar without a window stores no name, so
// the loaded bar's own bytes differ from its copy's by that.)
void CheckRoundTrip(CKIVToolBar* bar) {
  std::unique_ptr<CKIVToolBar> copy = ReadBack(Archived(bar));
  Require(copy->GetCount() == bar->GetCount());
  const std::vector<uint8_t> stored = Archived(copy.get());
  Require(Archived(ReadBack(stored).get()) == stored);
}

void CheckLoaded(size_t size) {
  const std::list<ui::ControlBar*> bars = g_frame->core().TearOffBars();
  Require(bars.size() <= 2);
  Require(g_frame->GetMenuBar() == nullptr);
  int expectedId = int(kFirstId);
  for (ui::ControlBar* bar : bars) {
    Require(bar->id() == expectedId++);
    Require(g_frame->GetControlBar(bar->id()) == bar);
    auto* toolbar = dynamic_cast<CKIVToolBar*>(bar);
    Require(toolbar != nullptr && dynamic_cast<CKIVMenuBar*>(bar) == nullptr &&
            dynamic_cast<CKIVPopupMenuBar*>(bar) == nullptr);
    for (const CKIVToolbarButton* button : toolbar->GetAllButtons())
      Require(button != nullptr && button->IsKindOf(CKIVToolbarButton::Class()));
    if (bar == bars.front()) Require(size_t(toolbar->GetCount()) <= size / kMinButtonBytes);
    CheckRoundTrip(toolbar);
  }
}

// The frame goes back to having no torn-off bars.
void DeleteLoaded() {
  const std::list<ui::ControlBar*> bars = g_frame->core().TearOffBars();
  for (ui::ControlBar* bar : bars) {
    g_frame->core().RemoveTearOffBar(bar);
    delete bar;
  }
  for (uint32_t id = kFirstId; id <= kLastId; ++id)
    Require(g_pTearOffManager->UseCount(id) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The fuzzer only ever writes into memory; no user's settings file is read.
  setenv("SERIVOX_CONFIG_DIR", "/nonexistent/serivox-fuzz", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A workspace of the current version, so that menu buttons read their
  // tear-off ids, and the program's manager of tear-off ids.
  static CKIVWorkspace workspace(true);
  static CKIVTearOffManager manager;
  manager.Setup(MakeKIVRegistryPath(kSection), kFirstId, kLastId);
  // The classes a settings file could name exist, as in the program.
  CKIVToolbarMenuButton::Class();
  CKIVMenuBar::Class();
  CKIVPopupMenuBar::Class();
  // One frame for every input, kept for the life of the process.
  g_frame = new FuzzFrame;
  Require(g_frame->LoadFrame(kFrameResource, ui::ws::kOverlappedWindow));
  g_goodState = GoodState();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  AppProfile().WriteInt(kKey0, "ID", int32_t(kFirstId));
  AppProfile().WriteString(kKey0, "Name", "Fuzzed");
  AppProfile().WriteBytes(kKey0, "State", bytes);
  AppProfile().WriteInt(kKey1, "ID", int32_t(kFirstId + 1));
  AppProfile().WriteString(kKey1, "Name", "Good");
  AppProfile().WriteBytes(kKey1, "State", g_goodState);
  KIVCommandImages::Instance().ResetAll();
  g_frame->core().LoadTearOffBars(MakeKIVRegistryPath(kSection));
  CheckLoaded(size);
  DeleteLoaded();
  AppProfile().RemoveSectionTree(kSection);
  return 0;
}

#include "framework/kiv_framework.h"

#include <algorithm>

#include "framework/kiv_command_images.h"
#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/menu.h"

namespace {

KIVBarServices g_defaultBarServices;
KIVBarServices* g_barServices = nullptr;

}  // namespace

bool KIVBarServices::LoadParameters(const std::string&) {
  return false;
}
bool KIVBarServices::SaveParameters(const std::string&) {
  return false;
}
void KIVBarServices::SetImageRegistration(bool) {}
std::vector<KIVToolbarState*> KIVBarServices::Toolbars() {
  return {};
}
std::vector<KIVSizingBarState*> KIVBarServices::SizingBars() {
  return {};
}
// LoadRebarStates and SaveRebarStates: kiv_rebar_state.cpp.
void KIVBarServices::SaveUserImages() {}
bool KIVBarServices::IsCustomizeMode() {
  return false;
}
bool KIVBarServices::IsBasicCommand(uint32_t) {
  return false;
}
bool KIVBarServices::IsForbiddenCommand(uint32_t) {
  return false;
}
void KIVBarServices::RecalcLayout(ui::Window*) {}

KIVBarServices& KIVBars() {
  return g_barServices != nullptr ? *g_barServices : g_defaultBarServices;
}

KIVBarServices* SetKIVBarServices(KIVBarServices* services) {
  KIVBarServices* before = g_barServices;
  g_barServices = services;
  return before;
}

std::vector<KIVDocTemplate*>& KIVDocTemplates() {
  static std::vector<KIVDocTemplate*> templates;
  return templates;
}

// ---- Tear-off manager ----

CKIVTearOffManager* g_pTearOffManager = nullptr;

namespace {
namespace tear_off_manager {

// Menus are trees the program builds from resources nested at most 16
// deep; the guard only keeps a damaged one from recursing without end.
constexpr int kTearOffMenuDepth = 32;

// The id a menu item's text carries, without touching the text.
uint32_t TearOffIdOfText(std::string text) {
  return CKIVTearOffManager::ParseItemText(&text);
}

}  // namespace tear_off_manager
}  // namespace

CKIVTearOffManager::CKIVTearOffManager() {
  g_pTearOffManager = this;
}

CKIVTearOffManager::~CKIVTearOffManager() {
  if (g_pTearOffManager == this) g_pTearOffManager = nullptr;
}

bool CKIVTearOffManager::Setup(std::string_view registryEntry, uint32_t firstId, uint32_t lastId) {
  if (firstId == 0 || lastId == 0 || firstId > lastId) return false;
  // One count per id: a range from a caller's typo must not take the
  // memory of four billion of them.
  if (uint64_t(lastId) - firstId + 1 > kMaxIds) return false;
  g_pTearOffManager = this;
  if (!registryEntry.empty())
    path_ = registryEntry;
  else if (const CKIVWorkspace* workspace = GetWorkspace())
    path_ = workspace->GetRegSectionPath();
  else
    path_.clear();
  first_ = firstId;
  last_ = lastId;
  counts_.assign(size_t(lastId - firstId) + 1, 0);
  return true;
}

uint32_t CKIVTearOffManager::ParseItemText(std::string* text) {
  if (text->empty() || (*text)[0] != '\1') return 0;
  // Digits past what an id can hold leave the id at its largest, never wrap:
  // the accumulator is clamped after every digit, so before a clamp it is
  // at most 0xFFFFFFFF * 10 + 9, which 64 bits hold.
  uint64_t id = 0;
  for (size_t i = 1; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9'; ++i)
    id = std::min<uint64_t>(id * 10 + uint64_t((*text)[i] - '0'), 0xFFFFFFFFu);
  const size_t lastMark = text->rfind('\1');
  text->erase(0, lastMark + 1);
  // Without a mark closing the number the text is no tear-off text: what
  // stands after the first mark might be the start of the name as well.
  if (lastMark == 0) return 0;
  return uint32_t(id);
}

void CKIVTearOffManager::EncodeText(uint32_t id, std::string* text) {
  // Built by appending: the same text as "\1" + id + "\1" + text.
  std::string encoded(1, '\1');
  encoded += std::to_string(id);
  encoded += '\1';
  encoded += *text;
  *text = std::move(encoded);
}

bool CKIVTearOffManager::InRange(uint32_t id) const {
  return first_ != 0 && id >= first_ && id <= last_ && size_t(id - first_) < counts_.size();
}

uint32_t CKIVTearOffManager::GetFreeId() {
  for (size_t i = 0; i < counts_.size(); ++i) {
    if (counts_[i] != 0) continue;
    counts_[i] = 1;
    return first_ + uint32_t(i);
  }
  return 0;
}

void CKIVTearOffManager::SetInUse(uint32_t id, bool inUse) {
  if (!InRange(id)) return;
  uint32_t& count = counts_[id - first_];
  if (inUse) {
    if (count != 0xFFFFFFFFu) ++count;
  } else if (count > 0) {
    --count;
  }
}

void CKIVTearOffManager::ReleaseIds(ui::Menu* menu) {
  if (menu == nullptr) {
    std::fill(counts_.begin(), counts_.end(), 0);
    return;
  }
  ReleaseIdsOf(menu, 0);
}

void CKIVTearOffManager::ReleaseIdsOf(ui::Menu* menu, int depth) {
  if (!ui::Menu::IsMenu(menu) || depth > tear_off_manager::kTearOffMenuDepth) return;
  const int count = menu->GetItemCount();
  for (int i = 0; i < count; ++i) {
    const uint32_t id =
        tear_off_manager::TearOffIdOfText(menu->GetString(uint32_t(i), ui::mf::kByPosition));
    if (InRange(id)) counts_[id - first_] = 0;
    if (ui::Menu* sub = menu->GetSubMenu(i)) ReleaseIdsOf(sub, depth + 1);
  }
}

void CKIVTearOffManager::SetupTearOffMenus(ui::Menu* menu) {
  SetupTearOffMenusOf(menu, 0);
}

bool CKIVTearOffManager::SetupTearOffMenusOf(ui::Menu* menu, int depth) {
  if (!ui::Menu::IsMenu(menu) || depth > tear_off_manager::kTearOffMenuDepth) return true;
  const int count = menu->GetItemCount();
  for (int i = 0; i < count; ++i) {
    ui::Menu* sub = menu->GetSubMenu(i);
    if (sub == nullptr) continue;
    const uint32_t state = menu->GetState(uint32_t(i), ui::mf::kByPosition);
    if (state != 0xFFFFFFFFu && (state & ui::mf::kMenuBarBreak) != 0) {
      std::string text = menu->GetString(uint32_t(i), ui::mf::kByPosition);
      if (tear_off_manager::TearOffIdOfText(text) == 0) {
        const uint32_t id = GetFreeId();
        if (id == 0) return false;
        EncodeText(id, &text);
        // Only the text changes: the item keeps its sub-menu and flags.
        menu->SetString(uint32_t(i), ui::mf::kByPosition, text);
      }
    }
    if (!SetupTearOffMenusOf(sub, depth + 1)) return false;
  }
  return true;
}

uint32_t CKIVTearOffManager::UseCount(uint32_t id) const {
  return InRange(id) ? counts_[id - first_] : 0;
}

void KIVCleanUp() {
  // Stops the menu sounds and frees the shared brush and fonts, when the
  // record was ever built.
  if (KIVGlobalMade())
    KIVGlobal().CleanUp();
  else
    StopMenuSounds();
  // The image lists' shared drawing surfaces, then the menu image strip.
  CKIVImageList::DeleteSharedDCs();
  CKIVMenuImages::CleanUp();
  KIVCommandImages::Instance().CleanUp();
  CKIVKeyboardManager::FreeCaches();
  KIVMenuStore().CleanUp();
  // The toolbars' shared images and default images, when a bar loaded any.
  if (CKIVToolBar::s_Images.GetCount() > 0 || !CKIVToolBar::s_DefaultImages.empty())
    CKIVToolBar::CleanUpImages();
  // A manager the program constructed itself is the program's to delete.
  CKIVVisualManager* manager = CKIVVisualManager::Current();
  if (manager != nullptr && manager->m_bAutoDestroy) delete manager;
}

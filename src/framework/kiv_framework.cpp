#include "framework/kiv_framework.h"

#include <algorithm>

#include "framework/kiv_command_images.h"
#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_toolbar.h"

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
void KIVBarServices::LoadRebarStates(const std::string&, ui::Window*) {}
void KIVBarServices::SaveRebarStates(const std::string&, ui::Window*) {}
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

CKIVTearOffManager::CKIVTearOffManager() {
  g_pTearOffManager = this;
}

CKIVTearOffManager::~CKIVTearOffManager() {
  if (g_pTearOffManager == this) g_pTearOffManager = nullptr;
}

bool CKIVTearOffManager::Setup(std::string_view registryEntry, uint32_t firstId, uint32_t lastId) {
  if (firstId == 0 || lastId == 0 || firstId > lastId) return false;
  path_ = registryEntry;
  first_ = firstId;
  last_ = lastId;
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
  return uint32_t(id);
}

void CKIVTearOffManager::EncodeText(uint32_t id, std::string* text) {
  *text = "\1" + std::to_string(id) + "\1" + *text;
}

uint32_t CKIVTearOffManager::GetFreeId() {
  return 0;
}

void CKIVTearOffManager::SetInUse(uint32_t, bool) {}

void CKIVTearOffManager::ReleaseIds(ui::Menu*) {}

void CKIVTearOffManager::SetupTearOffMenus(ui::Menu*) {}

uint32_t CKIVTearOffManager::UseCount(uint32_t) const {
  return 0;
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

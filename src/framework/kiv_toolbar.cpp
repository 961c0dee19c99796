// The toolbar: creation, loading from toolbar resources, the button list,
// the class-wide data and the registered messages.
#include "framework/kiv_toolbar.h"

#include "platform/controls_bars.h"

std::vector<CKIVToolBar*> CKIVToolBar::s_AllToolbars;
CKIVImageList CKIVToolBar::s_Images;
CKIVImageList CKIVToolBar::s_ColdImages;
CKIVImageList CKIVToolBar::s_MenuImages;
CKIVImageList CKIVToolBar::s_DisabledImages;
CKIVImageList CKIVToolBar::s_DisabledMenuImages;
CKIVImageList* CKIVToolBar::s_pUserImages = nullptr;
std::map<uint32_t, int> CKIVToolBar::s_DefaultImages;
gfx::Size CKIVToolBar::s_sizeButton{23, 22};
gfx::Size CKIVToolBar::s_sizeImage{16, 15};
gfx::Size CKIVToolBar::s_sizeCurButton{23, 22};
gfx::Size CKIVToolBar::s_sizeCurImage{16, 15};
gfx::Size CKIVToolBar::s_sizeMenuButton{-1, -1};
gfx::Size CKIVToolBar::s_sizeMenuImage{-1, -1};
bool CKIVToolBar::s_bLargeIcons = false;
bool CKIVToolBar::s_bShowTooltips = true;
bool CKIVToolBar::s_bShowShortcutKeys = true;
int64_t CKIVToolBar::s_clrTextHot = -1;
bool CKIVToolBar::s_bCustomizeMode = false;
bool CKIVToolBar::s_bAltCustomization = false;
bool CKIVToolBar::s_bQuickCustomize = false;
std::vector<uint32_t> CKIVToolBar::s_BasicCommands;
std::vector<uint32_t> CKIVToolBar::s_ForbiddenCommands;
std::string CKIVToolBar::s_strRegistryBase = "KIVToolBars";

const KIVToolbarMessages& KIVToolbarMessageIds() {
  static const KIVToolbarMessages ids{};
  return ids;
}

CKIVToolBar::CKIVToolBar() = default;
CKIVToolBar::~CKIVToolBar() = default;

const ui::RuntimeClass* CKIVToolBar::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVToolBar", ui::RuntimeObject::RootClass(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new CKIVToolBar); });
  return cls;
}
const ui::RuntimeClass* CKIVToolBar::GetRuntimeClass() const {
  return Class();
}

bool CKIVToolBar::Create(ui::Window* parent, uint32_t style, int id) {
  return CreateEx(parent, kiv_tbstyle::kFlat, style, {1, 1, 1, 1}, id);
}
bool CKIVToolBar::CreateEx(ui::Window*, uint32_t, uint32_t, gfx::Rect, int) {
  return false;
}
void CKIVToolBar::ReloadDefaultImages() {}
bool CKIVToolBar::LoadImageStrips(uint32_t, uint32_t, uint32_t, bool, uint32_t, uint32_t) {
  return false;
}
bool CKIVToolBar::LoadFromResource(uint32_t, uint32_t, uint32_t, bool, uint32_t, uint32_t,
                                   uint32_t) {
  return false;
}
void CKIVToolBar::DeleteAllButtons() {}
void CKIVToolBar::GetItemRect(int, gfx::Rect* rect) const {
  *rect = {};
}
void CKIVToolBar::GetRepaintRect(int, gfx::Rect* rect) const {
  *rect = {};
}
void CKIVToolBar::SetButtonStyle(int, uint32_t) {}
bool CKIVToolBar::ResetToResource() {
  return false;
}
bool CKIVToolBar::LoadButtonTextFromResource(CKIVToolbarButton*) {
  return false;
}
ui::Window* CKIVToolBar::GetCommandReceiver() const {
  return nullptr;
}
int CKIVToolBar::InsertButton(const CKIVToolbarButton&, int) {
  return -1;
}
int CKIVToolBar::InsertButton(CKIVToolbarButton*, int) {
  return -1;
}
int CKIVToolBar::InsertSeparator(int) {
  return -1;
}
bool CKIVToolBar::RemoveButton(int) {
  return false;
}
int CKIVToolBar::ReplaceButton(uint32_t, const CKIVToolbarButton&, bool) {
  return 0;
}
int CKIVToolBar::CommandToIndex(uint32_t, int) const {
  return -1;
}
CKIVToolbarButton* CKIVToolBar::GetButton(int) const {
  return nullptr;
}
int CKIVToolBar::ButtonToIndex(const CKIVToolbarButton*) const {
  return -1;
}
uint32_t CKIVToolBar::GetItemID(int) const {
  return 0;
}
uint32_t CKIVToolBar::GetButtonStyle(int) const {
  return 0;
}
std::string CKIVToolBar::GetButtonText(int) const {
  return {};
}
void CKIVToolBar::InvalidateButton(int) {}
bool CKIVToolBar::SetButtons(const uint32_t*, int, bool) {
  return false;
}
void CKIVToolBar::EnableCustomizeButton(bool, uint32_t, const std::string&) {}
bool CKIVToolBar::IsUserDefined() const {
  return false;
}
void CKIVToolBar::EnableTextLabels(bool) {}
void CKIVToolBar::SetLockedSizes(gfx::Size, gfx::Size) {}
void CKIVToolBar::SetSizes(gfx::Size, gfx::Size) {}
void CKIVToolBar::SetMenuSizes(gfx::Size, gfx::Size) {}
gfx::Size CKIVToolBar::GetMenuImageSize() {
  return s_sizeImage;
}
gfx::Size CKIVToolBar::GetMenuButtonSize() {
  return s_sizeButton;
}
bool CKIVToolBar::SetUserImages(CKIVImageList*) {
  return false;
}
void CKIVToolBar::SetLargeIcons(bool) {}
bool CKIVToolBar::AddResourceImages(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  return false;
}
const std::vector<CKIVToolBar*>& CKIVToolBar::GetAllToolbars() {
  return s_AllToolbars;
}
int CKIVToolBar::GetCommandButtons(uint32_t, std::vector<CKIVToolbarButton*>*) {
  return 0;
}
void CKIVToolBar::AddBasicCommand(uint32_t) {}
bool CKIVToolBar::IsBasicCommand(uint32_t) {
  return false;
}
bool CKIVToolBar::IsCommandRarelyUsed(uint32_t) {
  return false;
}
bool CKIVToolBar::IsCommandPermitted(uint32_t) {
  return true;
}
void CKIVToolBar::CleanUpImages() {}
int CKIVToolBar::GetDefaultImage(uint32_t) {
  return -1;
}
int CKIVToolBar::OnCreateBar() {
  return 0;
}
void CKIVToolBar::OnDestroyBar() {}

// The message table: each handler lives with the behaviour it belongs to.
ui::LRESULT CKIVToolBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ControlBar::WindowProc(message, wParam, lParam);
}

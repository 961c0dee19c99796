// The menu button: its sub-items, its popup, and its drawing as a toolbar
// button or a menu item.
#include "framework/kiv_menu_button.h"

#include "framework/kiv_popup_menu.h"
#include "platform/menu.h"

CKIVToolbarMenuButton::CKIVToolbarMenuButton() = default;
CKIVToolbarMenuButton::CKIVToolbarMenuButton(uint32_t command, const ui::Menu* menu, int image,
                                             const char* text, bool userImage) {
  m_nCommand = command;
  m_bUseUserImage = userImage;
  SetImage(image);
  if (text != nullptr) m_strText = text;
  CreateFromMenu(menu);
}
CKIVToolbarMenuButton::~CKIVToolbarMenuButton() {
  DeleteSubItems();
}
const ui::RuntimeClass* CKIVToolbarMenuButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVToolbarMenuButton", CKIVToolbarButton::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVToolbarMenuButton); });
  return cls;
}
const ui::RuntimeClass* CKIVToolbarMenuButton::GetRuntimeClass() const {
  return Class();
}
void CKIVToolbarMenuButton::Serialize(ui::Archive& archive) {
  CKIVToolbarButton::Serialize(archive);
}
void CKIVToolbarMenuButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarButton::CopyFrom(source);
}
void CKIVToolbarMenuButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
                                 bool horizontal, bool customizeMode, bool highlight,
                                 bool drawBorder, bool grayDisabled) {
  CKIVToolbarButton::Draw(dc, rect, images, horizontal, customizeMode, highlight, drawBorder,
                          grayDisabled);
}
gfx::Size CKIVToolbarMenuButton::MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault,
                                             bool horizontal) {
  return CKIVToolbarButton::MeasureSize(dc, sizeDefault, horizontal);
}
bool CKIVToolbarMenuButton::OnClick(ui::Window*, bool) {
  return false;
}
void CKIVToolbarMenuButton::AttachToBar(ui::Window* bar) {
  CKIVToolbarButton::AttachToBar(bar);
  m_parentWnd = bar;
}
void CKIVToolbarMenuButton::OnCancel() {}
bool CKIVToolbarMenuButton::OnHelpHitTest(ui::Window*) {
  return false;
}
int32_t CKIVToolbarMenuButton::DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect,
                                                 bool selected) {
  return CKIVToolbarButton::DrawInCommandList(dc, rect, selected);
}
bool CKIVToolbarMenuButton::OnBeforeDrag() {
  return true;
}
void CKIVToolbarMenuButton::OnQuickCustomizeDrop() {}
void CKIVToolbarMenuButton::RestoreDefaultImage() {
  CKIVToolbarButton::RestoreDefaultImage();
}
bool CKIVToolbarMenuButton::IsSameCommand(const CKIVToolbarButton& other) const {
  return CKIVToolbarButton::IsSameCommand(other);
}
void CKIVToolbarMenuButton::ShowAsRadio() {
  m_isRadio = true;
}
bool CKIVToolbarMenuButton::OpenPopupMenu(ui::Window*) {
  return false;
}
void CKIVToolbarMenuButton::CreateFromMenu(const ui::Menu*) {
  DeleteSubItems();
}
std::unique_ptr<ui::Menu> CKIVToolbarMenuButton::CreateMenu() const {
  return nullptr;
}
CKIVPopupMenu* CKIVToolbarMenuButton::CreatePopupMenu() {
  return new CKIVPopupMenu;
}
void CKIVToolbarMenuButton::SetTearOffId(uint32_t id) {
  m_tearOffId = id;
}
void CKIVToolbarMenuButton::DeleteSubItems() {
  for (CKIVToolbarButton* item : m_subItems) delete item;
  m_subItems.clear();
}
std::string KIVTearOffItemText(const std::string& text, uint32_t) {
  return text;
}

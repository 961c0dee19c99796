// The toolbar button: measuring, drawing, its archive body and drag data.
#include "framework/kiv_toolbar_button.h"

#include "framework/kiv_toolbar.h"
#include "platform/window.h"

bool CKIVToolbarButton::s_bWrapText = true;
bool CKIVToolbarButton::s_bUpdateImages = true;

CKIVToolbarButton::CKIVToolbarButton() = default;
CKIVToolbarButton::CKIVToolbarButton(uint32_t command, int image, const char* text, bool userImage,
                                     bool fixedImage)
    : m_bUseUserImage(userImage), m_nCommand(command), m_bFixedImage(fixedImage) {
  SetImage(image);
  if (text != nullptr) m_strText = text;
}
CKIVToolbarButton::~CKIVToolbarButton() = default;

const ui::RuntimeClass* CKIVToolbarButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVToolbarButton", ui::RuntimeObject::RootClass(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVToolbarButton); });
  return cls;
}
const ui::RuntimeClass* CKIVToolbarButton::GetRuntimeClass() const {
  return Class();
}
void CKIVToolbarButton::Serialize(ui::Archive&) {}
bool CKIVToolbarButton::CanDropOn(ui::Window*) {
  return true;
}
void CKIVToolbarButton::CopyFrom(const CKIVToolbarButton&) {}
void CKIVToolbarButton::Draw(gfx::DrawContext&, const gfx::Rect&, CKIVImageList*, bool, bool, bool,
                             bool, bool) {}
gfx::Size CKIVToolbarButton::MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault, bool) {
  return sizeDefault;
}
bool CKIVToolbarButton::OnClick(ui::Window*, bool) {
  return false;
}
bool CKIVToolbarButton::OnClickUp() {
  return false;
}
void CKIVToolbarButton::AttachToBar(ui::Window*) {}
bool CKIVToolbarButton::FillMenuItemText(CKIVToolbarButton*) {
  return true;
}
bool CKIVToolbarButton::IsCustomizable() const {
  return true;
}
int32_t CKIVToolbarButton::DrawInCommandList(gfx::DrawContext&, const gfx::Rect&, bool) {
  return 0;
}
bool CKIVToolbarButton::AskFrameForTooltip(ui::Window*, ui::ToolInfo*) {
  return false;
}
void CKIVToolbarButton::RestoreDefaultImage() {}
void CKIVToolbarButton::EnableControl(bool) {}
bool CKIVToolbarButton::IsControlVisible() {
  return false;
}
bool CKIVToolbarButton::OwnsWindow(const ui::Window*) {
  return false;
}
void CKIVToolbarButton::SetImage(int image) {
  if (m_bUseUserImage)
    m_iUserImage = image;
  else
    m_iImage = image;
}
bool CKIVToolbarButton::PrepareDrag(ui::DataObject&) {
  return false;
}
std::unique_ptr<CKIVToolbarButton> CKIVToolbarButton::CreateFromOleData(const ui::DataObject&) {
  return nullptr;
}
std::unique_ptr<CKIVToolbarButton> CKIVToolbarButton::CreateFromDragBytes(
    std::span<const uint8_t>) {
  return nullptr;
}
std::string CKIVToolbarButton::DragFormatName() {
  return "KIVToolbarButton";
}
ui::ClipboardFormat CKIVToolbarButton::GetDragFormat() {
  return 0;
}
std::string CKIVToolbarButton::TextWithoutMnemonic() const {
  return m_strText;
}
KIVFrameHooks* KIVFrameHooksOf(const ui::Window* window) {
  if (window == nullptr) return nullptr;
  return dynamic_cast<KIVFrameHooks*>(const_cast<ui::Window*>(window)->GetTopLevel());
}

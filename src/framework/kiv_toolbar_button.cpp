// The toolbar button: measuring, drawing, its archive body and drag data.
#include "framework/kiv_toolbar_button.h"

#include <algorithm>

#include "framework/kiv_command_images.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/command.h"
#include "platform/window.h"

bool CKIVToolbarButton::s_bWrapText = true;
bool CKIVToolbarButton::s_bUpdateImages = true;

namespace {

// Room around a caption: each side of a caption under an image, and the gap
// between an image and the caption beside it.
constexpr int32_t kButtonTextMargin = 3;

}  // namespace

CKIVToolbarButton::CKIVToolbarButton() = default;

CKIVToolbarButton::CKIVToolbarButton(uint32_t command, int image, const char* text, bool userImage,
                                     bool fixedImage)
    : m_bUseUserImage(userImage), m_nCommand(command), m_bFixedImage(fixedImage) {
  SetImage(image);
  if (text != nullptr) m_strText = text;
  if (m_nCommand == 0 || m_bFixedImage) return;
  // A new button always agrees with the registry: it shows the command's
  // image when it brings none, and makes its own image the command's when
  // it brings one (whether or not image changes are being recorded).
  KIVCommandImages& registry = KIVCommandImages::Instance();
  int& current = m_bUseUserImage ? m_iUserImage : m_iImage;
  if (current == -1)
    current = registry.GetCmdImage(m_nCommand, m_bUseUserImage);
  else
    registry.SetCmdImage(m_nCommand, current, m_bUseUserImage);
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

void CKIVToolbarButton::Serialize(ui::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteU32(m_nCommand);
    archive.WriteU32(m_nStyle);
    archive.WriteI32(GetImage());
    archive.WriteString(m_strText);
    archive.WriteU32(m_bUseUserImage ? 1 : 0);
    archive.WriteU32(m_bFromCommandList ? 1 : 0);
    archive.WriteU32(m_bShowText ? 1 : 0);
    archive.WriteU32(m_bShowImage ? 1 : 0);
    return;
  }
  // Everything is read before anything is stored, so that a short body
  // leaves the button as it was.
  uint32_t command = 0, style = 0, userImage = 0, fromList = 0, showText = 0, showImage = 0;
  int32_t image = -1;
  std::string text;
  if (!archive.ReadU32(&command) || !archive.ReadU32(&style) || !archive.ReadI32(&image) ||
      !archive.ReadString(&text) || !archive.ReadU32(&userImage) || !archive.ReadU32(&fromList) ||
      !archive.ReadU32(&showText) || !archive.ReadU32(&showImage))
    return;
  m_nCommand = command;
  m_nStyle = style;
  m_strText = std::move(text);
  m_bUseUserImage = userImage != 0;
  m_bFromCommandList = fromList != 0;
  m_bShowText = showText != 0;
  m_bShowImage = showImage != 0;
  SetImage(image);
}

bool CKIVToolbarButton::CanDropOn(ui::Window*) {
  return true;
}

void CKIVToolbarButton::CopyFrom(const CKIVToolbarButton& source) {
  m_nCommand = source.m_nCommand;
  m_bFixedImage = source.m_bFixedImage;
  m_bUseUserImage = source.m_bUseUserImage;
  m_nStyle = source.m_nStyle;
  SetImage(source.GetImage());
  m_strText = source.m_strText;
  m_bShowText = source.m_bShowText;
  m_bShowImage = source.m_bShowImage;
  m_bNewRow = source.m_bNewRow;
  m_strAltText = source.m_strAltText;
  m_bFromCommandList = false;
}

gfx::Size CKIVToolbarButton::MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault,
                                         bool horizontal) {
  if (IsSeparator()) {
    const int32_t width = m_iImage < 1 ? kKIVSeparatorSize : m_iImage;
    return horizontal ? gfx::Size{width, sizeDefault.cy} : gfx::Size{sizeDefault.cx,
                                                                      kKIVSeparatorSize};
  }
  gfx::Size size = sizeDefault;
  if (!m_bShowImage || GetImage() < 0) {
    // Without an image only the caption (and the look's extra room) counts
    // along the bar.
    const gfx::Size extra =
        m_bExtraSize ? CKIVVisualManager::GetInstance()->GetButtonExtraBorder() : gfx::Size{};
    if (horizontal)
      size.cx = extra.cx;
    else
      size.cy = extra.cy;
  }
  m_sizeText = {0, 0};
  if (m_strText.empty()) return size;
  if (m_bTextUnderImage && horizontal) {
    gfx::Rect text{0, 0, sizeDefault.cx * 3, sizeDefault.cy};
    uint32_t flags = gfx::text::kCalcRect | gfx::text::kCenter | gfx::text::kMnemonic;
    if (s_bWrapText) flags |= gfx::text::kWordBreak;
    const int32_t height = dc.DrawText(m_strText, &text, flags);
    m_sizeText = {text.Width() + 2 * kButtonTextMargin, height};
    size.cy += m_sizeText.cy + 2 * ui::GetSystemMetric(ui::sm::kCyBorder);
    size.cx = std::max(size.cx, m_sizeText.cx) + 4 * kButtonTextMargin;
  } else if (m_bShowText) {
    const int32_t length = dc.GetTextExtent(TextWithoutMnemonic()).cx + 3 * kButtonTextMargin;
    if (horizontal)
      size.cx += length;
    else
      size.cy += length;
  }
  return size;
}

bool CKIVToolbarButton::OnClick(ui::Window*, bool) {
  return false;
}

bool CKIVToolbarButton::OnClickUp() {
  return false;
}

void CKIVToolbarButton::AttachToBar(ui::Window* bar) {
  const auto* host = dynamic_cast<const KIVButtonHost*>(bar);
  m_bExtraSize = host != nullptr && host->WantsExtraButtonSize();
}

bool CKIVToolbarButton::FillMenuItemText(CKIVToolbarButton* menuButton) {
  if (menuButton != nullptr && m_strText.empty() && m_nCommand != 0) {
    std::string tooltip = ui::CommandTooltip(m_nCommand);
    if (!tooltip.empty()) menuButton->m_strText = std::move(tooltip);
  }
  return true;
}

bool CKIVToolbarButton::IsCustomizable() const {
  const uint32_t id = m_nCommand;
  if (kiv_cmd::IsRecentFile(id) || kiv_cmd::IsSystem(id) || kiv_cmd::IsOleVerb(id) ||
      id > kiv_cmd::kLastNormal)
    return false;
  return g_pUserToolsManager == nullptr || id != g_pUserToolsManager->PlaceholderCommand();
}

bool CKIVToolbarButton::AskFrameForTooltip(ui::Window* bar, ui::ToolInfo* info) {
  KIVFrameHooks* hooks = KIVFrameHooksOf(bar);
  return hooks != nullptr && hooks->OnMenuItemToolHitTest(this, info);
}

void CKIVToolbarButton::RestoreDefaultImage() {
  if (m_bUseUserImage || static_cast<int32_t>(m_nCommand) <= 0) return;
  // A user tool shows its own icon, never a toolbar image.
  if (g_pUserToolsManager != nullptr && m_nCommand >= g_pUserToolsManager->FirstCommand() &&
      m_nCommand <= g_pUserToolsManager->LastCommand())
    return;
  const auto found = CKIVToolBar::s_DefaultImages.find(m_nCommand);
  if (found != CKIVToolBar::s_DefaultImages.end()) {
    SetImage(found->second);
    return;
  }
  if (!m_bShowImage) return;
  m_bShowImage = false;
  m_bShowText = true;
  if (m_strText.empty()) m_strText = ui::CommandTooltip(m_nCommand);
}

void CKIVToolbarButton::EnableControl(bool enable) {
  if (ui::Window* control = GetControlWindow()) control->Enable(enable);
}

bool CKIVToolbarButton::IsControlVisible() {
  ui::Window* control = GetControlWindow();
  return control != nullptr && (control->style() & ui::ws::kVisible) != 0;
}

bool CKIVToolbarButton::OwnsWindow(const ui::Window* window) {
  ui::Window* control = GetControlWindow();
  if (control == nullptr || window == nullptr) return false;
  return window == control || window->IsChildOf(control);
}

void CKIVToolbarButton::SetImage(int image) {
  if (IsSeparator()) {
    m_iImage = image;  // a separator's width
    return;
  }
  if (m_bUseUserImage)
    m_iUserImage = image;
  else
    m_iImage = image;
  if (!m_bFixedImage && m_nCommand != 0) {
    KIVCommandImages& registry = KIVCommandImages::Instance();
    if (image == -1) {
      m_iImage = registry.GetCmdImage(m_nCommand, false);
      m_iUserImage = registry.GetCmdImage(m_nCommand, true);
      // A command the user drew an image for has no standard one: show the
      // user's. A command with neither stays a plain text button.
      if (m_iImage == -1 && m_iUserImage >= 0) m_bUseUserImage = true;
    } else if (s_bUpdateImages || m_bUseUserImage) {
      registry.SetCmdImage(m_nCommand, image, m_bUseUserImage);
    }
  }
  if (GetImage() < 0) {
    m_bShowImage = false;
    m_bShowText = true;
  }
}

std::string CKIVToolbarButton::TextWithoutMnemonic() const {
  std::string out;
  out.reserve(m_strText.size());
  for (size_t i = 0; i < m_strText.size(); ++i) {
    if (m_strText[i] == '&') {
      // "&&" is a literal ampersand; a lone one only marks the next letter.
      if (i + 1 < m_strText.size() && m_strText[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += m_strText[i];
  }
  return out;
}

KIVFrameHooks* KIVFrameHooksOf(const ui::Window* window) {
  if (window == nullptr) return nullptr;
  return dynamic_cast<KIVFrameHooks*>(const_cast<ui::Window*>(window)->GetTopLevel());
}

void CKIVToolbarButton::Draw(gfx::DrawContext&, const gfx::Rect&, CKIVImageList*, bool, bool, bool,
                             bool, bool) {}
int32_t CKIVToolbarButton::DrawInCommandList(gfx::DrawContext&, const gfx::Rect&, bool) {
  return 0;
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

// The toolbar button: measuring, drawing, its archive body and drag data.
#include "framework/kiv_toolbar_button.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "framework/kiv_command_images.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/clipboard_token.h"
#include "platform/command.h"
#include "platform/dragdrop.h"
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
    // The stored width comes from settings or drag data: none is wider than
    // the longest bar, so that a bar's sums of widths stay in range.
    constexpr int32_t kWidestSeparator = 32767;
    const int32_t width = m_iImage < 1 ? kKIVSeparatorSize : std::min(m_iImage, kWidestSeparator);
    return horizontal ? gfx::Size{width, sizeDefault.cy}
                      : gfx::Size{sizeDefault.cx, kKIVSeparatorSize};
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
    std::string tooltip = ui::CommandTooltip(m_nCommand, CKIVToolBar::s_nResourceModule);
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
  // The caption comes from where the bars take their resources.
  if (m_strText.empty()) m_strText = ui::CommandTooltip(m_nCommand, CKIVToolBar::s_nResourceModule);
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

gfx::Color CKIVToolbarButton::CaptionColor(bool customizeMode, bool highlight) const {
  // In customisation the look says what the user may not place, outside it
  // what cannot be used now.
  const bool disabledLook = customizeMode ? !IsCustomizable() : IsDisabled();
  if (disabledLook) return KIVGlobal().clrGrayText;
  if (highlight && CKIVToolBar::GetHotTextColor() != -1)
    return gfx::Color(CKIVToolBar::GetHotTextColor());
  return KIVGlobal().clrBtnText;
}

std::string CKIVToolbarButton::TextWithoutMnemonic() const {
  std::string out;
  out.reserve(m_strText.size());
  for (size_t i = 0; i < m_strText.size(); ++i) {
    if (m_strText[i] == '&' && i + 1 < m_strText.size()) {
      // "&&" is a literal ampersand; a lone one only marks the next letter
      // (at the very end it marks nothing and stays, as the text shows it).
      if (m_strText[i + 1] == '&') {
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

namespace {

// Restores what a button's drawing changed in the caller's context.
class ButtonTextState {
 public:
  explicit ButtonTextState(gfx::DrawContext& dc)
      : dc_(dc), color_(dc.textColor()), mode_(dc.bkMode()), font_(dc.font()), pen_(dc.pen()) {}
  ~ButtonTextState() {
    dc_.SetTextColor(color_);
    dc_.SetBkMode(mode_);
    dc_.SelectFont(font_);
    dc_.SelectPen(pen_);
  }
  ButtonTextState(const ButtonTextState&) = delete;
  ButtonTextState& operator=(const ButtonTextState&) = delete;
  const gfx::Pen* Pen() const { return pen_; }

 private:
  gfx::DrawContext& dc_;
  gfx::Color color_;
  gfx::BkMode mode_;
  const gfx::Font* font_;
  const gfx::Pen* pen_;
};

// Where a lone "&" marks a letter in a caption: the shown text before the
// marked letter and up to and including it (both empty when none is marked).
struct MnemonicSpan {
  std::string before;
  std::string through;
};

MnemonicSpan FindButtonMnemonic(const std::string& caption) {
  std::string shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&' || i + 1 == caption.size()) {
      shown += caption[i];
      continue;
    }
    ++i;
    if (caption[i] == '&') {
      shown += '&';
      continue;
    }
    // The marked letter, with the continuation bytes of its UTF-8 sequence.
    std::string letter(1, caption[i]);
    while (i + 1 < caption.size() && (static_cast<uint8_t>(caption[i + 1]) & 0xC0) == 0x80)
      letter += caption[++i];
    return {shown, shown + letter};
  }
  return {};
}

}  // namespace

void CKIVToolbarButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
                             bool horizontal, bool customizeMode, bool highlight, bool drawBorder,
                             bool grayDisabled) {
  m_bHorz = horizontal;
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  const KIVGlobalData& global = KIVGlobal();
  const bool pushed = IsChecked() || IsPressed();
  if (!m_bNoInteriorFill) {
    const int state = highlight ? kiv_button_state::kHighlighted
                      : pushed  ? kiv_button_state::kPressed
                                : kiv_button_state::kNormal;
    look->OnFillButtonInterior(dc, KIVButtonKind::kPlain, rect, state, m_nStyle);
  }

  // A user tool shows its program's icon rather than an image of the list.
  CKIVUserTool* tool = nullptr;
  if (!m_bUseUserImage && g_pUserToolsManager != nullptr)
    tool = g_pUserToolsManager->FindTool(m_nCommand);
  gfx::Size image = images != nullptr ? images->GetDrawSize() : gfx::Size{};
  if (tool != nullptr) image = {gfx::Icon::kSmallSize, gfx::Icon::kSmallSize};
  const bool showImage =
      m_bShowImage && (tool != nullptr || (images != nullptr && GetImage() >= 0));

  gfx::Rect inner = rect;
  gfx::Size extra{};
  if (m_bExtraSize) {
    extra = look->GetButtonExtraBorder();
    inner = {rect.left + extra.cx / 2, rect.top + extra.cy / 2, rect.right - extra.cx / 2,
             rect.bottom - extra.cy / 2};
  }

  ButtonTextState restore(dc);
  const bool textUnder = m_bTextUnderImage && horizontal;
  const bool textBeside = m_bShowText && !textUnder && !m_strText.empty();
  const std::string shownText = TextWithoutMnemonic();
  if (!horizontal && global.fontVert) dc.SelectFont(global.fontVert.get());
  const int32_t textLength =
      textBeside ? dc.GetTextExtent(shownText).cx + 2 * kButtonTextMargin : 0;

  gfx::Size cell{inner.Width(), inner.Height()};
  if (textUnder)
    cell.cy = image.cy + 2 * kButtonTextMargin;
  else if (horizontal)
    cell.cx -= textLength;
  else
    cell.cy -= textLength;
  int32_t imageX = inner.left + (cell.cx - image.cx - 1) / 2;
  int32_t imageY = inner.top + (cell.cy - image.cy + 1) / 2;
  gfx::Point margin{kButtonTextMargin, kButtonTextMargin};
  if (textBeside) {
    if (horizontal)
      margin.y = (cell.cy - global.nTextHeightHorz - 1) / 2;
    else
      margin.x = (cell.cx - global.nTextHeightVert + 1) / 2;
  }
  gfx::Point textShift{0, 0};
  if (pushed && !customizeMode) {
    ++imageX;
    ++imageY;
    textShift = {horizontal ? 1 : -1, 1};
  }

  if (showImage) {
    if (tool != nullptr) {
      tool->PaintIcon(dc, {imageX, imageY, imageX + image.cx, imageY + image.cy});
    } else {
      const bool grey = IsDisabled() && !IsPressed() && !customizeMode && grayDisabled;
      images->Draw(dc, imageX, imageY, GetImage(), grey);
    }
  }

  if ((textBeside || textUnder) && !m_strText.empty()) {
    const gfx::Color color = CaptionColor(customizeMode, highlight);
    dc.SetTextColor(color);
    dc.SetBkMode(gfx::BkMode::kTransparent);

    if (textUnder) {
      gfx::Rect text;
      text.top = imageY + image.cy + kButtonTextMargin + extra.cy / 2;
      text.left = inner.left + (inner.Width() - m_sizeText.cx) / 2 + textShift.x;
      text.right = text.left + m_sizeText.cx;
      text.bottom = inner.bottom;
      text.top += textShift.y;
      uint32_t flags = gfx::text::kCenter | gfx::text::kMnemonic;
      if (s_bWrapText) flags |= gfx::text::kWordBreak;
      dc.DrawText(m_strText, text, flags);
    } else if (horizontal) {
      gfx::Rect text = inner;
      text.left += margin.x + (showImage ? image.cx + kButtonTextMargin : 0) + textShift.x;
      text.top += margin.y + textShift.y;
      dc.DrawText(m_strText, text, gfx::text::kSingleLine | gfx::text::kMnemonic);
    } else {
      // Turned text runs downwards from its reference point, its cell to the
      // left of it: the reference sits at the column's right side.
      gfx::Rect text = inner;
      text.left = inner.right - margin.x + textShift.x;
      text.top += margin.y + (showImage ? image.cy + kButtonTextMargin : 0) + textShift.y;
      dc.DrawText(shownText, text, gfx::text::kSingleLine | gfx::text::kNoClip);
      // The drawing layer underlines no turned text: the mark is drawn here.
      const MnemonicSpan mnemonic = FindButtonMnemonic(m_strText);
      if (!mnemonic.through.empty()) {
        const int32_t from = text.top + dc.GetTextExtent(mnemonic.before).cx;
        const int32_t to = text.top + dc.GetTextExtent(mnemonic.through).cx;
        gfx::Pen pen(gfx::Pen::Style::kSolid, 1, color);
        dc.SelectPen(&pen);
        dc.MoveTo(inner.left + kButtonTextMargin + textShift.x, from);
        dc.LineTo(inner.left + kButtonTextMargin + textShift.x, to);
        dc.SelectPen(restore.Pen());
      }
    }
  }

  if (!customizeMode && HasHotBorder() && drawBorder) {
    if (pushed)
      look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, rect, kiv_button_state::kPressed);
    else if (highlight && !IsDisabled() && (m_nStyle & tbbs::kIndeterminate) == 0)
      look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, rect, kiv_button_state::kHighlighted);
  }
}

int32_t CKIVToolbarButton::DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect,
                                             bool selected) {
  const gfx::Size standard = CKIVToolBar::s_sizeImage;
  const int32_t cellWidth = standard.cx + 2 * kButtonTextMargin;
  const gfx::Rect cell{rect.left, rect.top, rect.left + cellWidth,
                       rect.top + standard.cy + 2 * kButtonTextMargin};
  CKIVImageList* images = m_bUseUserImage ? CKIVToolBar::GetUserImages() : &CKIVToolBar::s_Images;
  const bool tool = !m_bUseUserImage && g_pUserToolsManager != nullptr &&
                    g_pUserToolsManager->FindTool(m_nCommand) != nullptr;
  const bool hasImage =
      tool || (images != nullptr && GetImage() >= 0 && GetImage() < images->GetCount());

  gfx::Rect fill = rect;
  if (selected && hasImage) fill.left = cell.right;
  const gfx::Color textColor =
      CKIVVisualManager::GetInstance()->OnFillCommandsListBackground(dc, fill, selected);

  if (hasImage) {
    // The entry shows the image alone in its cell: the caption follows it
    // below, whatever the button shows on a bar.
    const bool showText = m_bShowText, showImage = m_bShowImage;
    const bool textUnder = m_bTextUnderImage, extraSize = m_bExtraSize;
    m_bShowText = m_bTextUnderImage = m_bExtraSize = false;
    m_bShowImage = true;
    KIVDrawState state;
    const bool prepared = images != nullptr && images->PrepareDrawImage(state, standard);
    Draw(dc, cell, prepared ? images : nullptr, true, true, selected, true, true);
    if (prepared) images->EndDrawImage(state);
    m_bShowText = showText;
    m_bShowImage = showImage;
    m_bTextUnderImage = textUnder;
    m_bExtraSize = extraSize;
  }

  if (m_strText.empty()) return cellWidth;
  ButtonTextState restore(dc);
  dc.SetTextColor(textColor);
  dc.SetBkMode(gfx::BkMode::kTransparent);
  gfx::Rect text = rect;
  text.left += cellWidth;
  dc.DrawText(m_strText, text, gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kMnemonic);
  const int32_t width = dc.GetTextExtent(TextWithoutMnemonic()).cx;
  return cellWidth + std::min(width, std::max(0, rect.Width() - cellWidth));
}

bool CKIVToolbarButton::PrepareDrag(ui::DataObject& data) {
  if (!IsStorable()) return true;
  ui::Archive archive;
  archive.WriteObject(this);
  if (archive.Failed()) return false;
  return data.Set(GetDragFormat(), archive.Bytes());
}

std::unique_ptr<CKIVToolbarButton> CKIVToolbarButton::CreateFromOleData(
    const ui::DataObject& data) {
  const std::optional<std::vector<uint8_t>> block = data.Get(GetDragFormat());
  if (!block) return nullptr;
  return CreateFromDragBytes(*block);
}

std::unique_ptr<CKIVToolbarButton> CKIVToolbarButton::CreateFromDragBytes(
    std::span<const uint8_t> bytes) {
  // The block may come from another program: the archive makes only a
  // registered class derived from the button, and every length is checked
  // against the bytes present. Bytes left over mean a block of another
  // shape, not a button.
  ui::Archive archive(bytes);
  std::unique_ptr<ui::ArchiveObject> object = archive.ReadObject(Class());
  if (object == nullptr || archive.Failed() || archive.BytesLeft() != 0) return nullptr;
  auto* button = dynamic_cast<CKIVToolbarButton*>(object.get());
  if (button == nullptr) return nullptr;
  object.release();
  return std::unique_ptr<CKIVToolbarButton>(button);
}

std::string CKIVToolbarButton::DragFormatName() {
  // The token tells one running copy's drags from another's, as an address
  // would, without handing a pointer of ours to other programs.
  char token[17];
  std::snprintf(token, sizeof token, "%" PRIx64, ui::ClipboardSourceToken());
  return std::string("KIVToolbarButton") + token;
}

ui::ClipboardFormat CKIVToolbarButton::GetDragFormat() {
  static const ui::ClipboardFormat format = ui::ClipboardFormatByName(DragFormatName());
  return format;
}

CKIVToolbarButton* KIVCopyButton(const CKIVToolbarButton& source) {
  const ui::RuntimeClass* cls = source.GetRuntimeClass();
  if (cls == nullptr || !cls->factory) return nullptr;
  ui::RuntimeObject* made = cls->factory();
  auto* copy = dynamic_cast<CKIVToolbarButton*>(made);
  if (copy == nullptr) {
    delete made;
    return nullptr;
  }
  copy->CopyFrom(source);
  return copy;
}

uint32_t KIVMnemonicOf(const std::string& text) {
  const size_t amp = text.find('&');
  if (amp == std::string::npos || amp + 1 >= text.size()) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + amp + 1;
  const size_t left = text.size() - amp - 1;
  uint32_t c = s[0];
  size_t extra = 0;
  if (c >= 0xF0 && left >= 4) {
    c &= 0x07;
    extra = 3;
  } else if (c >= 0xE0 && left >= 3) {
    c &= 0x0F;
    extra = 2;
  } else if (c >= 0xC0 && left >= 2) {
    c &= 0x1F;
    extra = 1;
  }
  for (size_t i = 1; i <= extra; ++i)
    c = (c << 6) | (s[i] & 0x3F);
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

ui::Window* KIVServedFrame(const ui::Window* window) {
  if (window == nullptr) return nullptr;
  ui::Window* top = window->GetTopLevel();
  // Owner chains are the program's own; the bound only keeps a cycle out.
  for (int guard = 0; top != nullptr && top->GetOwner() != nullptr && guard < 16; ++guard)
    top = top->GetOwner()->GetTopLevel();
  return top;
}

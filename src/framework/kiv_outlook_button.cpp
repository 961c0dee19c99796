// The shortcut bar's pages and its large buttons: their stored forms, and
// how a large button measures and draws itself in its bar's colours.
#include "framework/kiv_outlook_bar.h"

#include <algorithm>

#include "framework/kiv_global_data.h"
#include "framework/kiv_shading.h"
#include "framework/kiv_workspace.h"

namespace {

gfx::Rect OutlookButtonGrown(const gfx::Rect& r, int32_t by) {
  return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Registered with the program, so that a stored state makes shortcut
// buttons (and pages) before any was made by code.
[[maybe_unused]] const ui::RuntimeClass* const kOutlookButtonClass = CKIVOutlookButton::Class();
[[maybe_unused]] const ui::RuntimeClass* const kOutlookPageClass = CKIVOutlookBarPage::Class();

}  // namespace

// ---------------------------------------------------------------------------
// The page.

CKIVOutlookBarPage::CKIVOutlookBarPage() = default;

// The header button is the page's own and is destroyed with it. The page window is the program's,
// so it is only hidden, and only while it still is a window.
CKIVOutlookBarPage::~CKIVOutlookBarPage() {
  if (m_btnHeader.created()) m_btnHeader.Destroy();
  if (m_pWnd != nullptr && ui::IsWindow(m_pWnd)) m_pWnd->Show(ui::sw::kHide);
}

// The function static registers the class once, on the first call, so it does not matter whether a
// static initializer or later code asks first.
const ui::RuntimeClass* CKIVOutlookBarPage::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVOutlookBarPage", ui::RuntimeObject::RootClass(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVOutlookBarPage); });
  return cls;
}

const ui::RuntimeClass* CKIVOutlookBarPage::GetRuntimeClass() const {
  return Class();
}

void CKIVOutlookBarPage::Serialize(ui::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteI32(m_nPageId);
    archive.WriteString(m_strName);
    return;
  }
  int32_t id = 0;
  std::string name;
  // Both values are read into locals first: an id followed by an unreadable name changes neither
  // field.
  if (!archive.ReadI32(&id) || !archive.ReadString(&name)) return;
  m_nPageId = id;
  m_strName = std::move(name);
  // A window belongs to the run that made it, never to a stored page.
  m_pWnd = nullptr;
}

// ---------------------------------------------------------------------------
// The button.

CKIVOutlookButton::CKIVOutlookButton() {
  m_bShowText = true;
}

CKIVOutlookButton::CKIVOutlookButton(uint32_t command, int image, const std::string& text,
                                     int pageId)
    : m_nPageId(pageId) {
  m_nCommand = command;
  m_strText = text;
  m_bShowText = true;
  // A virtual call in a constructor binds to this class's version, so the index is merely stored
  // here, even when a derived button is being built.
  SetImage(image);
}

CKIVOutlookButton::~CKIVOutlookButton() = default;

const ui::RuntimeClass* CKIVOutlookButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVOutlookButton", CKIVToolbarButton::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVOutlookButton); });
  return cls;
}

const ui::RuntimeClass* CKIVOutlookButton::GetRuntimeClass() const {
  return Class();
}

bool CKIVOutlookButton::StoredStateHasPageId() {
  const CKIVWorkspace* workspace = GetWorkspace();
  // A negative stored major means that no version has been read.
  if (workspace == nullptr || workspace->StoredMajor() < 0) return true;
  const int32_t major = workspace->StoredMajor();
  const int32_t minor = workspace->StoredMinor();
  // So 4.71 and 5.0 pass, while 4.70 fails on the minor and 3.99 on the major.
  return major > kPageIdMajor || (major > kPageIdMajor - 1 && minor > kPageIdMinor);
}

// Storing and loading ask the same version question. They must stay paired, since an id written
// but not read, or the reverse, would shift everything after it in the archive.
void CKIVOutlookButton::Serialize(ui::Archive& archive) {
  CKIVToolbarButton::Serialize(archive);
  if (archive.IsStoring()) {
    if (StoredStateHasPageId()) archive.WriteI32(m_nPageId);
    return;
  }
  if (archive.Failed()) return;
  // An older state sets the page to 0, overwriting what the button held, whereas a failed read
  // returns early and keeps the old page.
  int32_t page = 0;
  if (StoredStateHasPageId() && !archive.ReadI32(&page)) return;
  m_nPageId = page;
}

bool CKIVOutlookButton::CanDropOn(ui::Window* bar) {
  return dynamic_cast<CKIVOutlookBar*>(bar) != nullptr;
}

void CKIVOutlookButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarButton::CopyFrom(source);
  // A source of another kind leaves the page id as it was.
  if (const auto* other = dynamic_cast<const CKIVOutlookButton*>(&source))
    m_nPageId = other->m_nPageId;
}

void CKIVOutlookButton::AttachToBar(ui::Window* bar) {
  CKIVToolbarButton::AttachToBar(bar);
  // Any other bar, or null, clears the pointer; measuring and drawing then fall back on the
  // toolbar image size and the global colours.
  m_pBar = dynamic_cast<CKIVOutlookBar*>(bar);
}

// The page counts, so one command may stand on two pages as two different buttons.
bool CKIVOutlookButton::IsSameCommand(const CKIVToolbarButton& other) const {
  const auto* button = dynamic_cast<const CKIVOutlookButton*>(&other);
  return button != nullptr && CKIVToolbarButton::IsSameCommand(other) &&
         button->m_nPageId == m_nPageId;
}

void CKIVOutlookButton::SetImage(int image) {
  // The flag picks the field and the other index keeps its value, so the flag has to be right
  // before the call.
  if (m_bUseUserImage)
    m_iUserImage = image;
  else
    m_iImage = image;
}

// Besides the size, this leaves m_sizeText and m_bTextOnOneLine for Draw, which does not measure
// again; measure anew after the text, font, image size or direction changes. A separator returns
// before either is set.
gfx::Size CKIVOutlookButton::MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault,
                                         bool horizontal) {
  if (IsSeparator()) return CKIVToolbarButton::MeasureSize(dc, sizeDefault, horizontal);
  const gfx::Font* oldFont = dc.font();
  if (const gfx::Font* font = KIVGlobal().fontRegular.get()) dc.SelectFont(font);

  gfx::Size image = m_pBar != nullptr ? m_pBar->GetButtonImageSize() : CKIVToolBar::GetImageSize();
  if (!m_bShowImage || GetImage() < 0) image = {0, 0};
  const uint32_t measure = gfx::text::kCalcRect | gfx::text::kMnemonic;
  gfx::Rect line{0, 0, 0, 0};
  // With kCalcRect nothing is drawn: the call widens the rectangle to the text and returns its
  // height.
  const int32_t lineHeight =
      m_strText.empty() ? 0 : dc.DrawText(m_strText, &line, measure | gfx::text::kSingleLine);
  const int32_t lineWidth = m_strText.empty() ? 0 : line.Width();

  gfx::Size size;
  if (!horizontal) {
    // The caption stands under the image, wrapped at the bar's width less
    // three spaces.
    const int32_t across = m_pBar != nullptr ? m_pBar->GetButtonsArea().Width() : sizeDefault.cx;
    // An area 100 wide wraps at 100 - 15 = 85. Draw repeats this sum on its own rectangle, so
    // change both together.
    const int32_t wrap = std::max<int32_t>(1, across - 3 * CKIVOutlookBar::kSpace);
    int32_t textHeight = 0;
    if (!m_strText.empty()) {
      gfx::Rect text{0, 0, wrap, 0};
      textHeight = dc.DrawText(m_strText, &text, measure | gfx::text::kWordBreak);
    }
    m_bTextOnOneLine = lineWidth <= wrap;
    m_sizeText = {std::min(lineWidth, wrap), textHeight};
    // The caption's width is not part of the result, only its height. A 32-pixel image over 13
    // pixels of text gives 32 + 13 + 10 = 55.
    size = {std::max(m_nMinWidth, std::min(image.cx, wrap)), image.cy + textHeight + kPadding};
  } else {
    // The caption stands beside the image, wrapped at the narrowest width
    // at which it is no taller than the image.
    int32_t width = lineWidth;
    int32_t height = lineHeight;
    // A line already as tall as the image, or a button without an image, skips the search and
    // stays on one line.
    if (!m_strText.empty() && lineHeight < image.cy) {
      auto heightAt = [&](int32_t w) {
        gfx::Rect text{0, 0, w, 0};
        return dc.DrawText(m_strText, &text, measure | gfx::text::kWordBreak);
      };
      int32_t low = 1;
      int32_t high = std::max<int32_t>(1, lineWidth);
      while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (heightAt(middle) <= image.cy)
          high = middle;
        else
          low = middle + 1;
      }
      // The last width tried need not be the one found, so the text is measured once more there.
      gfx::Rect text{0, 0, low, 0};
      height = dc.DrawText(m_strText, &text, measure | gfx::text::kWordBreak);
      width = text.Width();
    }
    m_bTextOnOneLine = height <= lineHeight;
    m_sizeText = {width, height};
    size = {image.cx + width + kPadding, std::max(m_nMinHeight, std::min(image.cy, height))};
  }
  dc.SelectFont(oldFont);
  return size;
}

void CKIVOutlookButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
                             bool horizontal, bool customizeMode, bool highlight, bool drawBorder,
                             bool grayDisabled) {
  m_bHorz = horizontal;
  const KIVGlobalData& g = KIVGlobal();
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  const bool pushed = IsPressed() || IsChecked();
  // For the fill, highlight wins over pushed; for the border below, pushed wins. A checked button
  // under highlight thus gets a highlighted interior and a pressed border.
  const int state = highlight ? kiv_button_state::kHighlighted
                    : pushed  ? kiv_button_state::kPressed
                              : kiv_button_state::kNormal;
  look->OnFillButtonInterior(dc, KIVButtonKind::kOutlook, rect, state, m_nStyle);

  const bool showImage = m_bShowImage && images != nullptr && GetImage() >= 0;
  const gfx::Size image = showImage ? images->GetDrawSize() : gfx::Size{};
  gfx::Rect imageRect;
  gfx::Rect textRect;
  if (!horizontal) {
    imageRect.left = rect.left + (rect.Width() - image.cx) / 2;
    imageRect.top = rect.top + kTopMargin;
    const int32_t wrap = std::max<int32_t>(1, rect.Width() - 3 * CKIVOutlookBar::kSpace);
    // Clear of the frame a lit image gets.
    const int32_t textTop = imageRect.top + (showImage ? image.cy + kFrameOutset + 1 : 0);
    textRect = {rect.left + (rect.Width() - wrap) / 2, textTop,
                rect.left + (rect.Width() - wrap) / 2 + wrap, rect.bottom};
  } else {
    // The same sum as the measured width in a row. Clamping the margin at 0 keeps the image from
    // starting left of a rectangle that is too narrow.
    const int32_t content = image.cx + kPadding + m_sizeText.cx;
    imageRect.left = rect.left + std::max<int32_t>(0, (rect.Width() - content) / 2);
    imageRect.top = rect.top + kTopMargin;
    // Text 13 high beside a 32-pixel image starts (32 - 13) / 2 = 9 below the image's top; taller
    // text starts level with it.
    const int32_t textTop = imageRect.top + std::max<int32_t>(0, (image.cy - m_sizeText.cy) / 2);
    textRect = {imageRect.left + image.cx + kPadding, textTop,
                imageRect.left + image.cx + kPadding + m_sizeText.cx, rect.bottom};
  }
  imageRect.right = imageRect.left + image.cx;
  imageRect.bottom = imageRect.top + image.cy;

  // A lit or pushed button shows it around its image: a frame, or over a
  // picture a darker patch that keeps the picture readable.
  const bool lit = !customizeMode && drawBorder && showImage && (highlight || pushed) &&
                   !(IsDisabled() && !pushed);
  const bool overPicture = m_pBar != nullptr && m_pBar->IsDrawingBackImage();
  // In a column, a 32-pixel image spans 5 to 37 from the button's top and its frame 3 to 39, while
  // the caption starts at 40.
  const gfx::Rect frame = OutlookButtonGrown(imageRect, kFrameOutset);
  // The patch goes down before the image so that only the picture behind is darkened; the border
  // is drawn after the image.
  if (lit && overPicture) CKIVShading(dc).HighlightRect(frame, kPictureHighlight);
  if (showImage) {
    // While customizing, a disabled button looks enabled, image and caption alike. The
    // grayDisabled argument affects the image only.
    const bool disabled = IsDisabled() && !customizeMode && grayDisabled;
    images->Draw(dc, imageRect.left, imageRect.top, GetImage(), disabled);
  }
  if (lit && !overPicture)
    look->OnDrawButtonBorder(dc, KIVButtonKind::kOutlook, frame,
                             pushed ? kiv_button_state::kPressed : kiv_button_state::kHighlighted);

  if (m_strText.empty()) return;
  gfx::Color color = m_pBar != nullptr ? m_pBar->GetTextColor() : g.clrBtnText;
  // Without a bar, a disabled caption takes the grey-text colour.
  if (IsDisabled() && !customizeMode)
    color = m_pBar != nullptr && !m_pBar->GrayDisabledText() ? g.clrBtnFace : g.clrGrayText;
  const gfx::Color oldColor = dc.SetTextColor(color);
  const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::kTransparent);
  const gfx::Font* oldFont = dc.font();
  if (const gfx::Font* font = g.fontRegular.get()) dc.SelectFont(font);
  // A one-line caption is centred; a wrapped one is left-aligned and ends in an ellipsis when it
  // does not fit.
  const uint32_t flags =
      m_bTextOnOneLine ? gfx::text::kCenter | gfx::text::kWordBreak | gfx::text::kMnemonic
                       : gfx::text::kWordBreak | gfx::text::kEndEllipsis | gfx::text::kMnemonic;
  dc.DrawText(m_strText, textRect, flags);
  // The context is the caller's, so font, mode and colour go back as they were.
  dc.SelectFont(oldFont);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColor);
}

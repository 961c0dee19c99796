// The "Edit Button Image" dialog: its template, the tools toolbar, the colour
// bar, the preview and the clipboard commands.
//
// What it answers:
//   OnInitDialog        the editor gets the image; the toolbar, the colour bar
//                       and the preview take their places
//   msg::kModalIdle     the tools toolbar's buttons follow the commands' states
//   msg::kDrawItem      the preview: a raised frame and the image at 1:1
//   commands            the tools, copy, paste, clear and the colour bar's pick
#include "framework/kiv_edit_button_image.h"

#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "resources/resources.h"

namespace {

namespace kei = kiv_edit_image;

// Sizes and positions are in dialog units, not pixels. The colour and tools frames and the preview
// static are placeholders: OnInitDialog measures them and puts the real bars and the preview
// there, so moving one of these items moves what is shown in its place.
ui::DialogTemplate EditButtonImageTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Edit Button Image";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 211, 206};
  const uint32_t etched = ui::ss::kEtchedFrame | ws::kVisible;
  t.items = {
      dlgitem::Label("Picture:", -1, {7, 7, 32, 8}),
      dlgitem::Control(ui::control_class::kButton, "Draw", kei::kPixelEditorId, {7, 17, 110, 110},
                       ui::bs::kOwnerDraw | ws::kVisible | ws::kTabStop),
      dlgitem::Label("Colors:", -1, {138, 7, 30, 8}),
      dlgitem::Control(ui::control_class::kStatic, std::string(), kei::kColorsFrameId,
                       {138, 18, 66, 72}, etched),
      dlgitem::Label("Tools:", -1, {138, 94, 26, 8}),
      dlgitem::Control(ui::control_class::kStatic, std::string(), kei::kToolsFrameId,
                       {138, 105, 66, 58}, etched),
      dlgitem::GroupBox("Preview: ", -1, {7, 135, 65, 36}),
      // Hidden: it only marks where the preview goes.
      dlgitem::Control(ui::control_class::kStatic, std::string(), kei::kPreviewId,
                       {29, 147, 26, 16}, ui::ss::kLeft),
      dlgitem::Control(ui::control_class::kStatic, std::string(), -1, {7, 178, 197, 1},
                       ui::ss::kEtchedHorz | ws::kVisible),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {127, 185, 36, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {168, 185, 36, 14}),
  };
  return t;
}

// A message of the string table, or its own words when the table lacks it.
std::string EditImageMessage(int32_t id, const char* fallback) {
  // A null and an empty text are treated alike, so a blank table entry also gives the fallback.
  const char* text = res::LoadText(id);
  return (text != nullptr && *text != '\0') ? std::string(text) : std::string(fallback);
}

// Each side moves inwards, so width and height shrink by twice the amount: 60 wide deflated by 2
// becomes 56. There is no lower limit; a rectangle narrower than that comes out inverted.
gfx::Rect DeflatedBy(gfx::Rect r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace

void KIVRegisterEditButtonImageDialog() {
  // Registration passes a pointer to the template, so it is static and outlives the call. The
  // second static runs its initialiser on the first call alone, which makes later calls, one per
  // dialog constructed, harmless.
  static const ui::DialogTemplate dialogTemplate = EditButtonImageTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, kiv_dialog::kEditButtonImage,
                               &dialogTemplate);
    return true;
  }();
  (void)registered;
}

// The caller keeps ownership of the bitmap. The dialog holds the pointer and clear and paste write
// straight into it, so the bitmap must outlive the dialog. It may be null.
CKIVEditButtonImageDlg::CKIVEditButtonImageDlg(gfx::Bitmap* bitmap, ui::Window* parent,
                                               int bitsPerPixel)
    : ui::Dialog(kiv_dialog::kEditButtonImage, parent),
      m_wndLargeDrawArea(this),
      m_pBitmap(bitmap),
      m_nBitsPerPixel(bitsPerPixel) {
  // A depth of zero or less means "take the bitmap's own": 0 with a 4-bit image gives 4, and
  // OnInitDialog then offers the palette of 16. Without a bitmap it becomes 32.
  if (m_nBitsPerPixel <= 0) m_nBitsPerPixel = bitmap != nullptr ? bitmap->bitsPerPixel() : 32;
  KIVRegisterEditButtonImageDialog();
  BindControl(kei::kPixelEditorId, &m_wndLargeDrawArea);
  AddHandlers();
}

// Members are destroyed before the base class destructor runs, so leaving the window to the base
// would be too late.
CKIVEditButtonImageDlg::~CKIVEditButtonImageDlg() {
  // The editor and the bars must outlive the window that holds them.
  if (created()) Destroy();
}

void CKIVEditButtonImageDlg::AddHandlers() {
  // The position in kToolCommands is the tool number stored in the editor, so the order of that
  // table must agree with the editor's tool constants such as kPencil.
  for (int tool = 0; tool < int(std::size(kei::kToolCommands)); ++tool) {
    const uint32_t command = kei::kToolCommands[tool];
    ui::CommandTarget::OnCommand(command, [this, tool] { m_wndLargeDrawArea.m_nTool = tool; });
    // The check mark is worked out from m_nTool at each update. Code that changes the tool
    // directly, as OnColorPicked does, therefore needs no call to the toolbar.
    OnUpdateUI(command,
               [this, tool](ui::CommandUI& ui) { ui.SetCheck(m_wndLargeDrawArea.m_nTool == tool); });
  }
  ui::CommandTarget::OnCommand(kei::kCopyCommand, [this] { OnCopy(); });
  ui::CommandTarget::OnCommand(kei::kPasteCommand, [this] { OnPaste(); });
  OnUpdateUI(kei::kPasteCommand, [](ui::CommandUI& ui) { ui.Enable(CanPaste()); });
  ui::CommandTarget::OnCommand(kei::kClearCommand, [this] { OnClear(); });
  // The colour bar is created under the id of the frame it replaces, so its pick arrives as a
  // command with that id.
  ui::CommandTarget::OnCommand(uint32_t(kei::kColorsFrameId),
            [this] { m_wndLargeDrawArea.SetColor(m_wndColorBar.GetColor()); });
}

// The handlers from AddHandlers get menu, button and accelerator commands first; other
// notification codes, and commands nobody there takes, go to the base dialog. The id is cut to 16
// bits so that a negative one is not sign-extended: -1 is looked up as 65535.
bool CKIVEditButtonImageDlg::OnCommand(int commandId, int code, ui::Window* control) {
  if ((code == ui::cmdcode::kMenuOrButton || code == ui::cmdcode::kAccelerator) &&
      ui::CommandTarget::OnCmdMsg(uint32_t(uint16_t(commandId)), uint16_t(code)))
    return true;
  return ui::Dialog::OnCommand(commandId, code, control);
}

// A missing item gives a default rectangle instead of a failure. The result is in the dialog's
// coordinates, which is what MoveWindow needs for the child bars.
gfx::Rect CKIVEditButtonImageDlg::ItemRect(int itemId) const {
  ui::Window* item = GetDlgItem(itemId);
  return item != nullptr ? item->GetRectInParent() : gfx::Rect{};
}

bool CKIVEditButtonImageDlg::OnInitDialog() {
  const bool result = ui::Dialog::OnInitDialog();
  m_wndLargeDrawArea.SetBitmap(m_pBitmap);

  // The frames are measured before the colour bar takes their id.
  const gfx::Rect colors = DeflatedBy(ItemRect(kei::kColorsFrameId), 2);
  // Two pixels are kept free on each side so that the bar does not cover the etched line.
  const gfx::Rect tools = DeflatedBy(ItemRect(kei::kToolsFrameId), 2);
  const gfx::Rect preview = ItemRect(kei::kPreviewId);

  m_wndToolbar.CreateEx(this, kiv_tbstyle::kFlat,
                        ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop | ui::cbrs::kToolTips |
                            ui::cbrs::kFlyBy,
                        {10, 5, 10, 5}, ui::idw::kToolBar);
  if (m_wndToolbar.created()) {
    m_wndToolbar.SetBarStyle(m_wndToolbar.GetBarStyle() &
                             ~(ui::cbrs::kGripper | ui::cbrs::kBorderAny | ui::cbrs::kBorder3D));
    m_wndToolbar.SetBorders(10, 5, 10, 5);
    m_wndToolbar.LoadFromResource(kei::kToolBarResource, 0, 0, true);
    // The limit of three column widths breaks the tools into rows of three. The buttons must be
    // loaded before this, and they are placed last, once the bar has its final rectangle.
    m_wndToolbar.WrapButtons(3 * m_wndToolbar.GetButtonColumnWidth());
    m_wndToolbar.MoveWindow(tools);
    m_wndToolbar.PlaceButtons();
  }

  // A palette of 16 on images of 8 bits or fewer (the default palette less
  // its four extra greys and tints); the bar copies its colours.
  std::unique_ptr<gfx::Palette> palette;
  // For deeper images the pointer stays null and the colour bar is created without a palette of
  // ours.
  if (m_nBitsPerPixel <= 8) {
    std::vector<gfx::Color> entries;
    const gfx::Palette& standard = gfx::DefaultPalette();
    // Indexes 8 to 11 are skipped: of 20 entries, 0 to 7 and 12 to 19 remain, which makes 16.
    for (size_t i = 0; i < standard.size(); ++i)
      if (i < 8 || i >= 12) entries.push_back(standard.entry(i));
    palette = std::make_unique<gfx::Palette>(std::move(entries));
  }
  m_wndColorBar.SetMouseInCustomizeMode(true);
  if (m_wndColorBar.CreateControl(this, ui::ws::kChild | ui::ws::kVisible, kei::kColorsFrameId,
                                  palette.get(), 4, 0, 0)) {
    m_wndColorBar.SetBarStyle(m_wndColorBar.GetBarStyle() &
                              ~(ui::cbrs::kGripper | ui::cbrs::kBorderAny | ui::cbrs::kBorder3D));
    m_wndColorBar.MoveWindow(colors);
    m_wndColorBar.ContextToSize(true, true);
  }
  // The bar and the editor each hold a current colour, so both are set to start out in agreement.
  m_wndColorBar.SetColor(gfx::Rgb(0, 0, 0));
  m_wndLargeDrawArea.SetColor(gfx::Rgb(0, 0, 0));

  const int32_t width = m_pBitmap != nullptr ? m_pBitmap->width() : 0;
  const int32_t height = m_pBitmap != nullptr ? m_pBitmap->height() : 0;
  // Centres the image on the placeholder. With the placeholder at 50 and 40 wide, a 16-pixel image
  // starts at 50 + 24 / 2 = 62 and its frame runs from 58 to 82. A larger image spreads evenly
  // over both sides, and no bitmap leaves an 8 by 8 frame.
  const int32_t left = preview.left + (preview.Width() - width) / 2;
  const int32_t top = preview.top + (preview.Height() - height) / 2;
  m_rectPreviewImage = {left, top, left + width, top + height};
  m_rectPreviewFrame = {left - 4, top - 4, left + width + 4, top + height + 4};
  m_wndLargeDrawArea.SetPreviewRect(m_rectPreviewImage);
  // The preview is drawn by the placeholder, which takes the frame's place
  // above the group box around it.
  if (ui::Window* holder = GetDlgItem(kei::kPreviewId)) {
    // Owner draw is what makes the static send kDrawItem, which WindowProc turns into DrawPreview.
    // The template leaves it hidden, hence the Show at the end.
    holder->ModifyStyle(ui::ss::kTypeMask, ui::ss::kOwnerDraw);
    holder->MoveWindow(m_rectPreviewFrame);
    holder->BringToTop();
    holder->Show(ui::sw::kShow);
  }

  m_wndLargeDrawArea.ModifyStyle(ui::ws::kTabStop, 0);
  return result;
}

ui::LRESULT CKIVEditButtonImageDlg::WindowProc(uint32_t message, ui::WPARAM wParam,
                                               ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kModalIdle:
      if (m_wndToolbar.created()) m_wndToolbar.OnUpdateCmdUI(this, true);
      return 0;
    case ui::msg::kDrawItem: {
      const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
      // Draw requests for other controls fall through to the base dialog.
      if (item != nullptr && item->dc != nullptr && item->controlId == kei::kPreviewId) {
        DrawPreview(*item);
        return 1;
      }
      break;
    }
    default:
      break;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

void CKIVEditButtonImageDlg::DrawPreview(const ui::DrawItemInfo& item) {
  gfx::DrawContext& dc = *item.dc;
  // The item covers the frame; the rectangles are the dialog's.
  const int32_t dx = item.rect.left - m_rectPreviewFrame.left;
  // Both offsets turn dialog coordinates into those of the item's context. With the frame at 58
  // and the item at 0 the offset is -58, so an image at 62 is drawn at 4, just inside the margin.
  const int32_t dy = item.rect.top - m_rectPreviewFrame.top;
  dc.FillRect(item.rect, ui::GetSysColorBrush(ui::color::kButtonFace));
  KIVDraw3dRect(dc, item.rect, ui::GetSysColor(ui::color::kButtonHighlight),
                ui::GetSysColor(ui::color::kButtonShadow));
  if (m_pBitmap == nullptr) return;
  gfx::DrawContext source;
  gfx::Bitmap* old = source.SelectBitmap(m_pBitmap);
  dc.BitBlt(m_rectPreviewImage.left + dx, m_rectPreviewImage.top + dy, m_pBitmap->width(),
            m_pBitmap->height(), source, 0, 0, gfx::rop::kSrcCopy);
  // The image is taken out of the temporary context before that context goes.
  source.SelectBitmap(old);
}

void CKIVEditButtonImageDlg::InvalidatePreview() {
  if (ui::Window* holder = GetDlgItem(kei::kPreviewId)) holder->Invalidate(nullptr, true);
}

void CKIVEditButtonImageDlg::InvalidateImage() {
  InvalidatePreview();
  // The editor is repainted without erasing its background first, unlike the preview.
  if (m_wndLargeDrawArea.created()) m_wndLargeDrawArea.Invalidate(nullptr, false);
}

// Unlike a pick in the colour bar, which leaves the tool alone, this also goes back to the pencil.
void CKIVEditButtonImageDlg::OnColorPicked(gfx::Color color) {
  m_wndColorBar.SetColor(color);
  m_wndLargeDrawArea.SetColor(color);
  m_wndLargeDrawArea.m_nTool = kei::kPencil;
}

// Tells whether a bitmap is on offer, without fetching it. OnPaste still checks what it gets, as
// the clipboard can change in between.
bool CKIVEditButtonImageDlg::CanPaste() {
  return ui::ClipboardHas(ui::kClipboardBitmap);
}

void CKIVEditButtonImageDlg::OnClear() {
  if (m_pBitmap == nullptr) return;
  kei::ClearImage(*m_pBitmap);
  InvalidateImage();
}

void CKIVEditButtonImageDlg::OnCopy() {
  if (m_pBitmap == nullptr) return;
  // Other programs get the colours the user painted, not the desktop's.
  std::unique_ptr<gfx::Bitmap> copy =
      gfx::Bitmap::Create(m_pBitmap->width(), m_pBitmap->height(), 32);
  bool done = false;
  if (copy) {
    for (int32_t y = 0; y < copy->height(); ++y)
      for (int32_t x = 0; x < copy->width(); ++x)
        copy->SetPixel(x, y, kei::StandardColorOf(m_pBitmap->GetPixel(x, y)));
    // The clipboard is opened after the copy is complete and the session ends with this block,
    // before a message box can appear. The old contents are emptied only once the session is open;
    // a failure at any step, or no copy at all, leaves done false.
    ui::ClipboardSession session(this);
    done = session.ok() && ui::ClipboardEmpty() && ui::ClipboardPutBitmap(*copy);
  }
  if (!done)
    ui::MessageBox(this, EditImageMessage(kei::kCopyFailedText,
                                          "Can't copy bitmap image into the clipboard!"));
}

void CKIVEditButtonImageDlg::OnPaste() {
  if (m_pBitmap == nullptr) return;
  std::unique_ptr<gfx::Bitmap> picture = ui::ClipboardGetBitmap();
  // A missing or empty picture is reported and the image stays as it was.
  if (!picture || picture->width() <= 0 || picture->height() <= 0) {
    ui::MessageBox(this, EditImageMessage(kei::kPasteFailedText,
                                          "Can't paste bitmap image from the clipboard!"));
    return;
  }
  kei::PasteIntoImage(*m_pBitmap, *picture);
  InvalidateImage();
}

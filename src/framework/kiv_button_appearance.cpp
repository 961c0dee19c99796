// The Button Appearance dialog: its template, the state it starts from, the
// enabling of its controls, the default image it paints, the user images it
// draws or changes through the image editor, and what OK writes back.
#include "framework/kiv_button_appearance.h"

#include <exception>
#include <utility>

#include "framework/kiv_edit_button_image.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_user_tools.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "platform/frame.h"
#include "platform/message_box.h"
#include "resources/resources.h"

namespace {

namespace ka = kiv_appearance;

// The longest description shown.
constexpr size_t kAppearanceDescriptionLimit = 255;
// The colour an edited image is drawn over, and drawn as transparent while
// it is copied out of the list: its own pixels of that colour stay.
constexpr gfx::Color kAppearanceEditBackground = gfx::Rgb(0xC0, 0xC0, 0xC0);

// Positions and sizes are in dialog units, not pixels. Each radio button with the group style
// opens a set: the first covers image, text or both, the second default or user image. Edit starts
// disabled until UpdateControls or a pick in the grid finds an image to edit.
ui::DialogTemplate AppearanceTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Button Appearance";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 254, 153};
  t.items = {
      dlgitem::RadioButton("&Image only", ka::kImageOnly, {7, 7, 50, 10},
                           ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("&Text only", ka::kTextOnly, {7, 20, 45, 10}),
      dlgitem::RadioButton("Image &and text", ka::kImageAndText, {7, 34, 63, 10}),
      dlgitem::Label("Description:", -1, {7, 54, 38, 8}),
      dlgitem::Control(ui::control_class::kStatic, "<descr>", ka::kDescription, {7, 65, 54, 59},
                       ui::ss::kLeft | ws::kVisible, ui::wsx::kClientEdge),
      // Wide enough for the label in the dialog's font, the edit after it.
      dlgitem::Label("&Button text:", -1, {7, 134, 42, 8}),
      dlgitem::EditBox(ka::kText, {51, 132, 111, 14}),
      dlgitem::GroupBox(std::string(), -1, {73, 20, 173, 105}),
      dlgitem::RadioButton("Use &Default Image: ", ka::kDefaultImageRadio, {83, 7, 75, 10},
                           ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("Select &User-defined Image: ", ka::kUserImageRadio,
                           {83, 20, 103, 10}),
      dlgitem::Control(ui::control_class::kButton, "Images", ka::kImages, {79, 35, 121, 82},
                       ui::bs::kOwnerDraw | ws::kVisible | ws::kGroup | ws::kTabStop),
      // Invisible: it only marks where the default image is drawn.
      dlgitem::Control(ui::control_class::kStatic, std::string(), ka::kDefaultImagePlace,
                       {163, 7, 20, 20}, ui::ss::kBlackFrame),
      dlgitem::PushButton("&New...", ka::kNew, {205, 35, 36, 14}, ws::kGroup),
      dlgitem::PushButton("&Edit...", ka::kEdit, {205, 52, 36, 14}, ws::kDisabled),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {170, 132, 37, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {210, 132, 37, 14}),
  };
  return t;
}

// Looks in the toolbar's resource module first and falls back to LoadText's default module when
// the text is absent or empty there. When neither has it the result is an empty string, so callers
// need no null check.
std::string AppearanceText(int32_t id) {
  const char* text = res::LoadText(id, CKIVToolBar::s_nResourceModule);
  if (text == nullptr || *text == '\0') text = res::LoadText(id);
  return text != nullptr ? std::string(text) : std::string();
}

// What the status line says about the command: the frame's prompt when the
// bar sits in a frame, else the command's own, up to its first line break.
std::string AppearanceDescription(ui::Window* parent, uint32_t command) {
  std::string text;
  if (const auto* frame = dynamic_cast<const ui::FrameWindow*>(KIVServedFrame(parent)))
    text = frame->GetMessageString(command);
  // A frame of another module knows nothing of the bars' commands.
  if (text.empty()) text = ui::CommandPrompt(command, CKIVToolBar::s_nResourceModule);
  // Only the part before the first line break is kept: "Open a file\nOpen" shows as "Open a file".
  // A longer text is then cut to its first 255 bytes.
  if (const size_t lineBreak = text.find('\n'); lineBreak != std::string::npos)
    text.resize(lineBreak);
  if (text.size() > kAppearanceDescriptionLimit) text.resize(kAppearanceDescriptionLimit);
  return text;
}

}  // namespace

void KIVRegisterButtonAppearanceDialog() {
  // Registration is handed the template's address, so the template must outlive it, hence the
  // static. It is built before the second static uses it, and later calls find both done and
  // register nothing again.
  static const ui::DialogTemplate appearance = AppearanceTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, kiv_dialog::kButtonAppearance, &appearance);
    return true;
  }();
  (void)registered;
}

// Copies the button's state into members that the dialog then works on; the choices reach the
// button only in OnOK, so Cancel leaves it as it was. A negative first user image counts as 0.
CKIVButtonAppearanceDlg::CKIVButtonAppearanceDlg(CKIVToolbarButton* button,
                                                 CKIVImageList* userImages, ui::Window* parent,
                                                 bool menuMode, int firstUserImage)
    : ui::Dialog(kiv_dialog::kButtonAppearance, parent),
      m_pButton(button),
      m_pImages(userImages),
      m_iStartImage(firstUserImage < 0 ? 0 : firstUserImage),
      m_bMenuMode(menuMode) {
  KIVRegisterButtonAppearanceDialog();
  BindControl(kiv_appearance::kImages, &m_wndButtonsList);
  // With no button the remaining members keep their defaults, and OnInitDialog ends the dialog as
  // cancelled.
  if (m_pButton == nullptr) return;
  if (g_pUserToolsManager != nullptr) m_pUserTool = g_pUserToolsManager->FindTool(button->m_nCommand);
  // A button counts as user-drawn when it says so, or when its command is neither a user tool nor
  // has a default image: the default choice would then have nothing to show.
  m_bUserButton = button->m_bUseUserImage ||
                  (m_pUserTool == nullptr && !CommandHasDefaultImage());
  m_iSelImage = button->GetImage();
  m_bImage = button->m_bShowImage;
  // Text is forced on in menu mode and for a button with its text under the image, whatever
  // m_bShowText says.
  m_bText = m_bMenuMode || button->m_bTextUnderImage || button->m_bShowText;
}

CKIVButtonAppearanceDlg::~CKIVButtonAppearanceDlg() {
  // The window goes while the dialog is whole, and the grid lets go of the
  // buttons before they are deleted.
  if (created()) Destroy();
  m_wndButtonsList.RemoveButtons();
  m_GridButtons.clear();
}

bool CKIVButtonAppearanceDlg::ImageFixed() const {
  return m_pButton != nullptr && m_pButton->m_bFixedImage;
}

// Index 0 is a valid default image; a negative one means the command has none.
bool CKIVButtonAppearanceDlg::CommandHasDefaultImage() const {
  return m_pButton != nullptr && CKIVToolBar::GetDefaultImage(m_pButton->m_nCommand) >= 0;
}

void CKIVButtonAppearanceDlg::EnableItem(int id, bool enable) {
  if (ui::Window* item = GetDlgItem(id)) item->Enable(enable);
}

void CKIVButtonAppearanceDlg::ShowMessage(int32_t textId) {
  ui::MessageBox(this, AppearanceText(textId), std::string(), ui::mb::kOk);
}

// Serves both directions: UpdateData(false) in OnInitDialog puts the strings into the controls,
// and UpdateData(true) in OnOK reads them back.
void CKIVButtonAppearanceDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kiv_appearance::kText, m_strButtonText);
  ui::ExchangeText(dx, kiv_appearance::kDescription, m_strButtonDescr);
}

// Makes one grid button per user image from m_iStartImage on: with a start of 3 and 5 images, the
// grid offers 3 and 4. The grid is emptied before the buttons are deleted because it holds plain
// pointers to them. Callers set the selection again afterwards.
void CKIVButtonAppearanceDlg::RebuildGrid() {
  m_wndButtonsList.RemoveButtons();
  m_GridButtons.clear();
  if (m_pImages == nullptr) return;
  for (int image = m_iStartImage; image < m_pImages->GetCount(); ++image) {
    // Command 0: the image is the button's own, never a command's.
    auto button = std::make_unique<CKIVToolbarButton>(0u, image);
    // The grid gets the raw pointer while m_GridButtons takes ownership. Moving the unique
    // pointer, or the vector growing, does not move the button itself, so the grid's pointer stays
    // good until the next rebuild.
    m_wndButtonsList.AddButton(button.get());
    m_GridButtons.push_back(std::move(button));
  }
  if (m_wndButtonsList.created()) m_wndButtonsList.Invalidate(nullptr, true);
}

bool CKIVButtonAppearanceDlg::OnInitDialog() {
  namespace ka = kiv_appearance;
  ui::Dialog::OnInitDialog();
  if (m_pButton == nullptr) {
    EndDialog(ui::dlgid::kCancel);
    return false;
  }

  if (m_pImages != nullptr) {
    m_wndButtonsList.SetImages(m_pImages);
    RebuildGrid();
    // Only a user image is one of the grid's; a default image's index
    // means nothing there.
    if (m_bUserButton) m_wndButtonsList.SelectImage(m_iSelImage);
  } else {
    EnableItem(ka::kImages, false);
    EnableItem(ka::kUserImageRadio, false);
    // With no list to choose from and no image on the button, text is the only choice left.
    // UpdateControls does not touch these two radio buttons, so they stay disabled.
    if (m_iSelImage == -1) {
      EnableItem(ka::kImageOnly, false);
      EnableItem(ka::kImageAndText, false);
    }
  }

  if (!m_bUserButton || ImageFixed())
    CheckDlgButton(ka::kDefaultImageRadio, ui::bst::kChecked);
  else
    CheckDlgButton(ka::kUserImageRadio, ui::bst::kChecked);

  if (m_bImage) {
    CheckDlgButton(m_bText ? ka::kImageAndText : ka::kImageOnly, ui::bst::kChecked);
  } else {
    // A button showing neither image nor text also lands here and is treated as text only, so OnOK
    // will ask for a text if it has none.
    CheckDlgButton(ka::kTextOnly, ui::bst::kChecked);
    m_bText = true;
    EnableItem(ka::kImages, false);
  }

  // A shortcut shown after a tab is kept apart and put back on OK.
  const std::string& text = m_pButton->m_strText;
  // "Save\tCtrl+S" gives "Save" to edit and "Ctrl+S" to keep. The split is at the first tab; any
  // later ones stay in the shortcut.
  if (const size_t tab = text.find('\t'); tab != std::string::npos) {
    m_strButtonText = text.substr(0, tab);
    m_strAccel = text.substr(tab + 1);
  } else {
    m_strButtonText = text;
  }

  m_strButtonDescr = AppearanceDescription(parentWindow(), m_pButton->m_nCommand);

  // The choice is locked as it was opened. Since the constructor turned text on for menu mode,
  // that is either image and text or text only.
  if (m_bMenuMode) {
    for (int id : {ka::kImageOnly, ka::kTextOnly, ka::kImageAndText})
      EnableItem(id, false);
  }
  if (m_pButton->m_bTextUnderImage) EnableItem(ka::kImageOnly, false);

  if (ui::Window* place = GetDlgItem(ka::kDefaultImagePlace)) {
    // The placeholder gives only the top left corner; the size is the toolbar's image size. A
    // corner at (200, 12) with 16 x 15 images gives a rectangle ending at (216, 27).
    const gfx::Rect r = place->GetRectInParent();
    const gfx::Size image = CKIVToolBar::GetImageSize();
    m_rectDefImage = {r.left, r.top, r.left + image.cx, r.top + image.cy};
  }

  UpdateControls();
  // The strings must be filled in by now, because this is what copies them into the controls.
  UpdateData(false);
  return true;
}

// Works out every state afresh from the members, not from what the controls show, so handlers must
// set m_bImage, m_bText, m_bUserButton and m_iSelImage before calling it.
void CKIVButtonAppearanceDlg::UpdateControls() {
  namespace ka = kiv_appearance;
  if (!created() || m_pButton == nullptr) return;
  const bool fixed = ImageFixed();
  const bool lists = m_pImages != nullptr;
  const bool writable = lists && !m_pImages->IsReadOnly();
  EnableItem(ka::kText, m_bText && !(m_bMenuMode && m_pUserTool != nullptr));
  // Without a user list the grid has nothing to offer.
  EnableItem(ka::kImages, m_bImage && lists && m_bUserButton && !m_bMenuMode && !fixed);
  EnableItem(ka::kNew, m_bImage && m_bUserButton && !m_bMenuMode && writable && !fixed);
  EnableItem(ka::kEdit, m_bImage && m_iSelImage != -1 && m_bUserButton && writable && !fixed);
  EnableItem(ka::kUserImageRadio, m_bImage && lists && !m_bMenuMode && !fixed);
  // A user tool keeps this choice open in every mode, since its own icon serves as its default
  // image.
  EnableItem(ka::kDefaultImageRadio,
             m_pUserTool != nullptr ||
                 (m_bImage && CommandHasDefaultImage() && !m_bMenuMode && !fixed));
  // PaintDefaultImage depends on m_bImage, so the area is erased and painted again; otherwise a
  // default image would linger after switching to text only.
  Invalidate(&m_rectDefImage, true);
}

bool CKIVButtonAppearanceDlg::OnCommand(int commandId, int code, ui::Window* control) {
  namespace ka = kiv_appearance;
  if (code != ui::bn::kClicked) return ui::Dialog::OnCommand(commandId, code, control);
  switch (commandId) {
    case ka::kImageOnly:
      m_bImage = true;
      m_bText = false;
      UpdateControls();
      return true;
    case ka::kImageAndText:
      m_bImage = true;
      m_bText = true;
      UpdateControls();
      return true;
    case ka::kTextOnly:
      m_bImage = false;
      m_bText = true;
      UpdateControls();
      return true;
    case ka::kUserImageRadio:
      // The index held so far may belong to the default images, where it means something else. It
      // is dropped, so Edit stays disabled and OK refuses until a grid image is picked.
      m_iSelImage = -1;
      m_bUserButton = true;
      CheckDlgButton(ka::kDefaultImageRadio, ui::bst::kUnchecked);
      UpdateControls();
      m_wndButtonsList.SelectImage(-1);
      return true;
    case ka::kDefaultImageRadio:
      // This index is only what the dialog holds meanwhile; for the default choice OnOK works out
      // the image again from the command or the user tool.
      m_iSelImage = m_pButton != nullptr ? m_pButton->GetImage() : -1;
      m_bUserButton = false;
      CheckDlgButton(ka::kUserImageRadio, ui::bst::kUnchecked);
      UpdateControls();
      return true;
    case ka::kImages: {
      CKIVToolbarButton* selected = m_wndButtonsList.m_pSelButton;
      m_iSelImage = selected != nullptr ? selected->GetImage() : -1;
      // Only Edit depends on which image is picked. The grid is enabled just for a shown, unfixed
      // user image, so UpdateControls' other conditions for Edit already hold here.
      EnableItem(ka::kEdit, m_iSelImage != -1 && m_pImages != nullptr && !m_pImages->IsReadOnly());
      return true;
    }
    case ka::kNew:
      OnNewImage();
      return true;
    case ka::kEdit:
      OnEditImage();
      return true;
    default:
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}

// The caller keeps the bitmap and finds the edited pixels in it on true. On false it returns
// without storing anything in the list.
bool CKIVButtonAppearanceDlg::RunImageEditor(gfx::Bitmap* bitmap, int bitsPerPixel) {
  CKIVEditButtonImageDlg editor(bitmap, this, bitsPerPixel);
  return editor.DoModal() == ui::dlgid::kOk;
}

// Draws a blank image in the button face colour, has it edited and appends it to the user list.
// Cancelling the editor leaves the list unchanged.
void CKIVButtonAppearanceDlg::OnNewImage() {
  if (m_pImages == nullptr) return;
  try {
    const gfx::Size size = m_pImages->GetImageSize();
    std::unique_ptr<gfx::Bitmap> bitmap;
    if (size.cx > 0 && size.cy > 0) bitmap = gfx::Bitmap::Create(size.cx, size.cy, 32);
    if (!bitmap) {
      ShowMessage(kiv_appearance::kCannotCreateImageText);
      return;
    }
    {
      gfx::DrawContext dc;
      dc.SelectBitmap(bitmap.get());
      dc.FillRect({0, 0, size.cx, size.cy}, KIVGlobal().brBtnFace);
      dc.SelectBitmap(nullptr);
    }
    // The working bitmap is 32 bits deep, whatever the strip uses; the editor is told the strip's
    // own depth separately.
    if (!RunImageEditor(bitmap.get(), m_pImages->GetStripBitCount())) return;
    const int image = m_pImages->AddImage(*bitmap);
    if (image < 0) {
      ShowMessage(kiv_appearance::kCannotCreateImageText);
      return;
    }
    // The grid must hold a button for the new index before it can be selected.
    RebuildGrid();
    m_wndButtonsList.SelectImage(image);
  } catch (const std::exception&) {
    ShowMessage(kiv_appearance::kInternalErrorText);
  }
}

void CKIVButtonAppearanceDlg::OnEditImage() {
  if (m_pImages == nullptr || m_iSelImage < 0) return;
  try {
    const gfx::Size size = m_pImages->GetImageSize();
    std::unique_ptr<gfx::Bitmap> bitmap;
    if (size.cx > 0 && size.cy > 0) bitmap = gfx::Bitmap::Create(size.cx, size.cy, 32);
    if (!bitmap) return;
    {
      gfx::DrawContext dc;
      dc.SelectBitmap(bitmap.get());
      auto background = gfx::Brush::Solid(kAppearanceEditBackground);
      dc.FillRect({0, 0, size.cx, size.cy}, background.get());
      const int64_t transparent = m_pImages->GetTransparentColor();
      // List pixels of this grey are skipped when drawn but fall on the same grey, while those of
      // the list's usual transparent colour are now drawn like any other. The copy therefore
      // matches the stored image.
      m_pImages->SetTransparentColor(kAppearanceEditBackground);
      KIVDrawState state;
      const bool prepared = m_pImages->PrepareDrawImage(state);
      if (prepared) {
        m_pImages->Draw(dc, 0, 0, m_iSelImage);
        m_pImages->EndDrawImage(state);
      }
      m_pImages->SetTransparentColor(transparent);
      dc.SelectBitmap(nullptr);
      // The return waits until here so that the list has its own transparent colour back and the
      // bitmap is out of the context even when preparing failed.
      if (!prepared) return;
    }
    if (!RunImageEditor(bitmap.get(), m_pImages->GetStripBitCount())) return;
    // The image keeps its index, so the grid needs repainting but no rebuild.
    m_pImages->UpdateImage(m_iSelImage, *bitmap);
    m_wndButtonsList.Invalidate(nullptr, true);
  } catch (const std::exception&) {
    ShowMessage(kiv_appearance::kInternalErrorText);
  }
}

// Both checks come before the first write, so a refused OK leaves the button untouched and the
// dialog open.
void CKIVButtonAppearanceDlg::OnOK() {
  namespace ka = kiv_appearance;
  if (m_pButton == nullptr || !UpdateData(true)) return;
  // The index comes from the grid for a user image, is 0 for a user tool, and otherwise is the
  // command's default. It may stay -1 for a button that shows text only.
  int image = -1;
  if (m_bUserButton)
    image = m_iSelImage;
  else if (m_pUserTool != nullptr)
    image = 0;
  else
    image = CKIVToolBar::GetDefaultImage(m_pButton->m_nCommand);

  if (m_bImage && image == -1) {
    ShowMessage(ka::kSelectImageText);
    GotoDlgCtrl(&m_wndButtonsList);
    return;
  }
  if (m_bText && m_strButtonText.empty()) {
    ShowMessage(ka::kEnterTextText);
    GotoDlgCtrl(GetDlgItem(ka::kText));
    return;
  }

  // A button with its text under the image keeps its own m_bShowText, which the constructor did
  // not rely on for it either.
  if (!m_pButton->m_bTextUnderImage) m_pButton->m_bShowText = m_bText;
  m_pButton->m_bShowImage = m_bImage;
  m_pButton->m_bUseUserImage = m_bUserButton;
  m_pButton->SetImage(image);
  m_pButton->m_strText = m_strButtonText;
  // Joins the shortcut again: "Store" typed over "Save" becomes "Store\tCtrl+S".
  if (!m_strAccel.empty()) m_pButton->m_strText += "\t" + m_strAccel;
  EndDialog(ui::dlgid::kOk);
}

// A user tool's icon or a fixed image is painted even when text only is chosen; the command's
// default image is painted only while m_bImage is set.
void CKIVButtonAppearanceDlg::PaintDefaultImage(gfx::DrawContext& dc) {
  if (m_pButton == nullptr || m_rectDefImage.IsEmpty()) return;
  if (m_pUserTool != nullptr) {
    m_pUserTool->PaintIcon(dc, m_rectDefImage);
    return;
  }
  if (ImageFixed()) {
    // The button draws itself as its image alone.
    const bool showText = m_pButton->m_bShowText;
    // The real button is borrowed for drawing, so both flags are put back at once; otherwise the
    // change would outlast even a cancelled dialog.
    const bool showImage = m_pButton->m_bShowImage;
    m_pButton->m_bShowText = false;
    m_pButton->m_bShowImage = true;
    m_pButton->Draw(dc, m_rectDefImage, nullptr);
    m_pButton->m_bShowText = showText;
    m_pButton->m_bShowImage = showImage;
    return;
  }
  const int image = CKIVToolBar::GetDefaultImage(m_pButton->m_nCommand);
  if (!m_bImage || image < 0) return;
  // Default images come from the toolbars' shared list, not from the user list the grid shows.
  // EndDrawImage is called only after a successful PrepareDrawImage.
  CKIVImageList& images = CKIVToolBar::s_Images;
  KIVDrawState state;
  if (!images.PrepareDrawImage(state)) return;
  images.Draw(dc, m_rectDefImage.left, m_rectDefImage.top, image);
  images.EndDrawImage(state);
}

ui::LRESULT CKIVButtonAppearanceDlg::WindowProc(uint32_t message, ui::WPARAM wParam,
                                                ui::LPARAM lParam) {
  // The default image has no control of its own, so the dialog paints it on its own surface.
  // EndPaint is called even when BeginPaint gave no context.
  if (message == ui::msg::kPaint) {
    ui::PaintInfo info;
    if (gfx::DrawContext* dc = BeginPaint(&info)) PaintDefaultImage(*dc);
    EndPaint(&info);
    return 0;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

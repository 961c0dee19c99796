/*
 * Searches a font shop by family name and shows a sample picture of the selected result. Check
 * fetches the result list through the gateway and ends in Preview, which has the pane fetch the
 * selected font's sample and points shopPage at that font; Visit hands shopPage to the desktop.
 * The pane holds a picture, a notice or neither, and paints from that state alone. Settings are
 * read again for each search and preview, and fetches run synchronously, so the dialog waits for
 * them.
 */
#include "appkit/font_shop_dialog.h"

#include <vector>

#include "appkit/font_shop_gateway.h"
#include "framework/kiv_button.h"
#include "platform/controls.h"
#include "platform/controls_listview.h"
#include "platform/data_exchange.h"
#include "platform/message_box.h"
#include "platform/picture_decode.h"
#include "platform/process_launch.h"
#include "resources/program_resources.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using ShopDlg = CMyFontsDlg;

constexpr const char* kShopPaneClassName = "SxShopSamplePane";
constexpr const char* kShopDefaultCaption = "Font Shop";
constexpr const char* kShopDefaultTooltip = "Open the font shop's page";
constexpr const char* kShopNotConfigured =
    "No font shop is configured: set its server address in the settings.";
// What the pane accepts from a server.
constexpr const char* kShopPictureAccept = "image/png, image/gif, image/jpeg";

void RegisterShopPaneClass() {
  // Registers the class just once, so the pane's constructor and Create can both call this without
  // keeping track.
  if (ui::FindWindowClass(kShopPaneClassName) != nullptr) return;
  ui::WindowClass cls;
  cls.name = kShopPaneClassName;
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  ui::RegisterWindowClass(cls);
}

ui::DialogTemplate FontShopTemplate() {
  ui::DialogTemplate t;
  t.caption = kShopDefaultCaption;
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 306, 265};
  t.items = {
      // Wide enough for the label in the dialog's font on one line.
      dlgitem::Label("Family name to check:", -1, {7, 12, 92, 8}),
      dlgitem::EditBox(ShopDlg::kFamilyField, {102, 10, 149, 12}, ui::es::kAutoHScroll),
      dlgitem::PushButton("Check", ShopDlg::kCheckButton, {255, 9, 44, 14}),
      dlgitem::Control(ui::control_class::kListView, "", ShopDlg::kResultList, {7, 30, 292, 113},
                       ws::kVisible | ws::kTabStop | ws::kBorder | ui::lvs::kReport |
                           ui::lvs::kSingleSel | ui::lvs::kShowSelAlways),
      dlgitem::Control(kShopPaneClassName, "", ShopDlg::kSamplePane, {7, 147, 292, 64},
                       ws::kVisible | ws::kBorder),
      dlgitem::EditBox(ShopDlg::kSampleTextField, {7, 216, 225, 12}, ui::es::kAutoHScroll),
      dlgitem::PushButton("&Preview", ShopDlg::kPreviewButton, {235, 215, 44, 14}),
      dlgitem::PushButton("", ShopDlg::kVisitButton, {282, 215, 17, 14}),
      dlgitem::Label("", -1, {7, 236, 292, 1}, ui::ss::kEtchedHorz),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {194, 244, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {249, 244, 50, 14}),
  };
  return t;
}

void RegisterFontShopDialog() {
  // The registered template is passed by address and must outlive each dialog, hence the static
  // inside a run-once initializer.
  static const bool done = [] {
    static const ui::DialogTemplate shop = FontShopTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CMyFontsDlg::kTemplateId, &shop);
    return true;
  }();
  (void)done;
}

}  // namespace

// ---------------------------------------------------------------------------
// The sample pane.

CWebBrowser2::CWebBrowser2() {
  // The dialog template names this window class. As the pane is a member of the dialog, the class
  // is registered before the dialog's controls can be made.
  RegisterShopPaneClass();
}

CWebBrowser2::~CWebBrowser2() {
  // Destroys the window while this class's WindowProc and members still exist; in the base
  // destructor, virtual calls no longer reach them.
  if (created()) Destroy();
}

bool CWebBrowser2::Create(const ui::Rect& rect, ui::Window* parent, int id) {
  RegisterShopPaneClass();
  return ui::Window::Create(kShopPaneClassName, "", ws::kChild | ws::kVisible | ws::kBorder, 0,
                            rect, parent, id);
}

void CWebBrowser2::Navigate(const std::string& address) {
  // The old content goes before the fetch, so any failure further down leaves the pane blank
  // instead of showing the sample of another font.
  address_ = address;
  picture_.reset();
  notice_.clear();
  if (created()) Invalidate(nullptr, true);
  if (address == "about:blank" || !fontshop::SplitWebAddress(address, nullptr)) return;
  size_t length = 0;
  std::unique_ptr<char[]> body;
  {
    // The scope ends with the request, so the wait cursor does not cover the decoding.
    ui::WaitCursorScope wait;
    body = fontshop::GatewayHttpGet(address, &length, GetParent(), nullptr, kShopPictureAccept);
  }
  // A null body leaves the pane blank. The gateway has already shown a message if the connection
  // failed.
  if (body) ShowPicture(reinterpret_cast<const uint8_t*>(body.get()), length);
}

void CWebBrowser2::ShowNotice(const std::string& text) {
  picture_.reset();
  notice_ = text;
  if (created()) Invalidate(nullptr, true);
}

int CWebBrowser2::ShowPicture(const uint8_t* data, size_t size) {
  picture_.reset();
  notice_.clear();
  const int decoded = gfx::DecodePicture(data, size, &picture_);
  // Paint tests only whether picture_ is set, so a failed decode must leave no bitmap behind.
  if (decoded != gfx::picture_result::kOk) picture_.reset();
  if (created()) Invalidate(nullptr, true);
  return decoded;
}

ui::LRESULT CWebBrowser2::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kPaint) {
    Paint();
    return 0;
  }
  if (message == ui::msg::kEraseBackground) return 1;  // the paint covers every pixel
  return ui::Window::WindowProc(message, wParam, lParam);
}

void CWebBrowser2::Paint() {
  // BeginPaint and EndPaint stay paired even when no device context comes back.
  ui::PaintInfo info;
  BeginPaint(&info);
  if (gfx::DrawContext* dc = info.dc) {
    const ui::Rect client = GetClientRect();
    std::unique_ptr<gfx::Brush> white = gfx::Brush::Solid(gfx::Rgb(255, 255, 255));
    dc->FillRect(client, white.get());
    if (picture_) {
      gfx::DrawContext source;
      source.SelectBitmap(picture_.get());
      // Copies the overlap of picture and pane without scaling: a picture 1000 pixels wide in a
      // pane of 450 shows its left 450 columns.
      dc->BitBlt(0, 0, std::min(picture_->width(), client.Width()),
                 std::min(picture_->height(), client.Height()), source, 0, 0, gfx::rop::kSrcCopy);
      // Lets go of the bitmap before source is destroyed, since picture_ still owns it.
      source.SelectBitmap(nullptr);
    } else if (!notice_.empty()) {
      const gfx::Font font("MS Sans Serif", ui::FontHeightOfPoints(8));
      const gfx::Font* before = dc->SelectFont(&font);
      dc->SetBkMode(gfx::BkMode::kTransparent);
      dc->SetTextColor(gfx::Rgb(0, 0, 0));
      ui::Rect r = client;
      r.left += 6;
      r.right -= 6;
      dc->DrawText(notice_, r,
                   gfx::text::kCenter | gfx::text::kVCenter | gfx::text::kSingleLine |
                       gfx::text::kEndEllipsis);
      // The font is local to this block, so the earlier one is selected again before it is
      // destroyed.
      dc->SelectFont(before);
    }
  }
  EndPaint(&info);
}

// ---------------------------------------------------------------------------
// The dialog.

CMyFontsDlg::CMyFontsDlg(ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), visit_(std::make_unique<CKIVButton>()) {
  RegisterFontShopDialog();
  // Ties the two member objects to their control ids in the template; this has to happen before
  // the window and its controls are created.
  BindControl(kSamplePane, &browser);
  BindControl(kVisitButton, visit_.get());
}

CMyFontsDlg::~CMyFontsDlg() {
  // The pane and the button are objects of ours: the window goes first.
  if (created()) Destroy();
}

ui::ListView* CMyFontsDlg::resultList() const {
  // The cast gives null when the control is absent or of another type, so callers test the result.
  return dynamic_cast<ui::ListView*>(GetDlgItem(kResultList));
}

void CMyFontsDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kSampleTextField, sampleText);
  ui::ExchangeText(dx, kFamilyField, familyName);
}

bool CMyFontsDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  const fontshop::ShopSettings settings = fontshop::ReadShopSettings();
  shopPage = settings.homePage;
  SetText(settings.name.empty() ? kShopDefaultCaption : settings.name);

  visit_->SetImage(kVisitBitmap);
  visit_->SetTooltip(settings.name.empty() ? kShopDefaultTooltip : settings.name.c_str());

  if (ui::ListView* list = resultList()) {
    list->InsertColumn(0, "ID", ui::lvcfmt::kLeft, 50);
    list->InsertColumn(1, "Type", ui::lvcfmt::kLeft, 50);
    list->InsertColumn(2, "Name", ui::lvcfmt::kLeft, 318);
    const uint32_t extended = ui::lvsx::kFullRowSelect | ui::lvsx::kGridLines;
    list->SetExtendedStyle(extended, extended);
  }
  browser.Navigate("about:blank");
  // The search runs once the dialog shows.
  Post(ui::msg::kCommand, ui::MakeWParam(uint16_t(kCheckButton), 0), 0);
  return true;
}

void CMyFontsDlg::Check() {
  // Brings the fields' current text into familyName and sampleText, since the user may have edited
  // them after the last search.
  UpdateData(true);
  ui::ListView* list = resultList();
  if (!list) return;
  // The old rows go before the early returns, so the list does not show results that belong to
  // another name.
  list->DeleteAllItems();
  const fontshop::ShopSettings settings = fontshop::ReadShopSettings();
  if (settings.server.empty()) {
    browser.ShowNotice(kShopNotConfigured);
    return;
  }
  // The size counts bytes: "A" only blanks the pane, while "Ar" is searched for.
  if (familyName.size() < 2) {
    browser.Navigate("about:blank");
    return;
  }
  size_t length = 0;
  std::unique_ptr<char[]> body;
  {
    ui::WaitCursorScope wait;
    body = fontshop::GatewayHttpGet(fontshop::SearchAddress(settings.server, familyName), &length,
                                    this);
  }
  // Null stands for a failed request as well as for an empty body; both leave the list empty.
  if (!body || length == 0) return;
  const std::vector<fontshop::ShopFont> fonts =
      fontshop::ParseSearchAnswer(std::string_view(body.get(), length));
  for (size_t i = 0; i < fonts.size(); ++i) {
    // The texts and data below go to the row the insertion reports, not to i, because a failed
    // insertion makes the two differ.
    const int row = list->InsertItem(int(i), fonts[i].id);
    if (row < 0) continue;
    list->SetItemText(row, 1, fonts[i].kind);
    list->SetItemText(row, 2, fonts[i].name);
    // The id is all digits and short enough for the item's data.
    list->SetItemData(row, ui::LPARAM(std::stoll(fonts[i].id)));
  }
  if (list->GetItemCount() > 0) {
    // Selects the first result so that Preview has a row to work on. Without results nothing is
    // selected and Preview returns at once.
    const uint32_t state = ui::lvis::kSelected | ui::lvis::kFocused;
    list->SetItemState(0, state, state);
  }
  Preview();
}

void CMyFontsDlg::Preview() {
  ui::ListView* list = resultList();
  if (!list) return;
  // Starting from -1 includes row 0 in the search. The list allows a single selection, so there is
  // at most one match.
  const int row = list->GetNextItem(-1, ui::lvni::kSelected);
  if (row < 0) return;
  const std::string id = list->GetItemText(row, 0);
  // The id, read back from the row's first column, goes into two addresses below, so only a valid
  // one passes.
  if (!fontshop::IsFontId(id)) return;
  // The sample is asked for at the pane's present height and a fixed width; Paint cuts off what
  // does not fit.
  const int32_t height = browser.created() ? browser.GetWindowRect().Height() : 0;
  UpdateData(true);
  const fontshop::ShopSettings settings = fontshop::ReadShopSettings();
  if (settings.server.empty()) return;
  browser.Navigate(fontshop::SampleAddress(settings.server, id, sampleText, kSampleWidth, height));
  // Set whether or not the sample arrived, so Visit can open the selected font's page even when
  // the pane is blank.
  shopPage = fontshop::FontPageAddress(settings.server, id);
}

void CMyFontsDlg::Visit() {
  // Only a web page goes to the desktop's opener, never a file or a command.
  if (!fontshop::SplitWebAddress(shopPage, nullptr)) {
    ui::MessageBox(this,
                   shopPage.empty() ? "No font shop page is set."
                                    : "The font shop's page is not an http or https address.",
                   std::string(), ui::mb::kOk | ui::mb::kIconWarning);
    return;
  }
  ui::OpenWithDesktop(shopPage, std::string());
}

bool CMyFontsDlg::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kCheckButton:
      // Reached by a click and by the command OnInitDialog posts, which carries the same button
      // id.
      Check();
      return true;
    case kPreviewButton:
      Preview();
      return true;
    case kVisitButton:
      Visit();
      return true;
    default:
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}

ui::LRESULT CMyFontsDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // For a notification wParam holds the control's id and lParam points to the header, so lParam is
  // tested before it is read. Only a double click in the result list is handled here; the rest
  // goes to the base class.
  if (message == ui::msg::kNotify && wParam == ui::WPARAM(kResultList) && lParam) {
    const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
    if (header->code == ui::nm::kDblClk) {
      Preview();
      return 0;
    }
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

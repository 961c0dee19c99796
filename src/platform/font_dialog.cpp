// The font dialog: the installed families the flags let in, the three lists
// and their fields kept in step, and the sample.
#include "platform/font_dialog.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/graphics_faces.h"
#include "platform/message_box.h"

namespace ui {

namespace {

// Holds the test answerer behind one function-local static, so it exists from its first use
// whatever the order of static initialisation.
struct FontDialogState {
  testing::FontDialogAnswerer answerer;
};

FontDialogState& SharedFontState() {
  static FontDialogState state;
  return state;
}

constexpr const char* kSampleClass = "FontSample";
// The order is a code that StyleIndex builds and ReadControls takes apart: odd positions are
// italic, and positions 2 and 3 are bold. Reordering the names means changing both.
constexpr const char* kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int32_t kMostTenths = 16380;  // 1638 points

// A size typed as points: digits with at most one decimal point (either
// separator), read without the locale; 0 when it is not one.
int32_t ParseTenths(const std::string& text) {
  // Only blanks are skipped around the number; a tab or any other character makes the text fail
  // the end test below.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  int64_t whole = 0;
  int digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    whole = whole * 10 + (text[i] - '0');
    // Stops the digits before they can overflow. The bound is in tenths while whole counts points,
    // so this is not the range check: 1639 passes here and is refused at the end, because 16390 is
    // over 16380.
    if (whole > kMostTenths) return 0;
    ++i;
    ++digits;
  }
  int64_t tenths = whole * 10;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    ++i;
    int place = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (place == 0) tenths += text[i] - '0';
      // Only the second decimal rounds, and the carry may reach the whole points: 9.96 gives 90 +
      // 9 + 1 = 100 tenths. Later decimals are checked as digits but do not count, so 10.249 gives
      // 102.
      if (place == 1 && text[i] >= '5') ++tenths;  // rounded to tenths
      ++place;
      ++i;
      ++digits;
    }
  }
  while (i < text.size() && text[i] == ' ')
    ++i;
  // The digit count refuses an empty text and a lone point, while ".5" passes as 5 tenths.
  // Trailing text such as "12pt" leaves i short of the end. Zero is refused too, since 0 is the
  // failure value.
  if (digits == 0 || i != text.size() || tenths <= 0 || tenths > kMostTenths) return 0;
  return int32_t(tenths);
}

// Whole sizes get no decimal part, so 100 becomes "10", which matches a row of the size list
// exactly, and 105 becomes "10.5". The separator is a point whatever the locale.
std::string FormatTenths(int32_t tenths) {
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10) text += "." + std::to_string(tenths % 10);
  return text;
}

// Bold adds 2 and italic adds 1, so weight 700 with italic gives 3, "Bold Italic". The threshold
// of 600 must stay the same as in ReadControls and IsBold.
int StyleIndex(int32_t weight, bool italic) {
  return (weight >= 600 ? 2 : 0) + (italic ? 1 : 0);
}

}  // namespace

void ResetFontDialogState() {
  SharedFontState() = FontDialogState{};
}

namespace testing {
void SetFontDialogAnswerer(FontDialogAnswerer answerer) {
  SharedFontState().answerer = std::move(answerer);
}
}  // namespace testing

namespace {
// The screen's vertical resolution, kept to a sane range so that a value a
// test gives cannot make the sizes meaningless.
int32_t FontDialogPixelsPerInch() {
  // The lower bound of 1 also keeps FontTenthsOfHeight from dividing by zero.
  return std::clamp(gfx::ScreenCaps().pixelsPerInchY, 1, 4800);
}
}  // namespace

int32_t FontHeightOfTenths(int32_t tenths) {
  // A tenth of a point is 1/720 inch, hence the divisor: 120 tenths at 96 pixels per inch give 120
  // * 96 / 720 = 16, returned as -16.
  return -MultiplyDivide(std::clamp(tenths, 0, kMostTenths), FontDialogPixelsPerInch(), 720);
}

int32_t FontTenthsOfHeight(int32_t height) {
  // Negated in 64 bits: the most negative height has no 32-bit opposite.
  const int64_t pixels = height < 0 ? -int64_t(height) : int64_t(height);
  // The sign is dropped, so cell and character heights are treated alike. The cap of 2048 makes
  // the narrowing to 32 bits lossless. Multiplying by 10 after the division is what gives whole
  // points: -16 at 96 pixels per inch gives 12 points, so 120.
  return MultiplyDivide(int32_t(std::min<int64_t>(pixels, 2048)), 72, FontDialogPixelsPerInch()) *
         10;
}

// ---------------------------------------------------------------------------
// The sample.

class FontDialog::Sample : public Window {
 public:
  // The owner is borrowed. The dialog owns the sample through sample_, so the pointer stays valid
  // for the sample's life.
  explicit Sample(const FontDialog* owner) : owner_(owner) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      PaintInfo info;
      if (gfx::DrawContext* dc = BeginPaint(&info)) {
        const Rect c = GetClientRect();
        dc->FillRect(c, GetSysColorBrush(color::kWindow));
        dc->FrameRect(c, GetSysColorBrush(color::kButtonShadow));
        // The description is read at each paint and not stored, so the dialog only has to change
        // font_ and invalidate this window.
        const FontDescription& d = owner_->GetDescription();
        const gfx::Font font(d.face, d.height, d.weight, d.italic);
        const gfx::Font* old = dc->SelectFont(&font);
        dc->SetBkMode(gfx::BkMode::kTransparent);
        dc->SetTextColor(GetSysColor(color::kWindowText));
        dc->DrawText("AaBbYyZz", c,
                     gfx::text::kCenter | gfx::text::kVCenter | gfx::text::kSingleLine);
        // The context holds a pointer to the local font, so the previous font must be selected
        // again before this block ends and destroys it.
        dc->SelectFont(old);
        EndPaint(&info);
      }
      return 0;
    }
    // Painting fills the whole client area, so the erase is reported as done, which avoids a flash
    // of background before each redraw.
    if (message == msg::kEraseBackground) return 1;
    if (message == msg::kGetDlgCode) return dlgc::kStatic;
    return DefaultProc(message, wParam, lParam);
  }

 private:
  const FontDialog* owner_;
};

// ---------------------------------------------------------------------------
// The dialog.

FontDialog::FontDialog(const FontDescription* initial, uint32_t flags, Window* parent)
    : flags_(flags) {
  // A description without the flag is ignored, as is the flag without a description.
  if (initial && (flags & cf::kInitFromDescription)) {
    initial_ = *initial;
    initialTenths_ = initial->height == 0 ? 100 : FontTenthsOfHeight(initial->height);
  } else {
    initial_.face = gfx::kDefaultFamily;
    initialTenths_ = 100;
  }
  // Only a height of 0 is replaced, by that of 10 points; any other given height is kept with its
  // sign. ReadControls later relies on initial_ and initialTenths_ describing the same size.
  if (initial_.height == 0) initial_.height = FontHeightOfTenths(initialTenths_);
  font_ = initial_;
  sizeTenths_ = initialTenths_;
  SetParentWindow(parent);
}

FontDialog::~FontDialog() {
  // Done here because the members, sample_ among them, still exist in this body; by the time the
  // base destructor runs they are gone.
  if (created()) Destroy();
}

intptr_t FontDialog::DoModal() {
  // The answerer replaces the whole dialog, so no window is made. Its choice is taken as given,
  // without the checks of ReadControls, and a size of 0 is worked out from the height.
  if (SharedFontState().answerer) {
    const std::optional<testing::FontChoice> answer = SharedFontState().answerer(initial_, flags_);
    if (!answer) {
      font_ = initial_;
      sizeTenths_ = initialTenths_;
      return dlgid::kCancel;
    }
    font_ = answer->font;
    sizeTenths_ = answer->sizeTenths > 0 ? answer->sizeTenths : FontTenthsOfHeight(font_.height);
    return dlgid::kOk;
  }
  if (!FindWindowClass(kSampleClass)) {
    WindowClass cls;
    cls.name = kSampleClass;
    RegisterWindowClass(cls);
  }
  DialogTemplate t;
  t.caption = "Font";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame;
  t.units = {0, 0, 300, 118};
  const uint32_t list = ws::kVisible | ws::kTabStop | ws::kBorder | ws::kVScroll | lbs::kNotify |
                        lbs::kNoIntegralHeight;
  t.items = {
      dlgitem::Label("&Font:", -1, {7, 7, 98, 8}),
      dlgitem::EditBox(fontdlg::kFaceEdit, {7, 17, 98, 12}),
      dlgitem::Control(control_class::kListBox, "", fontdlg::kFaceList, {7, 30, 98, 80}, list),
      dlgitem::Label("Font st&yle:", -1, {112, 7, 70, 8}),
      dlgitem::Control(control_class::kListBox, "", fontdlg::kStyleList, {112, 17, 70, 46}, list),
      dlgitem::Label("&Size:", -1, {188, 7, 40, 8}),
      dlgitem::EditBox(fontdlg::kSizeEdit, {188, 17, 44, 12}),
      dlgitem::Control(control_class::kListBox, "", fontdlg::kSizeList, {188, 30, 44, 33}, list),
      dlgitem::DefPushButton("OK", dlgid::kOk, {242, 17, 50, 14}),
      dlgitem::PushButton("Cancel", dlgid::kCancel, {242, 35, 50, 14}),
      dlgitem::GroupBox("Sample", -1, {112, 68, 180, 42}),
      dlgitem::Control(kSampleClass, "", fontdlg::kSample, {118, 78, 168, 28}, ws::kVisible),
  };
  SetTemplate(t);
  // Each run gets a new sample, bound to the id its template item carries before the base class
  // runs the dialog.
  sample_ = std::make_unique<Sample>(this);
  BindControl(fontdlg::kSample, sample_.get());
  // A second run starts from the initial description again, not from the last choice. The sample
  // needs this too, since it draws font_.
  font_ = initial_;
  sizeTenths_ = initialTenths_;
  const intptr_t code = Dialog::DoModal();
  // ReadControls writes font_ while the user is still choosing, so any ending other than OK has to
  // put the initial values back.
  if (code != dlgid::kOk) {
    font_ = initial_;
    sizeTenths_ = initialTenths_;
  }
  return code;
}

bool FontDialog::OnInitDialog() {
  // Keeps OnCommand from acting on edit and list changes while the controls are only partly
  // filled; cleared once they all agree.
  updating_ = true;
  auto* faces = dynamic_cast<ListBox*>(GetDlgItem(fontdlg::kFaceList));
  auto* styles = dynamic_cast<ListBox*>(GetDlgItem(fontdlg::kStyleList));
  auto* sizes = dynamic_cast<ListBox*>(GetDlgItem(fontdlg::kSizeList));
  if (faces) {
    std::vector<std::string> names;
    bool initialInstalled = false;
    for (FontFamilyInfo& family : InstalledFontFamilyInfo()) {
      if (family.name == initial_.face) initialInstalled = true;
      // The name is moved out only after both tests have used it. The families arrive sorted, so
      // the list needs sorting again only when the caller's face is added.
      if (FontDialogOffers(family, flags_)) names.push_back(std::move(family.name));
    }
    // A face the caller names that is not installed under that name (one the
    // drawing layer maps to an installed family) stays choosable; an
    // installed one the flags leave out does not come back this way.
    if (!initial_.face.empty() && !initialInstalled &&
        std::find(names.begin(), names.end(), initial_.face) == names.end()) {
      names.push_back(initial_.face);
      std::sort(names.begin(), names.end());
    }
    for (const std::string& name : names)
      faces->AddString(name);
    if (!(flags_ & cf::kNoFaceSel)) {
      // A face the flags leave out has no row to select, yet the field still shows its name;
      // ReadControls then refuses it until a listed face is chosen.
      faces->SetCurSel(faces->FindStringExact(-1, initial_.face));
      SetDlgItemText(fontdlg::kFaceEdit, initial_.face);
    }
  }
  if (styles) {
    for (const char* s : kStyles)
      styles->AddString(s);
    styles->SetCurSel(StyleIndex(initial_.weight, initial_.italic));
    if (flags_ & cf::kNoStyleSel) styles->Enable(false);
  }
  if (sizes) {
    for (int s : kSizes)
      sizes->AddString(std::to_string(s));
    // A size such as 10.5 has no row, so nothing is selected and the edit field alone carries it.
    sizes->SetCurSel(sizes->FindStringExact(-1, FormatTenths(initialTenths_)));
  }
  SetDlgItemText(fontdlg::kSizeEdit, FormatTenths(initialTenths_));
  if (flags_ & cf::kNoSizeSel) {
    if (Window* w = GetDlgItem(fontdlg::kSizeEdit)) w->Enable(false);
    if (sizes) sizes->Enable(false);
  }
  updating_ = false;
  return true;
}

// Writes font_ and sizeTenths_ only after every check has passed, so a failure leaves the last
// valid choice, and with it the sample, as it was.
bool FontDialog::ReadControls(std::string* problem) {
  const std::string face = GetDlgItemText(fontdlg::kFaceEdit);
  auto* faces = dynamic_cast<ListBox*>(GetDlgItem(fontdlg::kFaceList));
  if (face.empty() || !faces || faces->FindStringExact(-1, face) < 0) {
    *problem = "There is no font with that name.\nChoose a font from the list of fonts.";
    return false;
  }
  int32_t tenths = initialTenths_;
  if (!(flags_ & cf::kNoSizeSel)) {
    tenths = ParseTenths(GetDlgItemText(fontdlg::kSizeEdit));
    if (tenths == 0) {
      *problem = "Size must be a number between 1 and 1638.";
      return false;
    }
  }
  // Built from initial_ and not from font_, so whatever the controls do not cover keeps the
  // caller's value, and going back to an earlier style brings back the caller's own weight.
  FontDescription d = initial_;
  d.face = face;
  if (!(flags_ & cf::kNoStyleSel)) {
    auto* styles = dynamic_cast<ListBox*>(GetDlgItem(fontdlg::kStyleList));
    const int style = styles ? styles->GetCurSel() : -1;
    if (style >= 0) {
      // With an initial weight of 800, Bold keeps 800 and Regular gives 400; with 300, Regular
      // keeps 300 and Bold gives 700.
      const bool bold = style >= 2;
      // The caller's own weight stays while its boldness is kept.
      if (bold != (initial_.weight >= 600)) d.weight = bold ? 700 : 400;
      d.italic = (style & 1) != 0;
    }
  }
  // An unchanged size keeps the caller's exact height. Converting there and back could alter it: a
  // cell height of 16 at 96 pixels per inch reads as 120 tenths, which would return as -16.
  if (tenths != initialTenths_ || initial_.height == 0) d.height = FontHeightOfTenths(tenths);
  font_ = d;
  sizeTenths_ = tenths;
  return true;
}

void FontDialog::OnOK() {
  std::string problem;
  // The controls are read again here because earlier reads ignored their errors; on failure the
  // dialog stays open with the entries untouched.
  if (!ReadControls(&problem)) {
    MessageBox(this, problem, "Font", mb::kOk | mb::kIconWarning);
    return;
  }
  EndDialog(dlgid::kOk);
}

bool FontDialog::OnCommand(int commandId, int code, Window* control) {
  // The reason for a failure is dropped, since a half-typed name or size is normal here; only OnOK
  // reports it.
  auto refresh = [this] {
    std::string ignored;
    ReadControls(&ignored);
    if (sample_ && sample_->created()) sample_->Invalidate();
  };
  switch (commandId) {
    case fontdlg::kFaceList:
    case fontdlg::kSizeList:
      if (code == lbn::kSelChange && !updating_) {
        auto* list = dynamic_cast<ListBox*>(control);
        const int at = list ? list->GetCurSel() : -1;
        if (at >= 0) {
          // Writing the field can raise its own change notice, which would search the list and
          // refresh a second time; the flag stops that round trip.
          updating_ = true;
          SetDlgItemText(commandId == fontdlg::kFaceList ? fontdlg::kFaceEdit : fontdlg::kSizeEdit,
                         list->GetItemText(at));
          updating_ = false;
          refresh();
        }
      }
      return true;
    case fontdlg::kStyleList:
      // The style list has no edit field to keep in step, so it needs no updating_ guard.
      if (code == lbn::kSelChange) refresh();
      return true;
    case fontdlg::kFaceEdit:
    case fontdlg::kSizeEdit:
      if (code == en::kChange && !updating_) {
        const int listId =
            commandId == fontdlg::kFaceEdit ? fontdlg::kFaceList : fontdlg::kSizeList;
        if (auto* list = dynamic_cast<ListBox*>(GetDlgItem(listId))) {
          updating_ = true;
          // Text that matches no row clears the selection. For a size that is fine, since 13 is
          // valid without a row; for a face it means ReadControls will fail and the sample keeps
          // its last font.
          list->SetCurSel(list->FindStringExact(-1, GetDlgItemText(commandId)));
          updating_ = false;
        }
        refresh();
      }
      return true;
    default:
      return false;
  }
}

}  // namespace ui

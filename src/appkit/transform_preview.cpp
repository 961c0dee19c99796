/*
 * Runs one glyph through the transformation program, keeps a copy after each action and shows four
 * of these copies side by side. Recompute builds the copies and their labels from
 * g_TransformProgram; ShowSteps hands the ones from first_ onward to the samples. Scrolling moves
 * first_ and calls ShowSteps alone, while a new glyph, a new master or the update button goes
 * through Recompute. Recompute does nothing while the panel is hidden, so the window has to be
 * shown before a rebuild is asked for. The samples are given pointers to steps_ and blend_, which
 * therefore have to outlast their use there.
 */
#include "appkit/transform_preview.h"

#include <algorithm>

#include "geometry/transform_program.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using P = CTransformPreview;

constexpr const char* kPreviewOriginalLabel = "Original";

// Four places of 74 by 70 units side by side, labels under them and the
// scroll bar along the bottom; the glyph choice and the buttons on top.
constexpr int32_t kPreviewPlaceLeft = 4;
// Width 74 plus a gap of 2. The fourth place starts at 4 + 3 * 76 = 232 and ends at 306, inside
// the dialog's width of 310.
constexpr int32_t kPreviewPlaceStride = 76;
constexpr int32_t kPreviewPlaceTop = 26;
constexpr int32_t kPreviewPlaceWidth = 74;
constexpr int32_t kPreviewPlaceHeight = 70;

ui::DialogTemplate TransformPreviewTemplate() {
  ui::DialogTemplate t;
  t.caption = "Transformation Preview";
  // Not visible: the program dialog shows it on demand.
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.exStyle = ui::wsx::kToolWindow;
  t.units = {0, 0, 310, 118};
  t.items = {
      dlgitem::Label("Glyph to preview:", -1, {4, 6, 70, 8}),
      dlgitem::ComboBox(P::kGlyphCombo, {76, 4, 120, 120}, ui::cbs::kDropDownList | ws::kVScroll),
      dlgitem::DefPushButton("&Update", P::kUpdateButton, {208, 4, 48, 14}),
      dlgitem::PushButton("Close", ui::dlgid::kCancel, {258, 4, 48, 14}),
      dlgitem::Label("", -1, {0, 22, 310, 1}, ui::ss::kEtchedHorz),
  };
  for (int i = 0; i < P::kSamples; ++i) {
    const int32_t x = kPreviewPlaceLeft + i * kPreviewPlaceStride;
    // Hidden: only their rectangles are used.
    t.items.push_back(
        dlgitem::Control(ui::control_class::kStatic, "", P::kFirstPlace + i,
                         {x, kPreviewPlaceTop, kPreviewPlaceWidth, kPreviewPlaceHeight}, 0));
    t.items.push_back(
        dlgitem::Label("", P::kFirstLabel + i,
                       {x, kPreviewPlaceTop + kPreviewPlaceHeight + 1, kPreviewPlaceWidth, 8},
                       ui::ss::kCenter | ui::ss::kNoPrefix));
  }
  t.items.push_back(dlgitem::Control(ui::control_class::kScrollBar, "", P::kScrollBar,
                                     {4, 106, 302, 10}, ws::kVisible | ui::sbs::kHorz));
  return t;
}

// The template is static because its address is registered, and the static flag makes the
// registration happen once however many panels are constructed.
void RegisterTransformPreviewTemplate() {
  static const bool done = [] {
    static const ui::DialogTemplate preview = TransformPreviewTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CTransformPreview::kTemplateId, &preview);
    return true;
  }();
  (void)done;
}

}  // namespace

CTransformPreview::CTransformPreview(TRANSFORM_PREVIEW_OWNER* owner) : owner_(owner) {
  RegisterTransformPreviewTemplate();
  SetTemplateId(kTemplateId);
  blend_.SetMaster(0);
}

// Members are destroyed in reverse order, so steps_ and blend_ would go before samples_ while the
// sample windows still existed.
CTransformPreview::~CTransformPreview() {
  // The samples show the steps: the windows go before either.
  if (created()) Destroy();
}

bool CTransformPreview::CreatePanel(ui::Window* parent) {
  return Create(parent);
}

bool CTransformPreview::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  for (int i = 0; i < kSamples; ++i) {
    CSampleWnd& s = samples_[size_t(i)];
    if (ui::Window* place = GetDlgItem(kFirstPlace + i))
      s.Create(0, ScreenToClient(place->GetWindowRect()), this, kFirstSampleId + i);
    s.sunkenFrame = 1;
  }

  auto* combo = dynamic_cast<ui::ComboBox*>(GetDlgItem(kGlyphCombo));
  if (combo) combo->ResetContent();
  glyph_ = -1;
  if (font) {
    blend_ = WEIGHTVECTOR(FontMasters(*font));
    blend_.SetMaster(0);
    // The glyph at the default code is preselected. If the font has none there, glyph_ stays -1
    // and the combo box has no selection.
    const int32_t wanted = font->GlyphIndexAtCode(g_Options->DefaultGlyph);
    for (int32_t g = 0; g < font->GlyphCount(); ++g) {
      const GLYPH* glyph = font->GetGlyph(g);
      if (!glyph || !combo) continue;
      // Each item keeps its glyph, so that two glyphs of one name stay apart.
      const int item = combo->AddString(glyph->Name() ? glyph->Name() : "");
      if (item < 0) continue;
      // Rows can differ from glyph indices because null glyphs are skipped: if glyph 1 is null,
      // glyph 2 lands in row 1.
      combo->SetItemData(item, uintptr_t(g));
      if (g == wanted) combo->SetCurSel(item);
    }
    if (font->GetGlyph(wanted)) glyph_ = wanted;
    Recompute();
  }
  for (CSampleWnd& s : samples_)
    s.SetFont(font);
  return true;
}

void CTransformPreview::Recompute() {
  if (!font || !created() || !IsVisible()) return;
  // Runs before the program is read, so that values still being edited in the open step panel take
  // part in this preview.
  if (owner_) owner_->ReadBackOptions(false);

  // The samples let go of the old steps before they go.
  for (CSampleWnd& s : samples_) {
    s.SetWeightVector(&blend_);
    s.SetFont(font);
    s.SetGlyph(nullptr);
  }
  steps_.clear();
  labels_.clear();

  const int32_t actions = int32_t(g_TransformProgram.size());
  // There is one step more than there are actions, and four fit. With 5 actions the steps are 0 to
  // 5 and the last first step is 2, showing 2 to 5; with 3 or fewer it is 0.
  lastFirst_ = std::max(actions - kPageSteps, 0);
  // Keeps the scroll position across a rebuild, pulling it back only when the program has become
  // too short for it.
  first_ = std::min(first_, lastFirst_);
  SendDlgItemMessage(kScrollBar, ui::sbm::kSetRangeRedraw, 0, ui::LPARAM(lastFirst_));
  SetScrollPosition();

  if (const GLYPH* original = font->GetGlyph(glyph_)) {
    steps_.push_back(std::make_unique<GLYPH>(*original));
    labels_.push_back(kPreviewOriginalLabel);
    // Every action works on master 0 of a copy of the step before; the blend
    // picks the master the samples draw.
    for (const std::unique_ptr<ACTION_BASE>& action : g_TransformProgram) {
      auto next = std::make_unique<GLYPH>(*steps_.back());
      // A null action still yields an unchanged copy with an empty label, so step k keeps matching
      // the first k actions.
      if (action) action->Apply(next.get(), font, 0);
      labels_.push_back(action ? action->shortName : std::string());
      steps_.push_back(std::move(next));
    }
  }
  ShowSteps();
  for (CSampleWnd& s : samples_)
    if (s.created()) s.InvalidateSample();
}

void CTransformPreview::ShowSteps() {
  if (!created()) return;
  for (int i = 0; i < kSamples; ++i) {
    CSampleWnd& s = samples_[size_t(i)];
    const size_t k = size_t(first_ + i);
    // One action gives steps 0 and 1, so the third and fourth samples are cleared. The labels have
    // the same length as the steps, so this test covers both.
    if (k < steps_.size()) {
      s.SetGlyph(steps_[k].get());
      if (s.created()) s.Refresh();
      SetDlgItemText(kFirstLabel + i, labels_[k]);
    } else {
      s.SetGlyph(nullptr);
      if (s.created()) s.InvalidateSample();
      SetDlgItemText(kFirstLabel + i, "");
    }
  }
}

// The chosen master is kept even when the panel is hidden and Recompute returns early;
// OnInitDialog sets it back to 0.
void CTransformPreview::SetMaster(int32_t master) {
  if (!font) return;
  const int32_t masters = FontMasters(*font);
  // A master the font lacks would weigh nothing and draw nothing.
  if (master < 0 || master >= masters) return;
  blend_ = WEIGHTVECTOR(masters);
  blend_.SetMaster(master);
  Recompute();
}

void CTransformPreview::SetScrollPosition() {
  SendDlgItemMessage(kScrollBar, ui::sbm::kSetPos, ui::WPARAM(first_), 1);
}

// Only computes the new position; WindowProc stores it. A page is 3 steps for 4 samples, so one
// picture stays in view: from 0 to 3, step 3 moves from the last place to the first.
int32_t CTransformPreview::ScrolledTo(uint16_t code, int32_t thumb) const {
  switch (code) {
    case ui::sb::kLineUp:
      return std::max(first_ - 1, 0);
    case ui::sb::kLineDown:
      return std::min(first_ + 1, lastFirst_);
    case ui::sb::kPageUp:
      return std::max(first_ - kPageSteps, 0);
    case ui::sb::kPageDown:
      return std::min(first_ + kPageSteps, lastFirst_);
    case ui::sb::kTop:
      return 0;
    case ui::sb::kBottom:
      return lastFirst_;
    case ui::sb::kThumbPosition:
    case ui::sb::kThumbTrack:
      return std::clamp(thumb, 0, lastFirst_);
    default:
      return first_;
  }
}

void CTransformPreview::ChooseGlyphFromCombo() {
  if (!font) {
    glyph_ = -1;
    return;
  }
  auto* combo = dynamic_cast<ui::ComboBox*>(GetDlgItem(kGlyphCombo));
  const int item = combo ? combo->GetCurSel() : -1;
  if (item < 0) return;
  const auto chosen = int32_t(combo->GetItemData(item));
  // An index the font no longer has a glyph for leaves the current preview as it was.
  if (!font->GetGlyph(chosen)) return;
  glyph_ = chosen;
  Recompute();
}

void CTransformPreview::OnCancel() {
  // Closing only hides: the program dialog shows the panel again.
  Show(ui::sw::kHide);
  if (owner_) owner_->UpdateButtons();
}

bool CTransformPreview::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kGlyphCombo) {
    if (code == ui::cbn::kSelChange) ChooseGlyphFromCombo();
    return true;
  }
  if (commandId == kUpdateButton) {
    if (code == ui::bn::kClicked) Recompute();
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

ui::LRESULT CTransformPreview::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kHScroll && lParam != 0 &&
      reinterpret_cast<ui::Window*>(lParam) == GetDlgItem(kScrollBar)) {
    const auto code = uint16_t(wParam & 0xFFFF);
    const auto thumb = int32_t(uint16_t((wParam >> 16) & 0xFFFF));
    const int32_t to = ScrolledTo(code, thumb);
    // Codes that move nothing, such as a line up at step 0, cause no redraw. A real move shows the
    // stored steps without running the program again.
    if (to != first_) {
      first_ = to;
      SetScrollPosition();
      ShowSteps();
    }
    return 0;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

// The drop-down toolbar button, the frame its palette drops in and the
// palette bar inside that frame.
#include "framework/kiv_drop_down_button.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu_bar.h"
#include "platform/command.h"
#include "platform/menu.h"
#include "platform/window.h"

// File-local helpers under a name of their own (unity batches share an
// anonymous namespace).
namespace {
namespace dropdown {

// What the drop-down mark and its room take, at the ordinary and the large
// image size: the room kept at the right of the image, the width the
// button measures more, the mark's corner inset from the bottom-right and
// the length of its legs.
constexpr int32_t kMarkRoom = 4;
constexpr int32_t kMarkRoomLarge = 8;
constexpr int32_t kExtraWidth = 4;
constexpr int32_t kExtraWidthLarge = 9;
constexpr int32_t kMarkInset = 3;
constexpr int32_t kMarkInsetLarge = 6;
constexpr int32_t kMarkLeg = 5;
constexpr int32_t kMarkLegLarge = 9;
// Where a frame given no position opens inside its window.
constexpr int32_t kDefaultOffset = 5;

// Zero and all ones both stand for "no command". A palette button with either number is not
// intercepted as a pick, and a drop-down button with either gets the highlighted border where it
// would otherwise get the pressed one.
bool IsRealCommand(uint32_t command) {
  return command != 0 && command != uint32_t(-1);
}

// Whether the bar is a toolbar whose window lives. The list is looked at
// first, so that a bar deleted since is never touched.
bool IsLiveToolbar(const CKIVToolBar* bar) {
  if (bar == nullptr) return false;
  const std::vector<CKIVToolBar*>& all = CKIVToolBar::GetAllToolbars();
  return std::find(all.begin(), all.end(), bar) != all.end() && ui::IsWindow(bar);
}

// The image lists a palette draws from: its own when locked, else the
// shared ones.
CKIVImageList* StandardImagesOf(CKIVToolBar* palette) {
  return palette->m_bLocked ? &palette->m_ImagesLocked : &CKIVToolBar::s_Images;
}
CKIVImageList* ColdImagesOf(CKIVToolBar* palette) {
  return palette->m_bLocked ? &palette->m_ColdImagesLocked : &CKIVToolBar::s_ColdImages;
}
CKIVImageList* MenuImagesOf(CKIVToolBar* palette) {
  return palette->m_bLocked ? &palette->m_MenuImagesLocked : &CKIVToolBar::s_MenuImages;
}

// The window a bar belongs to: the site it docks in, else its parent.
ui::Window* OwnerWindowOf(CKIVToolBar* bar) {
  // The dock site need not be a window: the cast then gives null, the test fails and the parent is
  // used.
  if (auto* site = dynamic_cast<ui::Window*>(bar->GetDockSite()); ui::IsWindow(site)) return site;
  return bar->GetParent();
}

// The first live palette bar of the resource id; a stored id names no other
// kind of bar, and 0 names none.
CKIVToolBar* FindStoredPalette(uint32_t resourceId) {
  if (resourceId == 0) return nullptr;
  for (CKIVToolBar* bar : CKIVToolBar::GetAllToolbars()) {
    if (!ui::IsWindow(bar)) continue;
    auto* palette = dynamic_cast<CKIVDropDownToolBar*>(bar);
    if (palette != nullptr && palette->m_nResourceId == resourceId) return palette;
  }
  return nullptr;
}

// Lends the button the palette's image for a measure or a drawing, shown,
// and gives its own back after.
class PaletteImageLoan {
 public:
  // The initializers save the four fields before the body overwrites them, so the order matters.
  // The user image number is saved although it is not changed here, so whatever the base class
  // does to it during the loan is undone too.
  PaletteImageLoan(CKIVToolbarButton& button, int image)
      : button_(button),
        image_(button.m_iImage),
        userImage_(button.m_iUserImage),
        useUser_(button.m_bUseUserImage),
        show_(button.m_bShowImage) {
    button_.m_bUseUserImage = false;
    button_.m_iImage = image;
    button_.m_bShowImage = true;
  }
  ~PaletteImageLoan() {
    button_.m_iImage = image_;
    button_.m_iUserImage = userImage_;
    button_.m_bUseUserImage = useUser_;
    button_.m_bShowImage = show_;
  }
  PaletteImageLoan(const PaletteImageLoan&) = delete;
  PaletteImageLoan& operator=(const PaletteImageLoan&) = delete;

 private:
  // The loan holds a reference, so it must end before the button does; the callers keep it in a
  // block of its own around one base class call.
  CKIVToolbarButton& button_;
  int image_;
  int userImage_;
  bool useUser_;
  bool show_;
};

// Registered with the program, so that a saved bar can make its drop-down
// buttons before any was made by code.
[[maybe_unused]] const ui::RuntimeClass* const kDropDownButtonClass = CKIVDropDownToolbarButton::Class();
[[maybe_unused]] const ui::RuntimeClass* const kDropDownBarClass = CKIVDropDownToolBar::Class();
[[maybe_unused]] const ui::RuntimeClass* const kDropDownFrameClass = CKIVDropDownFrame::Class();

}  // namespace dropdown
}  // namespace

// ===========================================================================
// The palette bar.

CKIVDropDownToolBar::CKIVDropDownToolBar() {
  // A locked bar draws from its own image lists, as the image helpers above show; the frame fills
  // these lists from the source palette when it opens.
  m_bLocked = true;
}

CKIVDropDownToolBar::~CKIVDropDownToolBar() = default;

const ui::RuntimeClass* CKIVDropDownToolBar::Class() {
  // The static is set on the first call, so the class is registered once however often this runs,
  // and the base's Class() in the arguments is evaluated before the registration.
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVDropDownToolBar", CKIVToolBar::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVDropDownToolBar); });
  return cls;
}

const ui::RuntimeClass* CKIVDropDownToolBar::GetRuntimeClass() const {
  return Class();
}

// The caller's flag is left unnamed and dropped: true goes on in its place, so a palette loads its
// strips as a locked bar whatever was asked.
bool CKIVDropDownToolBar::LoadImageStrips(uint32_t resource, uint32_t cold, uint32_t menu, bool,
                                          uint32_t disabled, uint32_t disabledMenu) {
  return CKIVToolBar::LoadImageStrips(resource, cold, menu, true, disabled, disabledMenu);
}

bool CKIVDropDownToolBar::LoadFromResource(uint32_t resource, uint32_t cold, uint32_t menu, bool,
                                           uint32_t disabled, uint32_t disabledMenu, uint32_t hot) {
  return CKIVToolBar::LoadFromResource(resource, cold, menu, true, disabled, disabledMenu, hot);
}

// The receiver of the palette's commands is asked for their state too, so a button is enabled by
// the same window that will later run it. The given target serves when the receiver is no command
// target.
void CKIVDropDownToolBar::OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) {
  auto* receiver = dynamic_cast<ui::CommandTarget*>(GetCommandReceiver());
  CKIVToolBar::OnUpdateCmdUI(receiver != nullptr ? receiver : target, disableIfNoHandler);
}

// The choice runs from the palette's own live owner to the owner of the drop-down frame, and then
// to what any toolbar uses. The result can change while the bar lives, so it is worked out on each
// call.
ui::Window* CKIVDropDownToolBar::GetCommandReceiver() const {
  ui::Window* owner = ui::IsWindow(m_pOwnerWnd) ? m_pOwnerWnd : nullptr;
  // Inside a frame without a palette owner, the frame's own owner hears.
  if (owner == nullptr) {
    if (auto* frame = dynamic_cast<CKIVDropDownFrame*>(GetParent())) owner = frame->GetOwner();
  }
  if (owner == nullptr) return CKIVToolBar::GetCommandReceiver();
  // With routing through the frame, an owner that is not itself a site for bars is replaced by its
  // top-level window; a site is kept as it is.
  if (m_bRouteViaFrame && dynamic_cast<ui::ControlBarSite*>(owner) == nullptr)
    return owner->GetTopLevel();
  return owner;
}

bool CKIVDropDownToolBar::InterceptCommand(CKIVToolbarButton* button) {
  // Outside a drop-down frame the bar runs commands as any toolbar does.
  auto* frame = dynamic_cast<CKIVDropDownFrame*>(GetParent());
  if (frame == nullptr) return false;
  // Returning false leaves the press to the toolbar's own handling, and the palette stays open.
  if (button == nullptr || button->IsDisabled() || !dropdown::IsRealCommand(button->m_nCommand))
    return false;
  const uint32_t command = button->m_nCommand;
  // The picked command becomes the button's default, so its face shows the picked image from now
  // on. This has to come before the frame is destroyed, since the link to the button is read from
  // the frame.
  if (frame->m_pParentBtn != nullptr) frame->m_pParentBtn->SetDefaultCommand(command);
  // The command is posted, not sent, so it runs after the palette is gone. The receiver must be
  // found first, because finding it may need the parent frame.
  if (ui::Window* receiver = GetCommandReceiver()) receiver->Post(ui::msg::kCommand, command, 0);
  // The frame takes this bar with it: nothing of the bar is touched after.
  frame->Destroy();
  return true;
}

ui::LRESULT CKIVDropDownToolBar::WindowProc(uint32_t message, ui::WPARAM wParam,
                                            ui::LPARAM lParam) {
  // The point means something for the mouse move and the button release; the other messages ignore
  // it.
  const gfx::Point point = ui::LParamToPoint(lParam);
  switch (message) {
    case ui::msg::kMouseMove:
      OnPaletteMouseMove(point);
      return 0;
    case ui::msg::kLButtonUp:
      // While customizing, the release goes to the plain toolbar code below, which ends its own
      // dragging and selecting.
      if (IsCustomizeMode()) break;
      // May destroy the bar: nothing of it is touched after.
      OnPaletteLButtonUp(point);
      return 0;
    case ui::msg::kMouseLeave:
      OnPaletteMouseLeave();
      return 0;
    default:
      break;
  }
  return CKIVToolBar::WindowProc(message, wParam, lParam);
}

void CKIVDropDownToolBar::OnPaletteMouseMove(gfx::Point point) {
  // A move message can arrive without the mouse having moved; dropping it keeps the highlight from
  // being worked out again.
  if (point.x == m_ptLastMouse.x && point.y == m_ptLastMouse.y) return;
  m_ptLastMouse = point;
  int hot = HitTest(point);
  if (const CKIVToolbarButton* button = GetButton(hot)) {
    // Separators, and disabled buttons unless they may be hot tracked, count as no button, so
    // moving onto one clears the highlight.
    if (button->IsSeparator() || (button->IsDisabled() && !CanHotTrackDisabled())) hot = -1;
  }
  ArmMouseLeaveCheck();
  if (hot != m_iHighlighted) SetHotButton(hot);
}

void CKIVDropDownToolBar::OnPaletteLButtonUp(gfx::Point point) {
  auto* frame = dynamic_cast<CKIVDropDownFrame*>(GetParent());
  if (!GetClientRect().Contains(point)) {
    // A release outside closes the palette; a bar standing alone lets go
    // of its press as any toolbar does.
    if (frame != nullptr)
      frame->Destroy();
    else
      CKIVToolBar::OnLButtonUp(point);
    return;
  }
  // The hot index is kept in a local because the toolbar's release handling reads m_iPressed,
  // while the mouse went down on the button that dropped the palette and not here.
  const int hot = m_iHighlighted;
  // The pressed look that SetHotButton gave the button is taken off, and then the button is
  // presented as the pressed one. The toolbar's release code then sees a press and a release on
  // the same button. With nothing hot, the index is -1 and no style is touched.
  if (GetButton(hot) != nullptr) SetButtonStyle(hot, GetButtonStyle(hot) & ~tbbs::kPressed);
  m_iPressed = hot;
  CKIVToolBar::OnLButtonUp(point);
  // A release that picked nothing leaves the palette open: it keeps the
  // mouse, so that a click outside still closes it.
  if (frame != nullptr && ui::IsWindow(this) && ui::Window::GetCapture() != this) SetCapture();
}

void CKIVDropDownToolBar::OnPaletteMouseLeave() {
  // The remembered point is reset to one outside the bar. Otherwise the mouse coming back at
  // exactly the point where it left would be taken for no move, and nothing would light up.
  m_ptLastMouse = {-1, -1};
  if (m_iHighlighted >= 0) SetHotButton(-1);
}

// Moves the highlight from one button to another, with the pressed style as its look. An index of
// -1 clears it: the old button is restored, no new one is styled and the prompt gets -1.
void CKIVDropDownToolBar::SetHotButton(int index) {
  const int old = m_iHighlighted;
  // The new index is stored before either button is invalidated, so a repaint already sees the new
  // state.
  m_iHighlighted = index;
  if (GetButton(old) != nullptr) {
    SetButtonStyle(old, GetButtonStyle(old) & ~tbbs::kPressed);
    InvalidateButton(old);
  }
  if (GetButton(index) != nullptr) {
    SetButtonStyle(index, GetButtonStyle(index) | tbbs::kPressed);
    InvalidateButton(index);
  }
  ShowCommandPrompt(index >= 0 ? int32_t(GetItemID(index)) : -1);
  OnHotButtonChanged(index);
  if (ui::IsWindow(this)) Update();
}

void CKIVDropDownToolBar::ArmMouseLeaveCheck() {
  // The flag keeps a single check running however many moves arrive; the callback clears it when
  // the check ends.
  if (m_bLeaveCheckArmed || !ui::IsWindow(this)) return;
  m_bLeaveCheckArmed = true;
  // The callback captures nothing and finds the bar again from the window it is given. It keeps
  // firing while the mouse is over the bar and stops itself once it is not.
  SetTimer(kMouseLeaveTimer, kMouseLeaveCheck, [](ui::Window* window, uintptr_t id, uint32_t) {
    auto* bar = dynamic_cast<CKIVDropDownToolBar*>(window);
    if (bar == nullptr) return;
    // The position is asked for afresh rather than taken from the last move, since no move message
    // tells of the mouse leaving. A child window of the bar counts as inside.
    ui::Window* under = ui::Window::FromPoint(ui::GetCursorPos());
    if (under == bar || (under != nullptr && under->IsChildOf(bar))) return;
    // The timer is stopped and the flag cleared before the leave message is posted, so the next
    // move over the bar can arm a new check.
    bar->KillTimer(id);
    bar->m_bLeaveCheckArmed = false;
    bar->Post(ui::msg::kMouseLeave);
  });
}

// ===========================================================================
// The button.

CKIVDropDownToolbarButton* CKIVDropDownToolbarButton::s_pHoldTarget = nullptr;

CKIVDropDownToolbarButton::CKIVDropDownToolbarButton() {
  m_bFixedImage = true;
}

CKIVDropDownToolbarButton::CKIVDropDownToolbarButton(const std::string& name, CKIVToolBar* palette)
    : m_pPalette(palette), m_strName(name) {
  m_bFixedImage = true;
  // GetPalette reads m_pPalette, which the initializer list has already set. With a dead or empty
  // palette no command is taken here; MeasureSize tries again as long as the command is 0.
  if (CKIVToolBar* live = GetPalette(); live != nullptr && live->GetCount() > 0)
    SetDefaultCommand(live->GetButton(0)->m_nCommand);
}

CKIVDropDownToolbarButton::~CKIVDropDownToolbarButton() {
  // The hold is stopped first, so that the static hold target cannot be left pointing at a deleted
  // button.
  StopHold();
  if (m_pFrame != nullptr) {
    CKIVDropDownFrame* frame = m_pFrame;
    // Both links are cut before the frame is destroyed. Its destroy handling then finds no button
    // to restyle or repaint, and with m_bDestroyBar off it sends the bar no mouse release.
    m_pFrame = nullptr;
    frame->m_pParentBtn = nullptr;
    frame->m_bDestroyBar = false;
    if (ui::IsWindow(frame)) frame->Destroy();
  }
}

const ui::RuntimeClass* CKIVDropDownToolbarButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVDropDownToolbarButton", CKIVToolbarButton::Class(), 0x80000001u,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVDropDownToolbarButton); });
  return cls;
}

const ui::RuntimeClass* CKIVDropDownToolbarButton::GetRuntimeClass() const {
  return Class();
}

void CKIVDropDownToolbarButton::Serialize(ui::Archive& archive) {
  CKIVToolbarButton::Serialize(archive);
  if (archive.IsStoring()) {
    const CKIVToolBar* palette = GetPalette();
    // The palette is stored by resource id, since a pointer means nothing in another run. A
    // palette that is gone is stored as 0, which finds no palette on loading.
    archive.WriteU32(palette != nullptr ? palette->m_nResourceId : 0);
    archive.WriteString(m_strName);
    archive.WriteI32(m_iPaletteIndex);
    return;
  }
  if (archive.Failed()) return;
  // The values are read into locals and taken over together, so a short archive leaves the
  // palette, name and index as they were.
  uint32_t paletteId = 0;
  std::string name;
  int32_t index = 0;
  if (!archive.ReadU32(&paletteId) || !archive.ReadString(&name) || !archive.ReadI32(&index))
    return;
  // The palette must exist with a live window by the time the button is read. If it is not found,
  // the button measures and draws as a plain one and drops nothing.
  m_pPalette = dropdown::FindStoredPalette(paletteId);
  m_strName = std::move(name);
  m_iPaletteIndex = index;
}

CKIVToolBar* CKIVDropDownToolbarButton::GetPalette() const {
  // The stored pointer is not cleared when the palette goes away, so the other methods ask here
  // each time instead of using m_pPalette directly.
  return dropdown::IsLiveToolbar(m_pPalette) ? m_pPalette : nullptr;
}

CKIVToolBar* CKIVDropDownToolbarButton::ParentToolBar() const {
  if (!ui::IsWindow(m_pParentBar)) return nullptr;
  return dynamic_cast<CKIVToolBar*>(m_pParentBar);
}

// Sets the command and works out which image of the palette shows it. A command that the palette
// does not have is still kept, with the index left at 0.
void CKIVDropDownToolbarButton::SetDefaultCommand(uint32_t command) {
  m_nCommand = command;
  m_iPaletteIndex = 0;
  const CKIVToolBar* palette = GetPalette();
  if (palette == nullptr) return;
  int position = 0;
  for (const CKIVToolbarButton* button : palette->GetAllButtons()) {
    // Separators have no image in the list, so they are not counted. For the buttons A, separator,
    // B, C, choosing C gives position 2 and not 3, and that number is used as the image index.
    if (button->IsSeparator()) continue;
    if (button->m_nCommand == command) {
      m_iPaletteIndex = position;
      return;
    }
    ++position;
  }
}

void CKIVDropDownToolbarButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarButton::CopyFrom(source);
  const auto* other = dynamic_cast<const CKIVDropDownToolbarButton*>(&source);
  if (other == nullptr) return;
  // The copy refers to the same palette. The open frame and the running hold belong to the
  // original and are not taken over.
  m_pPalette = other->m_pPalette;
  m_strName = other->m_strName;
  m_iPaletteIndex = other->m_iPaletteIndex;
}

gfx::Size CKIVDropDownToolbarButton::MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault,
                                                 bool horizontal) {
  CKIVToolBar* palette = GetPalette();
  // Without a live palette there is neither image nor mark to make room for, so the plain size is
  // right.
  if (palette == nullptr || IsSeparator())
    return CKIVToolbarButton::MeasureSize(dc, sizeDefault, horizontal);
  if (m_nCommand == 0 && palette->GetCount() > 0)
    SetDefaultCommand(palette->GetButton(0)->m_nCommand);
  gfx::Size size;
  {
    // The block ends the loan as soon as the base class has measured, which puts the button's own
    // image back.
    dropdown::PaletteImageLoan loan(*this, m_iPaletteIndex);
    size = CKIVToolbarButton::MeasureSize(dc, sizeDefault, horizontal);
  }
  // The mark's room is added to the width whichever way the bar lies. A button measured 23 wide
  // becomes 27, or 32 with large icons.
  size.cx += CKIVToolBar::IsLargeIcons() ? dropdown::kExtraWidthLarge : dropdown::kExtraWidth;
  return size;
}

void CKIVDropDownToolbarButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect,
                                     CKIVImageList* images, bool horizontal, bool customizeMode,
                                     bool highlight, bool drawBorder, bool grayDisabled) {
  CKIVToolBar* palette = GetPalette();
  if (palette == nullptr || IsSeparator()) {
    CKIVToolbarButton::Draw(dc, rect, images, horizontal, customizeMode, highlight, drawBorder,
                            grayDisabled);
    return;
  }
  m_bHorz = horizontal;
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  // A checked button is shown like a pressed one; the shift of the mark below follows the press
  // alone.
  const bool pushed = IsChecked() || IsPressed();
  const bool large = CKIVToolBar::IsLargeIcons();
  if (!m_bNoInteriorFill) {
    // The highlight wins over the pressed state when both hold.
    const int state = highlight ? kiv_button_state::kHighlighted
                      : pushed  ? kiv_button_state::kPressed
                                : kiv_button_state::kNormal;
    look->OnFillButtonInterior(dc, KIVButtonKind::kPlain, rect, state, m_nStyle);
  }

  // The palette's image, drawn at the palette's size in the rectangle less
  // the mark's room. A pass of the bar's on the same list is already under
  // way and serves.
  CKIVImageList* list = dropdown::StandardImagesOf(palette);
  KIVDrawState state;
  const bool prepared =
      list != images && list->PrepareDrawImage(state, palette->ImageSizeInEffect());
  gfx::Rect imageRect = rect;
  // The image is centred in what is left of the mark: of a rectangle from 0 to 27 the image gets 0
  // to 23, or 0 to 19 with large icons.
  imageRect.right -= large ? dropdown::kMarkRoomLarge : dropdown::kMarkRoom;
  {
    dropdown::PaletteImageLoan loan(*this, m_iPaletteIndex);
    const bool noFill = m_bNoInteriorFill;
    // The interior was filled above over the whole rectangle. The flag keeps the base class from
    // filling the narrower image rectangle again, and is put back right after.
    m_bNoInteriorFill = true;
    // A list that could not be prepared is passed as null. The border is switched off here because
    // it belongs around the whole button, and is drawn at the end.
    CKIVToolbarButton::Draw(dc, imageRect, prepared || list == images ? list : nullptr, horizontal,
                            customizeMode, highlight, false, grayDisabled);
    m_bNoInteriorFill = noFill;
  }
  // Ends the drawing that was prepared here; a pass begun by the caller is left for the caller to
  // end.
  if (prepared) list->EndDrawImage(state);

  // The mark: a right-angled triangle in the bottom-right corner, moving
  // with the pressed look.
  const int32_t inset = large ? dropdown::kMarkInsetLarge : dropdown::kMarkInset;
  const int32_t leg = large ? dropdown::kMarkLegLarge : dropdown::kMarkLeg;
  const int32_t shift = IsPressed() ? 1 : 0;
  // For a rectangle ending at 27, 22 with ordinary icons the corner is 24, 19 and the other points
  // are 19, 19 and 24, 14. Pressed, all three move by 1 to the right and down.
  const gfx::Point corner{rect.right - inset + shift, rect.bottom - inset + shift};
  const gfx::Point mark[3] = {corner, {corner.x - leg, corner.y}, {corner.x, corner.y - leg}};
  const gfx::Brush* oldBrush = dc.SelectBrush(ui::GetSysColorBrush(ui::color::k3DDarkShadow));
  // The null pen leaves the triangle without an outline. The old pen and brush are selected again
  // below, because the context belongs to the caller.
  const gfx::Pen* oldPen = dc.SelectPen(gfx::DrawContext::StockNullPen());
  dc.Polygon(mark, 3);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);

  if (customizeMode || !HasHotBorder() || !drawBorder) return;
  // An open palette keeps the button looking pressed even after the mouse button is up.
  if (m_pFrame != nullptr || pushed) {
    // A button with no command to run never looks pushed in.
    look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, rect,
                             dropdown::IsRealCommand(m_nCommand) ? kiv_button_state::kPressed
                                                                 : kiv_button_state::kHighlighted);
  } else if (highlight && !IsDisabled() && (m_nStyle & tbbs::kIndeterminate) == 0) {
    look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, rect, kiv_button_state::kHighlighted);
  }
}

// Works in two steps told apart by m_nTimer. The first call starts the hold and returns false; a
// second call while the hold runs, from the timer or from a bar, opens the palette or closes an
// open one and returns true.
bool CKIVDropDownToolbarButton::OnClick(ui::Window* bar, bool delay) {
  if (m_nTimer == 0) {
    // The press starts the hold; the bar goes on with the press.
    ui::Window* window = bar != nullptr ? bar : m_pParentBar;
    if (!ui::IsWindow(window)) return false;
    // There is one hold target for all buttons and the timer callback finds its button through it,
    // so a hold of another button has to end first.
    if (s_pHoldTarget != nullptr && s_pHoldTarget != this) s_pHoldTarget->StopHold();
    m_nTimer = window->SetTimer(kHoldTimer, kHoldDelay, [](ui::Window* on, uintptr_t id, uint32_t) {
      CKIVDropDownToolbarButton* target = s_pHoldTarget;
      // The button may have gone or the hold may have moved to another window since the timer was
      // set. A timer that no longer matches just ends itself.
      if (target == nullptr || target->m_pTimerWindow != on) {
        on->KillTimer(id);
        return;
      }
      // The timer is still noted in m_nTimer, so this call takes the second step and opens the
      // palette.
      target->OnClick(on, false);
    });
    m_pTimerWindow = window;
    s_pHoldTarget = this;
    return false;
  }

  // Stopping the hold sets m_nTimer back to 0, so the next press starts a new hold instead of
  // landing here.
  StopHold();
  if (m_pFrame != nullptr) {
    CloseFrame();
  } else {
    // On a popup menu bar a delayed click does not open the palette, unless the toolbars are being
    // customized. The timer passes false for the delay, so a completed hold opens it there too.
    const bool popupItems = ui::IsWindow(bar) && dynamic_cast<CKIVPopupMenuBar*>(bar) != nullptr;
    if (!(delay && popupItems && !CKIVToolBar::IsCustomizeMode())) DropPalette();
  }
  TellMenuBar();
  Repaint();
  // Handled: the bar keeps no press of its own, and the palette keeps the
  // mouse.
  return true;
}

bool CKIVDropDownToolbarButton::OnClickUp() {
  // The mouse came up before the hold ran out. The palette never opened, and false hands the
  // release back to the bar.
  if (m_nTimer != 0) {
    StopHold();
    return false;
  }
  if (m_pFrame != nullptr) CloseFrame();
  TellMenuBar();
  return true;
}

void CKIVDropDownToolbarButton::AttachToBar(ui::Window* bar) {
  CKIVToolbarButton::AttachToBar(bar);
  // The bar is kept because the palette is placed, owned and repainted relative to it.
  m_pParentBar = bar;
  // On a bar the button shows just its image. Its name lives on in m_strName, which the menu item
  // and the command list use.
  m_bShowText = false;
  m_strText.clear();
  m_bUseUserImage = false;
}

// Turns the palette into a submenu of the item, one entry for each button with a command. Without
// a live palette or a menu item of the right kind, what the base class filled in stands.
bool CKIVDropDownToolbarButton::FillMenuItemText(CKIVToolbarButton* menuButton) {
  CKIVToolbarButton::FillMenuItemText(menuButton);
  CKIVToolBar* palette = GetPalette();
  auto* item = dynamic_cast<CKIVToolbarMenuButton*>(menuButton);
  if (palette == nullptr || item == nullptr) return true;
  std::unique_ptr<ui::Menu> menu = ui::Menu::CreatePopup();
  if (menu == nullptr) return true;
  for (const CKIVToolbarButton* button : palette->GetAllButtons()) {
    if (button == palette->m_pCustomizeButton) continue;
    if (button->IsSeparator()) {
      menu->AppendSeparator();
      continue;
    }
    if (button->m_nCommand == 0) continue;
    std::string text = button->m_strText;
    // A button without text is listed by its command's tooltip, since an empty entry could not be
    // told from another.
    if (text.empty()) text = ui::CommandTooltip(button->m_nCommand, CKIVToolBar::s_nResourceModule);
    menu->Append(ui::mf::kString, button->m_nCommand, text);
  }
  // The item itself runs nothing: it opens the submenu, so its command is cleared and it takes the
  // button's name.
  item->m_nCommand = 0;
  item->m_strText = m_strName;
  item->m_bUseUserImage = false;
  item->SetImage(-1);
  item->CreateFromMenu(menu.get());
  return true;
}

void CKIVDropDownToolbarButton::OnCancel() {
  // A cancelled press drops nothing later.
  StopHold();
  // The frame also comes through here when it has gone, to have the button drawn closed.
  Repaint();
}

int32_t CKIVDropDownToolbarButton::DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect,
                                                     bool selected) {
  // The button's text is moved aside for the base class call and the name lent in its place, since
  // a button on a bar has its text cleared.
  std::string text = std::move(m_strText);
  m_strText = m_strName;
  const int32_t width = CKIVToolbarButton::DrawInCommandList(dc, rect, selected);
  m_strText = std::move(text);
  return width;
}

void CKIVDropDownToolbarButton::DropPalette() {
  CKIVToolBar* palette = GetPalette();
  // A palette that is already open is not opened twice, and without a live bar there is nothing to
  // place it by.
  if (palette == nullptr || m_pFrame != nullptr || !ui::IsWindow(m_pParentBar)) return;
  const gfx::Rect button = m_pParentBar->ClientToScreen(m_rect);
  const CKIVToolBar* bar = ParentToolBar();
  const bool horizontal = bar == nullptr || bar->IsHorizontalBar();
  // Below a button of a horizontal bar, to the right of one on a vertical bar. A button at 100, 50
  // to 127, 72 on the screen drops its palette at 99, 72 or at 128, 50.
  const gfx::Point at = horizontal ? gfx::Point{button.left - 1, button.bottom}
                                   : gfx::Point{button.right + 1, button.top};
  auto* frame = new CKIVDropDownFrame;
  // Both links are set before the window is created: Create finds the button's bar through
  // m_pParentBtn, and the frame checks m_pFrame when it is destroyed.
  frame->m_pParentBtn = this;
  m_pFrame = frame;
  if (!frame->Create(m_pParentBar, at.x, at.y, palette)) {
    // The button stays closed.
    m_pFrame = nullptr;
    // Create marks the frame as its own owner at its very end, so a frame that failed has not
    // deleted itself and must be deleted here.
    delete frame;
  }
}

void CKIVDropDownToolbarButton::CloseFrame() {
  // Destroying the frame clears m_pFrame and deletes the frame, so a local pointer is used and not
  // touched after Destroy.
  CKIVDropDownFrame* frame = m_pFrame;
  if (frame == nullptr) return;
  // The bar is told of no release here, since this closing comes from a click on the button or
  // from its release.
  frame->m_bDestroyBar = false;
  frame->Destroy();
  m_pFrame = nullptr;
}

void CKIVDropDownToolbarButton::StopHold() {
  // The timer is killed on the window that it was set on, which may no longer be the button's bar.
  if (m_nTimer != 0 && ui::IsWindow(m_pTimerWindow)) m_pTimerWindow->KillTimer(kHoldTimer);
  m_nTimer = 0;
  m_pTimerWindow = nullptr;
  if (s_pHoldTarget == this) s_pHoldTarget = nullptr;
}

void CKIVDropDownToolbarButton::TellMenuBar() {
  // The answer depends on m_pFrame, so this has to be called after the palette was opened or
  // closed, not before.
  if (auto* menuBar = dynamic_cast<CKIVMenuBar*>(ParentToolBar()))
    menuBar->SetHotMenuButton(m_pFrame != nullptr ? this : nullptr);
}

void CKIVDropDownToolbarButton::Repaint() {
  if (CKIVToolBar* bar = ParentToolBar()) {
    const int index = bar->ButtonToIndex(this);
    // A button that is no longer on its bar has no place there to repaint.
    if (index < 0) return;
    bar->InvalidateButton(index);
    bar->Update();
    return;
  }
  if (!ui::IsWindow(m_pParentBar)) return;
  m_pParentBar->Invalidate(&m_rect);
  m_pParentBar->Update();
}

// ===========================================================================
// The frame.

CKIVDropDownFrame::CKIVDropDownFrame() = default;

CKIVDropDownFrame::~CKIVDropDownFrame() = default;

const ui::RuntimeClass* CKIVDropDownFrame::Class() {
  // No factory is given: the frame is made by code, with new, and cannot be made by name from a
  // stored state.
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVDropDownFrame", nullptr, 0x80000001u, {});
  return cls;
}

bool CKIVDropDownFrame::Create(ui::Window* window, int32_t x, int32_t y, CKIVToolBar* palette) {
  PlayMenuSound(2);
  // The window class is registered on the first drop and found again on later ones.
  if (ui::FindWindowClass(kClassName) == nullptr) {
    ui::WindowClass cls;
    cls.name = kClassName;
    cls.style = ui::cs::kSaveBits;
    cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
    // A window class takes a system colour as its index plus one, so that index 0 can be told from
    // no background.
    cls.backgroundColor = ui::color::kButtonFace + 1;
    if (!ui::RegisterWindowClass(cls)) return false;
  }
  if (!dropdown::IsLiveToolbar(palette)) return false;
  if (!ui::IsWindow(window)) window = nullptr;

  // The create message arrives inside ui::Window::Create below and builds the whole palette, so
  // the palette, the position and the button's bar have to be set before that call.
  m_pSourcePalette = palette;
  // Both coordinates must be -1 to mean "no position given"; a pair such as -1, 40 is a real place
  // on the screen.
  if (x != -1 || y != -1)
    m_ptPosition = {x, y};
  else if (window != nullptr)
    m_ptPosition =
        window->ClientToScreen(gfx::Point{dropdown::kDefaultOffset, dropdown::kDefaultOffset});
  else
    m_ptPosition = {0, 0};
  m_strTitle = palette->GetText();
  m_pButtonBar = m_pParentBtn != nullptr ? m_pParentBtn->ParentToolBar() : nullptr;

  ui::Window* owner = nullptr;
  if (window != nullptr)
    owner = window->GetOwner() != nullptr ? window->GetOwner() : window->GetParent();
  if (owner != nullptr) owner = owner->GetTopLevel();
  // The window is created with no size at all. The create handling measures the palette and then
  // gives the frame its size and final place.
  if (!ui::Window::Create(kClassName, m_strTitle, ui::ws::kPopup, 0,
                          {m_ptPosition.x, m_ptPosition.y, m_ptPosition.x, m_ptPosition.y}, owner,
                          0))
    return false;
  // From here on the frame deletes itself after its window is destroyed, so callers must not
  // delete it.
  m_bOwnsItself = true;
  // Shown without being activated, so the program's window keeps the focus while the palette is
  // open.
  Show(ui::sw::kShowNA);
  return true;
}

int CKIVDropDownFrame::OnCreateFrame() {
  CKIVToolBar* palette = m_pSourcePalette;
  // Returning -1 from the create message makes the window creation fail, and Create then returns
  // false.
  if (!dropdown::IsLiveToolbar(palette)) return -1;
  // Across a horizontal bar the palette stands upright, and lies along a
  // vertical one.
  const bool upright = m_pButtonBar != nullptr && m_pButtonBar->IsHorizontalBar();
  const uint32_t align = upright ? (ui::cbrs::kAlignLeft | ui::cbrs::kAlignRight)
                                 : (ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom);
  // The copy sends its commands to the window the source palette belongs to, with the same
  // routing, so a pick acts as if made on the palette itself.
  m_wndToolBar.m_pOwnerWnd = dropdown::OwnerWindowOf(palette);
  m_wndToolBar.m_bRouteViaFrame = palette->m_bRouteViaFrame;
  if (!m_wndToolBar.CreateEx(this, kiv_tbstyle::kFlat, ui::ws::kChild | ui::ws::kVisible | align,
                             {1, 1, 1, 1}, kPaletteBarId))
    return -1;

  // The palette's images are shared, not copied.
  dropdown::StandardImagesOf(palette)->CopyTemp(m_wndToolBar.m_ImagesLocked);
  dropdown::ColdImagesOf(palette)->CopyTemp(m_wndToolBar.m_ColdImagesLocked);
  dropdown::MenuImagesOf(palette)->CopyTemp(m_wndToolBar.m_MenuImagesLocked);
  if (palette->m_bLocked) {
    // The sizes must match the lists shared above: a locked palette brings its own, any other uses
    // those common to all toolbars.
    m_wndToolBar.SetLockedSizes(palette->m_sizeLockedButton, palette->m_sizeLockedImage);
  } else {
    m_wndToolBar.SetLockedSizes(CKIVToolBar::s_sizeButton, CKIVToolBar::s_sizeImage);
  }
  m_wndToolBar.m_bLargeIconsAllowed = palette->m_bLargeIconsAllowed;
  m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() & ~ui::cbrs::kGripper);
  for (const CKIVToolbarButton* button : palette->GetAllButtons())
    if (button != palette->m_pCustomizeButton) m_wndToolBar.InsertButton(*button);
  // The commands' state as the palette opens.
  for (int i = 0; i < m_wndToolBar.GetCount() && ui::IsWindow(&m_wndToolBar); ++i)
    m_wndToolBar.UpdateButton(i);
  // Updating a button runs code outside the bar, so its window is tested at each step of the loop
  // and once more here before it is laid out.
  if (!ui::IsWindow(&m_wndToolBar)) return -1;

  RecalcLayout();
  // With the mouse captured, a release anywhere reaches the palette bar: on a button it picks,
  // outside it closes the frame.
  m_wndToolBar.SetCapture();
  return 0;
}

void CKIVDropDownFrame::RecalcLayout() {
  // There is nothing to measure until both windows exist.
  if (!ui::IsWindow(this) || !ui::IsWindow(&m_wndToolBar)) return;
  const gfx::Size bar = m_wndToolBar.CalcFixedLayout(false, m_wndToolBar.IsHorizontalBar());
  const int32_t width = bar.cx + kFrameExtra;
  const int32_t height = bar.cy + kFrameExtra;
  const gfx::Rect work = ui::GetWorkAreaNearest(m_ptPosition);
  CKIVToolBar* buttonBar = dropdown::IsLiveToolbar(m_pButtonBar) ? m_pButtonBar : nullptr;
  // Asking the bar for the button's index makes sure that the button still stands on it before its
  // rectangle is used.
  const bool onButton = buttonBar != nullptr && m_pParentBtn != nullptr &&
                        buttonBar->ButtonToIndex(m_pParentBtn) >= 0;

  int32_t x = m_ptPosition.x;
  int32_t y = m_ptPosition.y;
  // With a work area ending at 1000, a palette 120 wide at 900 would reach 1020. Away from a
  // vertical bar it is moved to 1000 - 120 - 1 = 879.
  if (x + width > work.right) {
    // Beside a vertical bar the palette goes to the bar's other side;
    // otherwise it keeps to the work area's right edge.
    if (buttonBar != nullptr && !buttonBar->IsHorizontalBar())
      x = buttonBar->GetWindowRect().left - width;
    else
      x = work.right - width - 1;
  }
  // Too low, the palette goes above the button. Under a horizontal bar y is the button's bottom
  // edge: at 700, with a button 22 high and a palette 100 high, it becomes 700 - 22 - 100 = 578,
  // less the gap.
  if (y + height > work.bottom) {
    if (onButton)
      y += m_pParentBtn->m_rect.top - m_pParentBtn->m_rect.bottom - height - kAboveGap;
    else
      y = y - height;
  }
  // The left and top edges are checked last, so a palette larger than the work area loses its
  // right and bottom part rather than its beginning.
  x = std::max(x, work.left);
  y = std::max(y, work.top);
  SetWindowPos(nullptr, x, y, width, height, ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

void CKIVDropDownFrame::OnDestroyFrame() {
  CKIVDropDownToolbarButton* button = m_pParentBtn;
  // The bar may have been destroyed before the frame, so it is looked up among the live toolbars
  // before use.
  CKIVToolBar* bar = dropdown::IsLiveToolbar(m_pButtonBar) ? m_pButtonBar : nullptr;
  // The button is touched only while it still names this frame. A button being deleted has cut the
  // link already.
  if (button != nullptr && button->m_pFrame == this) {
    button->m_pFrame = nullptr;
    // On a live bar the pressed style is taken off through the bar; a button that is no longer
    // there has its own style field changed.
    const int index = bar != nullptr ? bar->ButtonToIndex(button) : -1;
    if (index >= 0)
      bar->SetButtonStyle(index, bar->GetButtonStyle(index) & ~tbbs::kPressed);
    else
      button->m_nStyle &= ~tbbs::kPressed;
  }
  // The bar still holds the press it began the drop with: it lets go of it
  // as a release would.
  if (m_bDestroyBar && m_bOwnsItself && bar != nullptr)
    bar->Send(ui::msg::kLButtonUp, 0, ui::PointToLParam(bar->ScreenToClient(ui::GetCursorPos())));
}

void CKIVDropDownFrame::OnPaintFrame() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (dc != nullptr) {
    const KIVGlobalData& g = KIVGlobal();
    gfx::Rect r = GetClientRect();
    KIVDraw3dRect(*dc, r, g.clr3DLight, g.clr3DDkShadow);
    // The second border lies one pixel inside the first, which gives the raised double edge of a
    // window.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    KIVDraw3dRect(*dc, r, g.clrBtnHilite, g.clrBtnShadow);
  }
  // Painting is ended even when no context was given, to match the BeginPaint above.
  EndPaint(&info);
}

ui::LRESULT CKIVDropDownFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate:
      // The base class goes first, and its refusal is passed on before any palette is built.
      if (ui::MiniFrameWindow::WindowProc(message, wParam, lParam) == -1) return -1;
      return OnCreateFrame();
    case ui::msg::kSize: {
      const gfx::Rect client = GetClientRect();
      // A size message can come before the palette bar has a window. The widths are held at 0 or
      // more, since the inset can exceed a very small client area.
      if (ui::IsWindow(&m_wndToolBar))
        m_wndToolBar.SetWindowPos(nullptr, kBarInset, kBarInset,
                                  std::max(0, client.Width() - 2 * kBarInset),
                                  std::max(0, client.Height() - 2 * kBarInset),
                                  ui::swp::kNoZOrder | ui::swp::kNoActivate);
      return 0;
    }
    case ui::msg::kPaint:
      OnPaintFrame();
      return 0;
    case ui::msg::kEraseBackground: {
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      if (dc != nullptr) dc->FillRect(GetClientRect(), KIVGlobal().brBtnFace);
      // A result other than 0 says that the background is done.
      return 1;
    }
    case ui::msg::kMouseActivate:
      // A click in the frame must not activate it, or the program's window would lose the
      // activation.
      return ui::ma::kNoActivate;
    case ui::msg::kActivateApp:
      // A wParam of 0 means that another program is becoming active. The close is posted, so the
      // frame is not destroyed in the middle of this message; while customizing it stays open.
      if (wParam == 0 && !CKIVToolBar::IsCustomizeMode()) Post(ui::msg::kClose);
      return 0;
    case ui::msg::kDestroy:
      // The button is released while the frame and its links are still whole; the base class
      // handles the message after that.
      OnDestroyFrame();
      break;
    default:
      break;
  }
  return ui::MiniFrameWindow::WindowProc(message, wParam, lParam);
}

void CKIVDropDownFrame::PostNcDestroy() {
  // The button is repainted if it still stands on the bar it dropped from.
  CKIVDropDownToolbarButton* button = m_pParentBtn;
  // The destroy handling has already cleared the button's link to the frame, so the repaint shows
  // it closed.
  if (button != nullptr && dropdown::IsLiveToolbar(m_pButtonBar) &&
      m_pButtonBar->ButtonToIndex(button) >= 0)
    button->OnCancel();
  // This must stay the last statement, since no member may be used once the frame is deleted. A
  // frame whose creation failed is left to its maker.
  if (m_bOwnsItself) delete this;
}

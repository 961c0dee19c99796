// The toolbar: creation, loading from toolbar resources, the button list,
// the class-wide data and the registered messages.
#include "framework/kiv_toolbar.h"

#include <algorithm>
#include <cstdio>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_customize_button.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar_drop.h"
#include "framework/kiv_user_tools.h"
#include "platform/context_help.h"
#include "platform/controls_bars.h"
#include "platform/dragdrop.h"

// Holds the buttons of one bar and the images, sizes and command lists that all bars share.
// LoadFromResource reads a layout, sets the sizes, loads the image strips and hands the commands
// to SetButtons, which rebuilds the list through InsertButton. A locked bar uses strips and sizes
// of its own; the others index the shared strips through s_DefaultImages. A bar owns the buttons
// in its list, and its pressed, hot and selected indexes must follow when entries go. The list of
// bars holds those whose window exists: OnCreateBar adds a bar and OnDestroyBar takes it out.
std::vector<CKIVToolBar*> CKIVToolBar::s_AllToolbars;
CKIVImageList CKIVToolBar::s_Images;
CKIVImageList CKIVToolBar::s_ColdImages;
CKIVImageList CKIVToolBar::s_MenuImages;
CKIVImageList CKIVToolBar::s_DisabledImages;
CKIVImageList CKIVToolBar::s_DisabledMenuImages;
// Not owned: whoever calls SetUserImages must keep the list alive while it is set.
CKIVImageList* CKIVToolBar::s_pUserImages = nullptr;
// Maps a command to its image number in the shared strips, so the entries are only good as long as
// those strips are; CleanUpImages clears both together.
std::map<uint32_t, int> CKIVToolBar::s_DefaultImages;
gfx::Size CKIVToolBar::s_sizeButton{23, 22};
gfx::Size CKIVToolBar::s_sizeImage{16, 15};
// The current sizes are the plain ones, or twice those with large icons. They are derived values,
// so a change to either input has to set them again.
gfx::Size CKIVToolBar::s_sizeCurButton{23, 22};
gfx::Size CKIVToolBar::s_sizeCurImage{16, 15};
// A width of -1 means that no menu size was set, and the getters then fall back to the toolbar
// sizes.
gfx::Size CKIVToolBar::s_sizeMenuButton{-1, -1};
gfx::Size CKIVToolBar::s_sizeMenuImage{-1, -1};
bool CKIVToolBar::s_bLargeIcons = false;
bool CKIVToolBar::s_bShowTooltips = true;
bool CKIVToolBar::s_bShowShortcutKeys = true;
int64_t CKIVToolBar::s_clrTextHot = -1;
bool CKIVToolBar::s_bCustomizeMode = false;
bool CKIVToolBar::s_bAltCustomization = false;
bool CKIVToolBar::s_bQuickCustomize = false;
std::vector<uint32_t> CKIVToolBar::s_BasicCommands;
std::vector<uint32_t> CKIVToolBar::s_ForbiddenCommands;
std::string CKIVToolBar::s_strRegistryBase = "KIVToolBars";
res::ModuleId CKIVToolBar::s_nResourceModule = res::kProgramModule;

namespace {

gfx::Size Doubled(gfx::Size size) {
  return {size.cx * 2, size.cy * 2};
}

bool SameSize(gfx::Size a, gfx::Size b) {
  return a.cx == b.cx && a.cy == b.cy;
}

// The window that hears about the bar: its frame (the site it docks in),
// else its parent.
ui::Window* BarOwnerWindow(const CKIVToolBar* bar) {
  // The dock site type is not a window by itself, hence the cast across; a site that is gone or
  // has no live window falls through to the parent.
  if (auto* site = dynamic_cast<ui::Window*>(bar->GetDockSite()); ui::IsWindow(site)) return site;
  return bar->GetParent();
}

}  // namespace

const KIVToolbarMessages& KIVToolbarMessageIds() {
  // The numbers depend on the strings alone, so the strings must stay as they are, spelling
  // included, and in the order of the structure's fields.
  static const KIVToolbarMessages ids{
      ui::RegisterWindowMessage("KIVTOOLBAR_POPUPMENU"),
      ui::RegisterWindowMessage("KIVTOOLBAR_CUSTOMIZE"),
      ui::RegisterWindowMessage("KIVTOOLBAR_CREATE"),
      ui::RegisterWindowMessage("KIVTOOLBAR_DELETE"),
      ui::RegisterWindowMessage("KIVTOOLBAR_CUSTOMIZEHELP"),
      ui::RegisterWindowMessage("KIVTOOLBAR_RESETTOOLBAR"),
      ui::RegisterWindowMessage("KIVTOOLBAR_RESETMENU"),
      ui::RegisterWindowMessage("KIVTOOLBAR_SHOWREGULARMENU"),
      ui::RegisterWindowMessage("KIVTOOLBAR_RESETCONTEXTMENU"),
      ui::RegisterWindowMessage("KIVTOOLBAR_RESETKEYBAORD"),
  };
  return ids;
}

CKIVToolBar::CKIVToolBar() = default;

CKIVToolBar::~CKIVToolBar() {
  // The window goes while the bar is whole, so that its destroy handler
  // runs as the toolbar's.
  if (created()) Destroy();
  s_AllToolbars.erase(std::remove(s_AllToolbars.begin(), s_AllToolbars.end(), this),
                      s_AllToolbars.end());
  // These are separate objects from the ones in the button list, so each list frees its own.
  for (CKIVToolbarButton* button : m_OrigButtons) delete button;
  m_OrigButtons.clear();
  DeleteAllButtons();
}

const ui::RuntimeClass* CKIVToolBar::Class() {
  // The function given here makes an empty bar, which lets one be created from its class name
  // alone.
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVToolBar", ui::RuntimeObject::RootClass(), 1,
                               [] { return static_cast<ui::RuntimeObject*>(new CKIVToolBar); });
  return cls;
}
const ui::RuntimeClass* CKIVToolBar::GetRuntimeClass() const {
  return Class();
}

// ---------------------------------------------------------------------------
// Creation.

bool CKIVToolBar::Create(ui::Window* parent, uint32_t style, int id) {
  return CreateEx(parent, kiv_tbstyle::kFlat, style, {1, 1, 1, 1}, id);
}

bool CKIVToolBar::CreateEx(ui::Window* parent, uint32_t controlStyle, uint32_t style,
                           gfx::Rect borders, int id) {
  // The left and top borders keep at least a pixel between the buttons and
  // the bar's edge.
  SetBorders(std::max(1, borders.left), std::max(1, borders.top), borders.right,
             borders.bottom);

  // Only the low 16 bits of the style describe the bar; the rest goes into the window style below.
  uint32_t barStyle = (style & 0xFFFF) | ui::cbrs::kGripper;
  if (id == ui::idw::kToolBar) barStyle |= ui::cbrs::kHideInPlace;
  SetBarStyle(barStyle);

  // The bar places and sizes itself: no common-control alignment or
  // divider; the gripper bit belongs to the bar style only.
  const uint32_t windowStyle = controlStyle | (style & 0xFFBF004Eu) | 0x4Eu;

  // One class per combination of module, class style, cursor and
  // background, named after them.
  const ui::Cursor* arrow = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  char name[64];
  std::snprintf(name, sizeof name, "KIVToolBar:%x:%x:%x:%x", unsigned(s_nResourceModule),
                unsigned(ui::cs::kDoubleClicks), unsigned(ui::cursor_id::kArrow),
                unsigned(ui::color::kButtonFace + 1));
  // Bars with the same module and settings share one window class, so only the first of them
  // registers it.
  if (ui::FindWindowClass(name) == nullptr) {
    ui::WindowClass cls;
    cls.name = name;
    cls.style = ui::cs::kDoubleClicks;
    cls.cursor = arrow;
    cls.backgroundColor = ui::color::kButtonFace + 1;
    if (!ui::RegisterWindowClass(cls)) return false;
  }

  // The bar starts as a child with an empty rectangle, whatever the caller's popup bit says; its
  // size comes from a later layout.
  if (!Window::Create(name, "", (windowStyle & ~ui::ws::kPopup) | ui::ws::kChild, 0, gfx::Rect{},
                      parent, id))
    return false;
  // The nearest ancestor that can dock bars becomes the site, which need not be the direct parent.
  // If there is none the creation still succeeds, and BarOwnerWindow uses the parent.
  for (ui::Window* w = parent; w != nullptr; w = w->GetParent()) {
    if (auto* site = dynamic_cast<ui::ControlBarSite*>(w)) {
      SetDockSite(site);
      break;
    }
  }
  return true;
}

int CKIVToolBar::OnCreateBar() {
  // The framework's sizing cursors are loaded once for every bar.
  KIVGlobalData& global = KIVGlobal();
  global.StretchCursor();
  global.StretchVertCursor();
  // Buttons are dropped on the bar while customising; its own target
  // refuses everything else.
  if (m_pDropTarget == nullptr) m_pDropTarget = std::make_unique<CKIVToolBarDropTarget>();
  // The target object may be left from an earlier window of the same bar, so it is made once but
  // registered for each new window.
  m_pDropTarget->Register(this);
  m_penMarker = gfx::Pen(gfx::Pen::Style::kSolid, 1, global.clrBtnText);
  // A bar must be listed only once, or GetCommandButtons would count its buttons twice.
  if (std::find(s_AllToolbars.begin(), s_AllToolbars.end(), this) == s_AllToolbars.end())
    s_AllToolbars.push_back(this);
  InstallBarServices();
  // Zero lets the creation go on; WindowProc has already returned -1 if the base class refused.
  return 0;
}

void CKIVToolBar::OnDestroyBar() {
  // A stretch in progress is ended first, while the bar still has its window.
  if (m_bStretching) CancelStretch();
  // Undoes the registration made in OnCreateBar.
  ui::RevokeDragDrop(this);
  s_AllToolbars.erase(std::remove(s_AllToolbars.begin(), s_AllToolbars.end(), this),
                      s_AllToolbars.end());
}

// ---------------------------------------------------------------------------
// Resources.

void CKIVToolBar::ReloadDefaultImages() {
  for (CKIVToolbarButton* button : m_Buttons) button->RestoreDefaultImage();
  if (IsFloating()) RecalcBarLayout();
}

bool CKIVToolBar::LoadImageStrips(uint32_t resource, uint32_t cold, uint32_t menu, bool locked,
                                  uint32_t disabled, uint32_t disabledMenu) {
  // Set before the strips are loaded, and kept for later: ResetToResource passes it back in, and
  // SetButtons chooses between own and shared images by it.
  m_bLocked = locked;
  struct Strip {
    uint32_t id;
    CKIVImageList* own;
    CKIVImageList* shared;
  };
  const Strip strips[] = {
      {resource, &m_ImagesLocked, &s_Images},
      {cold, &m_ColdImagesLocked, &s_ColdImages},
      {menu, &m_MenuImagesLocked, &s_MenuImages},
      {disabled, &m_DisabledImagesLocked, &s_DisabledImages},
      {disabledMenu, &m_DisabledMenuImagesLocked, &s_DisabledMenuImages},
  };
  for (const Strip& strip : strips) {
    // A strip number of 0 means the caller has none of that kind, which is not a failure.
    if (strip.id == 0) continue;
    const bool loaded = locked ? strip.own->Load(strip.id, s_nResourceModule)
                               : strip.shared->Load(strip.id, s_nResourceModule, true);
    // Strips loaded before the failing one stay loaded.
    if (!loaded) return false;
  }
  // Shared strips hold the images of several resources one after another; the offset is where this
  // bar's begin. A locked bar has its own strip and does not set one here.
  if (!locked) m_iImagesOffset = s_Images.GetResourceOffset(resource);
  return true;
}

bool CKIVToolBar::LoadFromResource(uint32_t resource, uint32_t cold, uint32_t menu, bool locked,
                                   uint32_t disabled, uint32_t disabledMenu, uint32_t hot) {
  res::TOOLBAR_LAYOUT layout;
  if (!res::LoadToolbarLayout(int32_t(resource), &layout, s_nResourceModule)) return false;

  const gfx::Size image{layout.imageWidth, layout.imageHeight};
  // Leaves 3 pixels on each side of the image: 16 by 15 gives a button of 22 by 21.
  const gfx::Size button{image.cx + 6, image.cy + 6};
  if (locked)
    SetLockedSizes(button, image);
  else
    SetSizes(button, image);

  // Only the first load brings in the images. ResetToResource comes here with the number already
  // set and reuses the strips.
  if (m_nResourceId == 0) {
    // Without its images the bar keeps the buttons it has.
    if (!LoadImageStrips(hot != 0 ? hot : resource, cold, menu, locked, disabled, disabledMenu))
      return true;
  }

  std::vector<uint32_t> ids(layout.commands.begin(), layout.commands.end());
  if (!m_bLocked) {
    int next = m_iImagesOffset;
    for (uint32_t id : ids) {
      // Separators have no image in the strip and use up no number: with an offset of 5, the
      // commands 10, 0, 11 give 10 image 5 and 11 image 6.
      if (id == 0) continue;
      s_DefaultImages[id] = next++;
    }
  }

  // Set before SetButtons, which sends this number to the owner in the reset message.
  m_nResourceId = resource;
  const bool done = SetButtons(ids.data(), int(ids.size()), true);
  if (!done) m_nResourceId = 0;
  return done;
}

bool CKIVToolBar::ResetToResource() {
  // A bar that was not filled from a resource has nothing to go back to.
  if (m_nResourceId == 0) return false;
  const bool done = LoadFromResource(m_nResourceId, 0, 0, m_bLocked);
  RecalcBarLayout();
  if (created()) {
    Invalidate();
    Update();
  }
  return done;
}

bool CKIVToolBar::LoadButtonTextFromResource(CKIVToolbarButton* button) {
  // Neither 0 nor -1 is a command with a text of its own.
  if (button == nullptr || button->m_nCommand == 0 || button->m_nCommand == uint32_t(-1))
    return false;
  const std::string text = res::LoadText(int32_t(button->m_nCommand), s_nResourceModule);
  const size_t newline = text.find('\n');
  if (newline == std::string::npos || newline + 1 >= text.size()) return false;
  // The command's text holds two parts split by a line feed, and the button takes the second:
  // "Opens a file\nOpen" gives "Open". Without a second part the button keeps its text.
  button->m_strText = text.substr(newline + 1);
  return true;
}

ui::Window* CKIVToolBar::GetCommandReceiver() const {
  ui::Window* receiver = BarOwnerWindow(this);
  // A receiver that cannot dock bars is taken to be some window inside the frame, so the command
  // goes to its top-level window instead.
  if (m_bRouteViaFrame && receiver != nullptr &&
      dynamic_cast<ui::ControlBarSite*>(receiver) == nullptr)
    receiver = receiver->GetTopLevel();
  return receiver;
}

// ---------------------------------------------------------------------------
// The button list.

void CKIVToolBar::DeleteAllButtons() {
  // Cleared before any button is deleted, so that code run by OnCancel finds no index into a list
  // that is being taken down.
  m_iPressed = -1;
  m_iHighlighted = -1;
  m_iSelected = -1;
  // The map points into the list.
  m_MnemonicMap.clear();
  for (CKIVToolbarButton* button : m_Buttons) {
    button->OnCancel();
    delete button;
  }
  m_Buttons.clear();
  // The customise button was in the list and has been deleted with it. SetButtons takes it out
  // beforehand to keep it.
  m_pCustomizeButton = nullptr;
}

void CKIVToolBar::GetItemRect(int index, gfx::Rect* rect) const {
  if (rect == nullptr) return;
  const CKIVToolbarButton* button = GetButton(index);
  *rect = button != nullptr ? button->m_rect : gfx::Rect{};
}

void CKIVToolBar::GetRepaintRect(int index, gfx::Rect* rect) const {
  if (rect == nullptr) return;
  *rect = {};
  if (const CKIVToolbarButton* button = GetButton(index)) button->GetRepaintRect(rect);
}

void CKIVToolBar::SetButtonStyle(int index, uint32_t style) {
  CKIVToolbarButton* button = GetButton(index);
  if (button == nullptr) return;
  const uint32_t old = button->m_nStyle;
  if (old == style) return;
  // A disabled button cannot stay held down.
  if (style & tbbs::kDisabled) style &= ~tbbs::kPressed;
  button->SetStyle(style);
  // The repaint is left out only when the button was held down before and still is. Disabling a
  // held button drops the pressed bit and so repaints it.
  if (!((old & tbbs::kPressed) && (style & tbbs::kPressed))) InvalidateButton(index);
}

int CKIVToolBar::InsertButton(const CKIVToolbarButton& button, int index) {
  // The bar gets a copy, so the caller keeps its own button; a copy that the bar refuses is freed
  // here.
  CKIVToolbarButton* copy = KIVCopyButton(button);
  if (copy == nullptr) return -1;
  const int at = InsertButton(copy, index);
  if (at < 0) delete copy;
  return at;
}

int CKIVToolBar::InsertButton(CKIVToolbarButton* button, int index) {
  // The bar owns the button only if the result is 0 or more; after -1 the caller still has to
  // delete it.
  if (button == nullptr) return -1;
  // Separators carry no command to forbid, so only real buttons are checked.
  if (!button->IsSeparator() && !IsCommandPermitted(button->m_nCommand)) return -1;
  const int count = GetCount();
  if (index == -1) index = count;
  if (index < 0 || index > count) return -1;
  // The customise button stays last: the end is just in front of it.
  if (m_pCustomizeButton != nullptr && index == count) index = count - 1;
  auto it = m_Buttons.begin();
  std::advance(it, index);
  m_Buttons.insert(it, button);
  // Attached after the insertion, so the button is already in the list when it learns of its bar.
  button->AttachToBar(this);
  return index;
}

int CKIVToolBar::InsertSeparator(int index) {
  // A bar does not begin with a separator, so one asked for at the front or on an empty bar is
  // refused.
  if (m_Buttons.empty() || index == 0) return -1;
  auto* separator = new CKIVToolbarButton;
  separator->m_nStyle = tbbs::kSeparator;
  const int at = InsertButton(separator, index);
  if (at < 0) delete separator;
  return at;
}

bool CKIVToolBar::RemoveButton(int index) {
  CKIVToolbarButton* button = GetButton(index);
  // The customise button is only taken away through EnableCustomizeButton, which also clears the
  // pointer to it.
  if (button == nullptr || button == m_pCustomizeButton) return false;

  const int hotBefore = m_iHighlighted;
  // Takes one entry out of the list and keeps the indexes pointing at the
  // same buttons.
  auto eraseAt = [this](int at) {
    auto it = m_Buttons.begin();
    std::advance(it, at);
    CKIVToolbarButton* gone = *it;
    m_Buttons.erase(it);
    // Removing entry 3 while entry 5 is hot leaves the hot index at 4, the same button; removing
    // entry 5 itself sets it to -1.
    for (int* tracked : {&m_iPressed, &m_iHighlighted, &m_iSelected}) {
      if (*tracked == at)
        *tracked = -1;
      else if (*tracked > at)
        --*tracked;
    }
    if (gone == m_pDragButton) m_pDragButton = nullptr;
    delete gone;
  };

  button->OnCancel();
  eraseAt(index);

  // No separator is left at the end (in front of the customise button).
  for (;;) {
    // With 5 entries and the customise button at 4, the one to test is 3. On an empty list the
    // index is -1, GetButton returns null and the loop ends.
    const int last = GetCount() - (m_pCustomizeButton != nullptr ? 2 : 1);
    CKIVToolbarButton* tail = GetButton(last);
    if (tail == nullptr || !tail->IsSeparator()) break;
    eraseAt(last);
  }
  // Two separators that met are one.
  CKIVToolbarButton* before = GetButton(index - 1);
  CKIVToolbarButton* after = GetButton(index);
  // After the removal the old neighbours stand at index - 1 and index: taking B out of A | B | C
  // leaves two separators side by side, and the second goes.
  if (before != nullptr && after != nullptr && before->IsSeparator() && after->IsSeparator())
    eraseAt(index);

  // Told of any change in the number, also when the same button has only moved down by one.
  if (m_iHighlighted != hotBefore) OnHotButtonChanged(m_iHighlighted);
  // The map points at buttons, so it is built again after some have been deleted.
  RebuildMnemonicMap();
  return true;
}

int CKIVToolBar::ReplaceButton(uint32_t command, const CKIVToolbarButton& button, bool all) {
  int replaced = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CKIVToolbarButton* old = GetButton(i);
    if (old == nullptr || old == m_pCustomizeButton || old->m_nCommand != command) continue;
    auto it = m_Buttons.begin();
    std::advance(it, i);
    m_Buttons.erase(it);
    if (old == m_pDragButton) m_pDragButton = nullptr;
    delete old;
    // The copy is made after the old button was deleted, so the button passed in must not be one
    // of this list. The loop then moves past the new entry, which keeps it from being replaced
    // again if it has the same command.
    if (InsertButton(button, i) < 0) {
      RebuildMnemonicMap();
      return 0;
    }
    ++replaced;
    if (!all) break;
  }
  RebuildMnemonicMap();
  return replaced;
}

int CKIVToolBar::CommandToIndex(uint32_t command, int start) const {
  int i = 0;
  for (const CKIVToolbarButton* button : m_Buttons) {
    // To find the next button with the same command, pass the last result plus one as the start.
    if (i >= start && button->m_nCommand == command) return i;
    ++i;
  }
  return -1;
}

CKIVToolbarButton* CKIVToolBar::GetButton(int index) const {
  // Accepting any number lets callers pass -1 or an index just past the end and test only for
  // null. The list is walked from the front on each call.
  if (index < 0 || index >= GetCount()) return nullptr;
  auto it = m_Buttons.begin();
  std::advance(it, index);
  return *it;
}

int CKIVToolBar::ButtonToIndex(const CKIVToolbarButton* button) const {
  int i = 0;
  for (const CKIVToolbarButton* b : m_Buttons) {
    // Only the addresses are compared, so the pointer asked about is never followed.
    if (b == button) return i;
    ++i;
  }
  return -1;
}

uint32_t CKIVToolBar::GetItemID(int index) const {
  const CKIVToolbarButton* button = GetButton(index);
  return button != nullptr ? button->m_nCommand : 0;
}

uint32_t CKIVToolBar::GetButtonStyle(int index) const {
  const CKIVToolbarButton* button = GetButton(index);
  return button != nullptr ? button->m_nStyle : 0;
}

std::string CKIVToolBar::GetButtonText(int index) const {
  const CKIVToolbarButton* button = GetButton(index);
  return button != nullptr ? button->m_strText : std::string();
}

void CKIVToolBar::InvalidateButton(int index) {
  if (!created()) return;
  gfx::Rect rect;
  GetRepaintRect(index, &rect);
  // Tested before the rectangle grows: an empty one at 0, 0 would otherwise become 20 by 20 and
  // repaint the corner for an index that does not exist.
  if (rect.IsEmpty()) return;
  // Room for the borders and shadows a button draws around itself.
  rect = {rect.left - 10, rect.top - 10, rect.right + 10, rect.bottom + 10};
  Invalidate(&rect);
}

bool CKIVToolBar::SetButtons(const uint32_t* ids, int count, bool remapImages) {
  // The customise button outlives the reset and comes back at the end.
  CKIVToolbarButton* keptCustomize = nullptr;
  if (m_pCustomizeButton != nullptr) {
    // Taken out of the list first, since DeleteAllButtons deletes whatever is in it.
    m_Buttons.remove(m_pCustomizeButton);
    keptCustomize = m_pCustomizeButton;
    m_pCustomizeButton = nullptr;
  }
  DeleteAllButtons();
  for (CKIVToolbarButton* button : m_OrigButtons) delete button;
  m_OrigButtons.clear();

  // Without commands the bar gets that many separators as placeholders. They are added directly,
  // because InsertSeparator would refuse the first one. An empty command list may also arrive as
  // null, but its count is 0.
  if (ids == nullptr) {
    for (int i = 0; i < count; ++i) {
      auto* separator = new CKIVToolbarButton;
      separator->m_nStyle = tbbs::kSeparator;
      m_Buttons.push_back(separator);
      separator->AttachToBar(this);
    }
  } else {
    int image = m_iImagesOffset;
    for (int i = 0; i < count; ++i) {
      const uint32_t id = ids[i];
      // Records the list as it was asked for, including commands that are refused and a separator
      // at the front that InsertSeparator drops.
      auto* original = new CKIVToolbarButton;
      original->m_nCommand = id;
      if (id == 0) original->m_nStyle = tbbs::kSeparator;
      m_OrigButtons.push_back(original);

      if (id == 0) {
        InsertSeparator();
        continue;
      }
      if (remapImages) {
        auto* button = new CKIVToolbarButton(id, image, nullptr, false, m_bLocked);
        if (InsertButton(button) >= 0) {
          // A locked bar's numbers index its own strip and would be wrong in the shared map.
          if (!m_bLocked) s_DefaultImages[id] = image;
        } else {
          delete button;
        }
        // Counts on for a refused button too, as its picture is still in the strip: with an offset
        // of 5 and 11 forbidden, the commands 10, 11, 12 give 10 image 5 and 12 image 7.
        ++image;
      } else {
        const int known = GetDefaultImage(id);
        // A command without a known image is left off the bar, and the call still succeeds.
        if (known < 0) continue;
        auto* button = new CKIVToolbarButton(id, known, nullptr, false, false);
        if (InsertButton(button) < 0) delete button;
      }
    }
  }

  if (keptCustomize != nullptr) {
    // Put straight at the end; it was never detached from the bar, so it is not attached again.
    m_Buttons.push_back(keptCustomize);
    m_pCustomizeButton = keptCustomize;
  }

  // A bar without a window, such as the one in AddResourceImages, has no layout to redo and nobody
  // to tell.
  if (created()) {
    OnButtonsReset();
    if (ui::Window* owner = BarOwnerWindow(this))
      owner->Send(KIVToolbarMessageIds().resetToolbar, ui::WPARAM(m_nResourceId), 0);
  }
  return true;
}

void CKIVToolBar::EnableCustomizeButton(bool enable, uint32_t command, const std::string& text) {
  if (!enable) {
    if (m_pCustomizeButton == nullptr) return;
    CKIVToolbarButton* button = m_pCustomizeButton;
    m_pCustomizeButton = nullptr;
    if (m_pDragButton == button) m_pDragButton = nullptr;
    // Looked up before the removal, as the button has no index afterwards. It stands last, so no
    // other index needs to move down.
    const int index = ButtonToIndex(button);
    m_Buttons.remove(button);
    for (int* tracked : {&m_iPressed, &m_iHighlighted, &m_iSelected})
      if (*tracked == index) *tracked = -1;
    button->OnCancel();
    delete button;
    RebuildMnemonicMap();
    return;
  }
  // A command of 0, or -1 as the callers pass it, is none.
  const int32_t customizeCommand = int32_t(command);
  if (m_pCustomizeButton == nullptr) {
    auto* button = new CCustomizeButton(customizeCommand, text);
    // Added at the end directly; InsertButton would check its command, and from here on keeps
    // other buttons in front of it.
    m_Buttons.push_back(button);
    button->AttachToBar(this);
    m_pCustomizeButton = button;
  }
  if (auto* customize = dynamic_cast<CCustomizeButton*>(m_pCustomizeButton)) {
    // Calling this again with a button already there only changes its command and text.
    customize->m_nCustomizeCommand = customizeCommand;
    customize->m_strCustomizeText = text;
  }
}

bool CKIVToolBar::IsUserDefined() const {
  KIVFrameHooks* hooks = KIVFrameHooksOf(this);
  return hooks != nullptr && hooks->IsUserDefinedToolbar(this);
}

void CKIVToolBar::EnableTextLabels(bool on) {
  // A bar in menu mode ignores the switch and is not laid out again.
  if (m_bMenuMode) return;
  m_bTextLabels = on;
  RecalcBarLayout();
}

void CKIVToolBar::SetLockedSizes(gfx::Size button, gfx::Size image) {
  m_sizeLockedButton = button;
  m_sizeLockedImage = image;
  m_ImagesLocked.SetImageSize(image);
  m_ColdImagesLocked.SetImageSize(image);
  m_DisabledImagesLocked.SetImageSize(image);
  // The plain size is kept beside the current one, so large icons can be turned off again: 22 by
  // 21 becomes 44 by 42, while the strips keep the plain image size.
  m_sizeCurLockedButton = s_bLargeIcons ? Doubled(button) : button;
  m_sizeCurLockedImage = s_bLargeIcons ? Doubled(image) : image;
}

// ---------------------------------------------------------------------------
// Class-wide.

void CKIVToolBar::SetSizes(gfx::Size button, gfx::Size image) {
  s_sizeButton = button;
  s_sizeImage = image;
  s_sizeCurButton = s_bLargeIcons ? Doubled(button) : button;
  s_sizeCurImage = s_bLargeIcons ? Doubled(image) : image;
  s_Images.SetImageSize(image);
  s_ColdImages.SetImageSize(image);
  s_DisabledImages.SetImageSize(image);
  // Keeps the user's images at the size that SetUserImages asked of them when they were set.
  if (s_pUserImages != nullptr) s_pUserImages->SetImageSize(image);
}

void CKIVToolBar::SetMenuSizes(gfx::Size button, gfx::Size image) {
  s_sizeMenuButton = button;
  s_sizeMenuImage = image;
  s_MenuImages.SetImageSize(image);
}

gfx::Size CKIVToolBar::GetMenuImageSize() {
  // The width alone shows whether a menu size was set.
  return s_sizeMenuImage.cx == -1 ? s_sizeImage : s_sizeMenuImage;
}

gfx::Size CKIVToolBar::GetMenuButtonSize() {
  return s_sizeMenuButton.cx == -1 ? s_sizeButton : s_sizeMenuButton;
}

bool CKIVToolBar::SetUserImages(CKIVImageList* images) {
  if (images == nullptr || images->GetStrip() == nullptr) return false;
  // User images are used beside the shared ones, so a list with another image size is refused and
  // the earlier one stays.
  if (!SameSize(images->GetImageSize(), s_sizeImage)) return false;
  s_pUserImages = images;
  return true;
}

void CKIVToolBar::SetLargeIcons(bool on) {
  s_bLargeIcons = on;
  s_sizeCurButton = on ? Doubled(s_sizeButton) : s_sizeButton;
  s_sizeCurImage = on ? Doubled(s_sizeImage) : s_sizeImage;
  // A bar may go while another lays out; each is looked at alive.
  const std::vector<CKIVToolBar*> bars = s_AllToolbars;
  // All locked bars get their new sizes before the first layout runs, so no bar is laid out while
  // another still has the old ones.
  for (CKIVToolBar* bar : bars) {
    if (!bar->m_bLocked) continue;
    bar->m_sizeCurLockedButton = on ? Doubled(bar->m_sizeLockedButton) : bar->m_sizeLockedButton;
    bar->m_sizeCurLockedImage = on ? Doubled(bar->m_sizeLockedImage) : bar->m_sizeLockedImage;
  }
  for (CKIVToolBar* bar : bars)
    if (std::find(s_AllToolbars.begin(), s_AllToolbars.end(), bar) != s_AllToolbars.end() &&
        ui::IsWindow(bar))
      bar->RecalcBarLayout();
}

bool CKIVToolBar::AddResourceImages(uint32_t toolbarResource, uint32_t bitmapResource,
                                    uint32_t cold, uint32_t menu, uint32_t disabled,
                                    uint32_t disabledMenu) {
  // The temporary bar is loaded for what it leaves behind: the shared strips, sizes and default
  // image numbers. It never gets a window, so it does not enter the list of bars, and its buttons
  // go with it.
  CKIVToolBar loader;
  return loader.LoadFromResource(toolbarResource, cold, menu, false, disabled, disabledMenu,
                                 bitmapResource);
}

const std::vector<CKIVToolBar*>& CKIVToolBar::GetAllToolbars() {
  // This is the live list, which changes as bars come and go; a loop that may create or destroy
  // one should work on a copy, as SetLargeIcons does.
  return s_AllToolbars;
}

int CKIVToolBar::GetCommandButtons(uint32_t command, std::vector<CKIVToolbarButton*>* buttons) {
  if (buttons != nullptr) buttons->clear();
  if (command == 0) return 0;
  int found = 0;
  for (CKIVToolBar* bar : s_AllToolbars) {
    if (!ui::IsWindow(bar)) continue;
    for (CKIVToolbarButton* button : bar->m_Buttons) {
      if (button->m_nCommand != command) continue;
      ++found;
      // The bars still own these buttons, so the pointers last only until a bar changes its list.
      if (buttons != nullptr) buttons->push_back(button);
    }
  }
  return found;
}

void CKIVToolBar::AddBasicCommand(uint32_t command) {
  if (!IsBasicCommand(command)) s_BasicCommands.push_back(command);
}

bool CKIVToolBar::IsBasicCommand(uint32_t command) {
  return std::find(s_BasicCommands.begin(), s_BasicCommands.end(), command) !=
         s_BasicCommands.end();
}

bool CKIVToolBar::IsCommandRarelyUsed(uint32_t command) {
  // While customising, no command counts as rarely used.
  if (s_bCustomizeMode) return false;
  if (command == 0 || command == uint32_t(-1) || kiv_cmd::IsRecentFile(command) ||
      kiv_cmd::IsSystem(command) || kiv_cmd::IsOleVerb(command) || command > kiv_cmd::kLastNormal)
    return false;
  if (g_pUserToolsManager != nullptr && command == g_pUserToolsManager->PlaceholderCommand())
    return false;
  // Until some basic command has been named, no command counts as rarely used, so the usage counts
  // only matter once there is a basic set.
  if (s_BasicCommands.empty() || IsBasicCommand(command)) return false;
  return !KIVCommandsUsage().IsOftenUsed(command);
}

bool CKIVToolBar::IsCommandPermitted(uint32_t command) {
  // Whatever is not on the list is allowed, so an empty list permits everything.
  return std::find(s_ForbiddenCommands.begin(), s_ForbiddenCommands.end(), command) ==
         s_ForbiddenCommands.end();
}

void CKIVToolBar::CleanUpImages() {
  s_Images.Clear();
  s_ColdImages.Clear();
  s_MenuImages.Clear();
  s_DisabledImages.Clear();
  s_DisabledMenuImages.Clear();
  // The numbers point into the strips cleared above and would pick wrong images once new ones are
  // loaded.
  s_DefaultImages.clear();
  KIVCommandsUsage().ClearCounts();
}

int CKIVToolBar::GetDefaultImage(uint32_t command) {
  auto it = s_DefaultImages.find(command);
  return it != s_DefaultImages.end() ? it->second : -1;
}

// ---------------------------------------------------------------------------
// The message table: each handler lives with the behaviour it belongs to.

namespace {

}  // namespace

ui::LRESULT CKIVToolBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Worked out for each message, but it is a point only for those whose lParam holds one.
  const gfx::Point point = ui::LParamToPoint(lParam);
  switch (message) {
    case ui::msg::kCreate:
      // The base class goes first, and if it refuses, the bar is neither listed nor made a drop
      // target.
      if (ControlBar::WindowProc(message, wParam, lParam) == -1) return -1;
      return OnCreateBar();
    case ui::msg::kDestroy:
      // The bar's own clean-up runs first, and the message then goes on to the base class.
      OnDestroyBar();
      break;

    // Input.
    case ui::msg::kMouseMove:
      OnMouseMove(point);
      return 0;
    case ui::msg::kLButtonDown:
      OnLButtonDown(point);
      return 0;
    case ui::msg::kLButtonUp:
      OnLButtonUp(point);
      return 0;
    case ui::msg::kLButtonDblClk:
      OnLButtonDblClk(point);
      return 0;
    case ui::msg::kCancelMode:
      ControlBar::WindowProc(message, wParam, lParam);
      OnCancelMode();
      return 0;
    case ui::msg::kMouseLeave:
      OnMouseLeave();
      return 0;
    case ui::msg::kSetFocus:
      OnSetFocus(reinterpret_cast<ui::Window*>(wParam));
      return 0;
    case ui::msg::kKillFocus:
      OnKillFocus(reinterpret_cast<ui::Window*>(wParam));
      return 0;
    case ui::msg::kContextMenu:
      OnContextMenu(point);
      return 0;
    case ui::msg::kHelpHitTest:
      return OnHelpHitTest(point);
    case ui::msg::kSetCursor:
      if (OnCustomizeSetCursor()) return 1;
      break;

    // What the bar answers while it is edited.
    case ui::msg::kCtlColorEdit:
    case ui::msg::kCtlColorListBox:
    case ui::msg::kCtlColorButton:
    case ui::msg::kCtlColorScrollBar:
    case ui::msg::kCtlColorStatic:
      // A null brush means the bar has no colour of its own to give, and the base class answers.
      if (const gfx::Brush* brush =
              OnCustomizeCtlColor(reinterpret_cast<gfx::DrawContext*>(wParam),
                                  reinterpret_cast<ui::Window*>(lParam), message))
        return reinterpret_cast<ui::LRESULT>(brush);
      break;
    case ui::msg::kShowWindow:
      // Bars are shown and hidden without a change of position: this is
      // where a bar learns of it. A move or resize needs no more than the
      // platform does, which draws the frame again whenever it changes.
      OnCustomizeShowWindow(wParam != 0);
      break;

    // Commands of hosted controls, and what other code asks a toolbar.
    case ui::msg::kCommand:
      // The button context menu's commands, and the new menu item's.
      if (lParam == 0 && OnCustomizeCommand(ui::LowWord(wParam))) return 0;
      // Reached when the customising code did not want the command or it came from a control; what
      // is not handled here goes to the base class.
      if (OnCommand(wParam, lParam)) return 0;
      break;
    case ui::tb::kButtonCount:
    case ui::tb::kGetItemRect:
    case ui::tb::kGetButton:
    case ui::tb::kGetButtonText:
      return OnCompatMessage(message, wParam, lParam);

    // Layout and painting.
    case ui::msg::kSize:
      ControlBar::WindowProc(message, wParam, lParam);
      OnSize();
      return 0;
    case ui::msg::kWindowPosChanging: {
      // The base class settles the new position first, and its result is the one returned.
      const ui::LRESULT result = ControlBar::WindowProc(message, wParam, lParam);
      OnWindowPosChanging();
      return result;
    }
    case ui::msg::kSettingChange:
      ControlBar::WindowProc(message, wParam, lParam);
      OnSettingChange(uint32_t(wParam));
      return 0;
    case ui::msg::kSysColorChange:
      OnSysColorChange();
      return 0;
    case ui::msg::kEraseBackground:
      // Painting covers the whole client area through its own buffer.
      return 1;
    case ui::msg::kNcCalcSize:
      // The base class takes its part of the frame off first, and the bar then works on the
      // rectangle that is left.
      ControlBar::WindowProc(message, wParam, lParam);
      OnNcCalcSize(reinterpret_cast<gfx::Rect*>(lParam));
      return 0;
    case ui::msg::kNcPaint:
      OnNcPaint(reinterpret_cast<gfx::DrawContext*>(wParam));
      return 0;
    case ui::msg::kNcHitTest:
      // The whole bar counts as client area, borders and gripper included, so presses there arrive
      // as the ordinary mouse messages handled above.
      return ui::ht::kClient;
    default:
      break;
  }
  return ControlBar::WindowProc(message, wParam, lParam);
}

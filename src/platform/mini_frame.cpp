// Mini frames and how they follow their frame. The frame learns nothing new:
// it tells the windows it owns about its caption and its minimised state
// (OwnerStateMessage), and a following mini frame keeps the frame's caption
// active by sending it the activation message while it is active itself.
#include "platform/mini_frame.h"

namespace ui {

namespace {

void RegisterMiniFrameClass() {
  if (FindWindowClass(MiniFrameWindow::kClassName)) return;
  WindowClass wc;
  wc.name = MiniFrameWindow::kClassName;
  wc.style = cs::kDoubleClicks;
  wc.cursor = LoadStandardCursor(cursor_id::kArrow);
  wc.backgroundColor = color::kButtonFace + 1;
  RegisterWindowClass(wc);
}

}  // namespace

MiniFrameWindow::MiniFrameWindow() = default;
MiniFrameWindow::~MiniFrameWindow() = default;

bool MiniFrameWindow::CreateMiniFrame(const std::string& title, uint32_t style, const Rect& rect,
                                      Window* owner, int id) {
  RegisterMiniFrameClass();
  uint32_t windowStyle = (style & ~uint32_t(ws::kChild)) | ws::kPopup | ws::kCaption;
  if (style & (mfs::kThickFrame | mfs::k4ThickFrame)) windowStyle |= ws::kThickFrame;
  return Create(kClassName, title, windowStyle, wsx::kToolWindow, rect,
                owner ? owner->GetTopLevel() : nullptr, id);
}

bool MiniFrameWindow::FollowsFrame() const {
  return (style() & mfs::kSyncActive) && GetOwner() != nullptr;
}

bool MiniFrameWindow::IsOfFrameFamily(const Window* w) const {
  if (w == nullptr) return false;
  Window* owner = GetOwner();
  if (w == owner) return true;
  const auto* mini = dynamic_cast<const MiniFrameWindow*>(w);
  return mini && mini->GetOwner() == owner && (mini->style() & mfs::kSyncActive);
}

void MiniFrameWindow::SetCaption(bool active) {
  captionActive_ = active;
  DefaultProc(msg::kNcActivate, active ? 1 : 0, 0);
}

LRESULT MiniFrameWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == OwnerStateMessage() && FollowsFrame() &&
      reinterpret_cast<Window*>(lParam) == GetOwner()) {
    switch (wParam) {
      case ownerstate::kActive:
        SetCaption(true);
        break;
      case ownerstate::kInactive:
        // The frame turns inactive also when this window takes over; keep
        // the caption then.
        SetCaption(IsOfFrameFamily(GetActive()) || GetActive() == this);
        break;
      case ownerstate::kMinimized:
        if (style() & ws::kVisible) {
          hiddenWithFrame_ = true;
          Show(sw::kHide);
        }
        break;
      case ownerstate::kRestored:
        if (hiddenWithFrame_) {
          hiddenWithFrame_ = false;
          Show(sw::kShowNA);
        }
        break;
      default:
        break;
    }
    return 0;
  }
  switch (message) {
    case msg::kNcActivate: {
      if (!FollowsFrame()) {
        captionActive_ = wParam != 0;
        return DefaultProc(message, wParam, lParam);
      }
      Window* owner = GetOwner();
      if (wParam != 0) {
        SetCaption(true);
        // The frame's caption stays active while this window is.
        SendMessage(owner, msg::kNcActivate, 1, 0);
        return 1;
      }
      Window* now = GetActive();
      if (IsOfFrameFamily(now)) {
        SetCaption(true);
        return 1;
      }
      SetCaption(false);
      // Activation left the family: the frame, kept active for us, follows.
      SendMessage(owner, msg::kNcActivate, 0, 0);
      return 1;
    }
    case msg::kQueryFloatStatus:
      // Another window asks whether this one keeps its frame active, so that
      // it can keep its own caption active while this one is.
      return (style() & mfs::kSyncActive) ? LRESULT(wParam & floatstatus::kSyncActive) : 0;
    case msg::kGetMinMaxInfo:
      // A palette is as small as its contents; the usual least width of a
      // captioned window is for windows with caption buttons and a title.
      if (auto* info = reinterpret_cast<MinMaxInfo*>(lParam)) info->minTrackSize = Point{1, 1};
      return 0;
    case msg::kShowWindow:
      // Shown by its owner again, or on purpose: no longer waiting for the
      // frame's restore.
      if (wParam != 0) hiddenWithFrame_ = false;
      break;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace ui

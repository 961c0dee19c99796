// The host toolkit's part of the windows: one frameless toolkit window per
// shown top-level window, which shows the composed image unchanged and turns
// the toolkit's input into our input (routed by our own hit test), takes
// files dropped by other programs for the windows that accept them, plus the
// key table from toolkit keys to virtual-key codes and the event wait of the
// pump.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QBitmap>
#include <QtGui/QCursor>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QMoveEvent>
#include <QtGui/QPainter>
#include <QtGui/QRasterWindow>
#include <QtGui/QScreen>
#include <QtGui/QTabletEvent>
#include <QtGui/QWheelEvent>

#include "platform/host_testing.h"
#include "platform/tablet_internal.h"
#include "platform/uri_list.h"
#include "platform/window_internal.h"

namespace ui {

namespace {

struct KeyPair {
  int qt;
  uint32_t vk;
};

// Every toolkit key the program distinguishes; letters and digits map to
// their ASCII codes outside the table.
constexpr KeyPair kKeyTable[] = {
    {Qt::Key_Backspace, vk::kBack},
    {Qt::Key_Tab, vk::kTab},
    {Qt::Key_Backtab, vk::kTab},
    {Qt::Key_Clear, vk::kClear},
    {Qt::Key_Return, vk::kReturn},
    {Qt::Key_Enter, vk::kReturn},
    {Qt::Key_Shift, vk::kShift},
    {Qt::Key_Control, vk::kControl},
    {Qt::Key_Alt, vk::kMenu},
    {Qt::Key_Pause, vk::kPause},
    {Qt::Key_CapsLock, vk::kCapital},
    {Qt::Key_Escape, vk::kEscape},
    {Qt::Key_Space, vk::kSpace},
    {Qt::Key_PageUp, vk::kPrior},
    {Qt::Key_PageDown, vk::kNext},
    {Qt::Key_End, vk::kEnd},
    {Qt::Key_Home, vk::kHome},
    {Qt::Key_Left, vk::kLeft},
    {Qt::Key_Up, vk::kUp},
    {Qt::Key_Right, vk::kRight},
    {Qt::Key_Down, vk::kDown},
    {Qt::Key_Insert, vk::kInsert},
    {Qt::Key_Delete, vk::kDelete},
    {Qt::Key_Help, vk::kHelp},
    {Qt::Key_NumLock, vk::kNumLock},
    {Qt::Key_ScrollLock, vk::kScroll},
    {Qt::Key_Asterisk, vk::kMultiply},
    {Qt::Key_Plus, vk::kOemPlus},
    {Qt::Key_Equal, vk::kOemPlus},
    {Qt::Key_Comma, vk::kOemComma},
    {Qt::Key_Less, vk::kOemComma},
    {Qt::Key_Minus, vk::kOemMinus},
    {Qt::Key_Underscore, vk::kOemMinus},
    {Qt::Key_Period, vk::kOemPeriod},
    {Qt::Key_Greater, vk::kOemPeriod},
    {Qt::Key_Slash, vk::kOem2},
    {Qt::Key_Question, vk::kOem2},
    {Qt::Key_Semicolon, vk::kOem1},
    {Qt::Key_Colon, vk::kOem1},
    {Qt::Key_QuoteLeft, vk::kOem3},
    {Qt::Key_AsciiTilde, vk::kOem3},
    {Qt::Key_BracketLeft, vk::kOem4},
    {Qt::Key_BraceLeft, vk::kOem4},
    {Qt::Key_Backslash, vk::kOem5},
    {Qt::Key_Bar, vk::kOem5},
    {Qt::Key_BracketRight, vk::kOem6},
    {Qt::Key_BraceRight, vk::kOem6},
    {Qt::Key_Apostrophe, vk::kOem7},
    {Qt::Key_QuoteDbl, vk::kOem7},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

uint32_t VirtualKeyOf(const QKeyEvent& e) {
  const int key = e.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint32_t('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    if (e.modifiers() & Qt::KeypadModifier) return vk::kNumpad0 + uint32_t(key - Qt::Key_0);
    return uint32_t('0' + (key - Qt::Key_0));
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::kF1 + uint32_t(key - Qt::Key_F1);
  for (const KeyPair& k : kKeyTable)
    if (k.qt == key) return k.vk;
  return 0;
}

// The side of Shift, Ctrl and Alt from the key's native code, which on this
// system is the X key symbol (Shift_L 0xFFE1 ... Alt_R 0xFFEA); 0 when the
// host gives none (off-screen) or the key is not one of them.
uint32_t SideKeyOf(const QKeyEvent& e, uint32_t pairKey) {
  struct SideKey {
    uint32_t keySym;
    uint32_t pairKey;
    uint32_t side;
  };
  static constexpr SideKey kSides[] = {
      {0xFFE1, vk::kShift, vk::kLShift},     {0xFFE2, vk::kShift, vk::kRShift},
      {0xFFE3, vk::kControl, vk::kLControl}, {0xFFE4, vk::kControl, vk::kRControl},
      {0xFFE9, vk::kMenu, vk::kLMenu},       {0xFFEA, vk::kMenu, vk::kRMenu},
  };
  const uint32_t sym = e.nativeVirtualKey();
  for (const SideKey& k : kSides)
    if (k.keySym == sym && k.pairKey == pairKey) return k.side;
  return 0;
}

// The toolkit's key of a virtual key (the first the table gives), for tests
// that hand the host key events; 0 when there is none.
int QtKeyOf(uint32_t virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key_A + int(virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return Qt::Key_0 + int(virtualKey - '0');
  for (const KeyPair& k : kKeyTable)
    if (k.vk == virtualKey) return k.qt;
  return 0;
}

int ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return 0;
    case Qt::RightButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    default:
      return -1;
  }
}

class QtHostWindow final : public QRasterWindow, public HostWindow {
 public:
  explicit QtHostWindow(ui::Window* window) : window_(window) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (window->exStyle() & wsx::kToolWindow) flags |= Qt::Tool;
    if (window->exStyle() & wsx::kTransparent)
      flags |= Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    setFlags(flags);
  }

  void Present(const gfx::Bitmap& image, const Rect& screen) override {
    // Our pixels are blue, green, red, unused in memory: the toolkit's 32-bit
    // RGB format on this byte order, so the image goes over unchanged.
    // The image is kept between frames, so a frame costs a copy and no
    // allocation.
    if (image_.width() != image.width() || image_.height() != image.height() ||
        image_.format() != QImage::Format_RGB32)
      image_ = QImage(image.width(), image.height(), QImage::Format_RGB32);
    const size_t rowBytes = size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
      std::memcpy(image_.scanLine(y), image.bits() + size_t(y) * size_t(image.bytesPerRow()),
                  rowBytes);
    const QRect wanted(screen.left, screen.top, screen.Width(), screen.Height());
    if (geometry() != wanted) {
      // The desktop reports the move back later; it is ours, not its own.
      if (handle() && geometry().topLeft() != wanted.topLeft()) {
        if (requested_.size() >= kRequestsKept) requested_.erase(requested_.begin());
        requested_.push_back(wanted.topLeft());
      }
      setGeometry(wanted);
    }
    if (!isVisible()) show();
    update();
  }

  void SetVisible(bool visible) override {
    if (visible && !isVisible()) show();
    if (!visible && isVisible()) hide();
  }

  void SetCursorImage(const Cursor* cursor) override {
    if (!cursor) {
      setCursor(QCursor(Qt::BlankCursor));
      return;
    }
    switch (cursor->id) {
      case cursor_id::kArrow:
        setCursor(QCursor(Qt::ArrowCursor));
        return;
      case cursor_id::kIBeam:
        setCursor(QCursor(Qt::IBeamCursor));
        return;
      case cursor_id::kWait:
        setCursor(QCursor(Qt::WaitCursor));
        return;
      case cursor_id::kSizeWE:
        setCursor(QCursor(Qt::SizeHorCursor));
        return;
      case cursor_id::kSizeNS:
        setCursor(QCursor(Qt::SizeVerCursor));
        return;
      case cursor_id::kSizeNWSE:
        setCursor(QCursor(Qt::SizeFDiagCursor));
        return;
      case cursor_id::kSizeNESW:
        setCursor(QCursor(Qt::SizeBDiagCursor));
        return;
      case cursor_id::kSizeAll:
        setCursor(QCursor(Qt::SizeAllCursor));
        return;
      default:
        break;
    }
    // AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 transparent, AND 1 XOR
    // 1 inverted: the toolkit's bitmap is the inverse of AND xor XOR, its mask
    // the inverse of AND.
    uint8_t bits[128];
    uint8_t mask[128];
    for (int i = 0; i < 128; ++i) {
      // The toolkit's monochrome data is least significant bit first.
      auto flip = [](uint8_t v) {
        uint8_t r = 0;
        for (int b = 0; b < 8; ++b)
          if (v & (1 << b)) r |= uint8_t(0x80 >> b);
        return r;
      };
      bits[i] = flip(uint8_t(~(cursor->image.andMask[i] ^ cursor->image.xorMask[i])));
      mask[i] = flip(uint8_t(~cursor->image.andMask[i]));
    }
    setCursor(QCursor(QBitmap::fromData(QSize(32, 32), bits),
                      QBitmap::fromData(QSize(32, 32), mask), cursor->image.hotX,
                      cursor->image.hotY));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image_);
    if (isExposed()) ++frames_;
  }

  Point ScreenPoint(const QPointF& local) const {
    const Rect r = window_->GetWindowRect();
    return Point{r.left + int32_t(local.x()), r.top + int32_t(local.y())};
  }
  // The pointer's place on the screen as the display saw it: while a window
  // moves under the pointer, input made before the display took the move
  // is relative to where the window was then.
  static Point GlobalPoint(const QSinglePointEvent* e) {
    const QPointF at = e->globalPosition();
    return Point{int32_t(at.x()), int32_t(at.y())};
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    InjectMouseMove(GlobalPoint(e));
    e->accept();
  }
  void mousePressEvent(QMouseEvent* e) override {
    const int b = ButtonOf(e->button());
    if (b >= 0) InjectMouse(true, b, GlobalPoint(e));
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // Double clicks are ours to decide. The toolkit has already delivered the
    // second press on its own; this event is no further press.
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const int b = ButtonOf(e->button());
    if (b >= 0) InjectMouse(false, b, GlobalPoint(e));
    e->accept();
  }
  void wheelEvent(QWheelEvent* e) override {
    // With Alt held the toolkit turns the vertical wheel into a horizontal
    // one; our windows know one wheel and read Alt themselves, so the turned
    // delta is taken back.
    const QPoint angle = e->angleDelta();
    const bool turned = angle.y() == 0 && (e->modifiers() & Qt::AltModifier);
    const int delta = turned ? angle.x() : angle.y();
    // A sideways wheel, or the start or end of a touchpad scroll, turns
    // nothing our windows know.
    if (delta != 0) InjectWheel(delta, GlobalPoint(e));
    e->accept();
  }
  // A move of the toolkit's window that this side did not ask for (the
  // desktop's, or the user's through it) is offered to the window, which
  // decides where it goes (HostMovedMessage).
  void moveEvent(QMoveEvent* e) override {
    QRasterWindow::moveEvent(e);
    const QPoint at = e->pos();
    const auto ours = std::find(requested_.begin(), requested_.end(), at);
    if (ours != requested_.end()) {
      requested_.erase(requested_.begin(), ours + 1);
      return;
    }
    if (!IsWindow(window_) || !isVisible()) return;
    const Rect r = window_->GetWindowRect();
    if (at.x() == r.left && at.y() == r.top) return;
    outsideAt_ = Point{at.x(), at.y()};
    outsideWaiting_ = true;
    PostMessage(window_, HostMovedMessage(), 0, 0);
  }
  // The pen's packet goes out first and the event stays unaccepted: the
  // toolkit then makes the mouse input of the same pen input, which follows
  // the packet through the queue.
  void tabletEvent(QTabletEvent* e) override {
    const QEvent::Type type = e->type();
    if (type == QEvent::TabletPress || type == QEvent::TabletMove || type == QEvent::TabletRelease)
      PostTabletPacket(ScreenPoint(e->position()), e->pressure());
    e->ignore();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const uint32_t key = VirtualKeyOf(*e);
    const QString text = e->text();
    uint32_t character = 0;
    if (!text.isEmpty() && !(e->modifiers() & Qt::ControlModifier))
      character = text.toUcs4().value(0);
    if (key != 0) InjectKey(SideOrKey(*e, key), true, 1, character);
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (e->isAutoRepeat()) return;
    const uint32_t key = VirtualKeyOf(*e);
    if (key != 0) InjectKey(SideOrKey(*e, key), false, 1, 0);
    e->accept();
  }
  static uint32_t SideOrKey(const QKeyEvent& e, uint32_t key) {
    const uint32_t side = SideKeyOf(e, key);
    return side ? side : key;
  }
  // Text an input method commits becomes one character message per
  // character (code point); text it is still composing is its own to show.
  void InputMethodText(QInputMethodEvent* e) {
    for (const uint c : e->commitString().toUcs4())
      InjectCharacter(uint32_t(c));
    e->accept();
  }
  void AnswerInputMethodQuery(QInputMethodQueryEvent* e) {
    if (e->queries() & Qt::ImEnabled) e->setValue(Qt::ImEnabled, true);
    if (e->queries() & Qt::ImHints) e->setValue(Qt::ImHints, int(Qt::ImhNone));
    if (e->queries() & Qt::ImCursorRectangle) {
      // The input method's window goes near the pointer.
      const Rect frame = IsWindow(window_) ? window_->GetWindowRect() : Rect{};
      const Point at = GetCursorPos();
      e->setValue(Qt::ImCursorRectangle, QRect(at.x - frame.left, at.y - frame.top, 1, 16));
    }
    e->accept();
  }
  bool TakeOutsideMove(Point* topLeft) override {
    if (!outsideWaiting_) return false;
    outsideWaiting_ = false;
    *topLeft = outsideAt_;
    return true;
  }

  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::Close:
        // Closing is the program's decision.
        if (IsWindow(window_)) PostMessage(window_, msg::kClose, 0, 0);
        e->ignore();
        return true;
      case QEvent::DragEnter:
      case QEvent::DragMove:
        DragOverFiles(static_cast<QDragMoveEvent*>(e));
        return true;
      case QEvent::DragLeave:
        e->accept();
        return true;
      case QEvent::Drop:
        DropFilesEvent(static_cast<QDropEvent*>(e));
        return true;
      case QEvent::InputMethod:
        InputMethodText(static_cast<QInputMethodEvent*>(e));
        return true;
      case QEvent::InputMethodQuery:
        AnswerInputMethodQuery(static_cast<QInputMethodQueryEvent*>(e));
        return true;
      default:
        return QRasterWindow::event(e);
    }
  }

 public:
  int frames() const { return frames_; }

 private:
  static constexpr const char* kUriList = "text/uri-list";

  // The window that takes files dropped at a screen point: the deepest of
  // ours there (our own hit test), or its nearest ancestor, that accepts
  // files and is enabled; null when none does.
  ui::Window* FileDropWindow(Point screen) const {
    if (!IsWindow(window_) || !window_->IsEnabled()) return nullptr;
    ui::Window* w = window_;
    const Point client = window_->ScreenToClient(screen);
    if (Contains(window_->GetClientRect(), client)) {
      if (ui::Window* under = window_->ChildFromPoint(client)) w = under;
    }
    for (; w; w = w->GetParent())
      if ((w->exStyle() & wsx::kAcceptFiles) && w->IsEnabled()) return w;
    return nullptr;
  }

  // Files are only ever copied from the other program: a move would let it
  // delete what it dropped. A source that offers neither copy nor link is
  // refused.
  static bool TakeAsCopy(QDropEvent* e) {
    if (e->possibleActions() & Qt::CopyAction) {
      e->setDropAction(Qt::CopyAction);
      return true;
    }
    if (e->possibleActions() & Qt::LinkAction) {
      e->setDropAction(Qt::LinkAction);
      return true;
    }
    return false;
  }

  void DragOverFiles(QDragMoveEvent* e) {
    const QMimeData* data = e->mimeData();
    if (data && data->hasFormat(QLatin1String(kUriList)) &&
        FileDropWindow(ScreenPoint(e->position())) && TakeAsCopy(e))
      e->accept();
    else
      e->ignore();
  }

  void DropFilesEvent(QDropEvent* e) {
    const QMimeData* data = e->mimeData();
    const Point screen = ScreenPoint(e->position());
    if (!data || !FileDropWindow(screen)) {
      e->ignore();
      return;
    }
    // The bytes come with their length; the decoder keeps only local files.
    const QByteArray bytes = data->data(QLatin1String(kUriList));
    std::vector<std::string> paths = LocalPathsFromUriList(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    if (paths.empty() || !TakeAsCopy(e)) {
      e->ignore();
      return;
    }
    e->accept();
    // The message goes out once the toolkit has finished the drop, so that the
    // other program is not kept waiting while the receiver opens files or
    // shows a message box. The window under the point is looked up again
    // then; nothing is kept that could outlive its window.
    QTimer::singleShot(0, this, [this, screen, paths = std::move(paths)]() {
      ui::Window* target = FileDropWindow(screen);
      if (!target) return;
      DropFiles record;
      record.point = target->ScreenToClient(screen);
      record.paths = paths;
      SendMessage(target, msg::kDropFiles, 0, reinterpret_cast<LPARAM>(&record));
    });
  }

  ui::Window* window_;
  QImage image_;
  int frames_ = 0;
  // Places this side asked for that the display has not reported yet, oldest
  // first, and the last place the desktop moved the window to on its own.
  static constexpr size_t kRequestsKept = 64;
  std::vector<QPoint> requested_;
  Point outsideAt_;
  bool outsideWaiting_ = false;
};

QtHostWindow* HostOf(const Window* window) {
  if (!IsWindow(window)) return nullptr;
  return dynamic_cast<QtHostWindow*>(D(window).host.get());
}

}  // namespace

namespace testing {

int FramesShown(const Window* window) {
  const QtHostWindow* host = HostOf(window);
  return host ? host->frames() : 0;
}

void SyncWithDisplay() {
  if (QGuiApplication::instance() != nullptr) QGuiApplication::sync();
}

bool MoveHostFromOutside(Window* window, Point topLeft) {
  QtHostWindow* host = HostOf(window);
  if (!host) return false;
  host->setPosition(topLeft.x, topLeft.y);
  return true;
}

Rect HostGeometry(const Window* window) {
  const QtHostWindow* host = HostOf(window);
  if (!host) return Rect{};
  const QRect g = host->geometry();
  return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

uint64_t HostNativeId(const Window* window) {
  const QtHostWindow* host = HostOf(window);
  return host && host->handle() ? uint64_t(host->winId()) : 0;
}

bool DropUriListOnHost(Window* window, Point client, std::span<const uint8_t> uriList) {
  QtHostWindow* host = HostOf(window);
  if (!host) return false;
  const Point screen = window->ClientToScreen(client);
  const Rect frame = window->GetWindowRect();
  const QPoint local(screen.x - frame.left, screen.y - frame.top);
  QMimeData data;
  data.setData(
      QLatin1String("text/uri-list"),
      QByteArray(reinterpret_cast<const char*>(uriList.data()), qsizetype(uriList.size())));
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(local, offered, &data, Qt::LeftButton, Qt::NoModifier);
  enter.ignore();
  QCoreApplication::sendEvent(host, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(local), offered, &data, Qt::LeftButton, Qt::NoModifier);
  drop.ignore();
  QCoreApplication::sendEvent(host, &drop);
  return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

bool InputMethodOnHost(Window* window, const std::string& preedit, const std::string& commit) {
  QtHostWindow* host = HostOf(window);
  if (!host) return false;
  QInputMethodEvent event(QString::fromStdString(preedit), {});
  event.setCommitString(QString::fromStdString(commit));
  event.ignore();
  QCoreApplication::sendEvent(host, &event);
  return event.isAccepted();
}

bool KeyOnHost(Window* window, uint32_t virtualKey, uint32_t nativeKey, bool down) {
  QtHostWindow* host = HostOf(window);
  const int qtKey = QtKeyOf(virtualKey);
  if (!host || qtKey == 0) return false;
  QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, Qt::NoModifier, 0, nativeKey,
                  0);
  event.ignore();
  QCoreApplication::sendEvent(host, &event);
  return event.isAccepted();
}

bool WheelOnHost(Window* window, Point client, int angleX, int angleY, bool alt) {
  QtHostWindow* host = HostOf(window);
  if (!host) return false;
  const Point screen = window->ClientToScreen(client);
  const Rect frame = window->GetWindowRect();
  const QPointF local(screen.x - frame.left, screen.y - frame.top);
  QWheelEvent event(local, QPointF(screen.x, screen.y), QPoint(), QPoint(angleX, angleY),
                    Qt::NoButton, alt ? Qt::AltModifier : Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  event.ignore();
  QCoreApplication::sendEvent(host, &event);
  return event.isAccepted();
}

bool LeftButtonOnHost(Window* window, Point client, HostButtonEvent what) {
  QtHostWindow* host = HostOf(window);
  if (!host) return false;
  const Point screen = window->ClientToScreen(client);
  const Rect frame = window->GetWindowRect();
  const QPointF local(screen.x - frame.left, screen.y - frame.top);
  const QEvent::Type type = what == HostButtonEvent::kPress     ? QEvent::MouseButtonPress
                            : what == HostButtonEvent::kRelease ? QEvent::MouseButtonRelease
                                                                : QEvent::MouseButtonDblClick;
  const Qt::MouseButtons held =
      what == HostButtonEvent::kRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, local, QPointF(screen.x, screen.y), Qt::LeftButton, held, Qt::NoModifier);
  event.ignore();
  QCoreApplication::sendEvent(host, &event);
  return event.isAccepted();
}

bool PenEventOnHost(Window* window, PenAction action, Point client, double pressure) {
  QtHostWindow* host = HostOf(window);
  if (!host || action == PenAction::kNear || action == PenAction::kAway) return false;
  const Point screen = window->ClientToScreen(client);
  const Rect frame = window->GetWindowRect();
  return SendTestPenEvent(host, action, Point{screen.x - frame.left, screen.y - frame.top}, screen,
                          pressure);
}

}  // namespace testing

std::unique_ptr<HostWindow> MakeHostWindow(Window* window) {
  if (QGuiApplication::instance() == nullptr) return nullptr;
  return std::make_unique<QtHostWindow>(window);
}

void HostProcessEvents(bool wait, int timeoutMs) {
  if (QCoreApplication::instance() == nullptr) return;
  if (!wait) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // A timer wakes the wait when the next of our timers is due.
  QTimer wake;
  wake.setSingleShot(true);
  if (timeoutMs >= 0) wake.start(timeoutMs);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void EnsurePlatform() {
  static bool started = false;
  if (started) return;
  started = true;
  gfx::EnsureGraphics();
  WatchTabletProximity();
  // On a real display the screen's metrics are the display's; offscreen the
  // fixed ones stay, so that tests see the same screen everywhere.
  if (!HasDisplay()) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect whole = screen->geometry();
  const QRect usable = screen->availableGeometry();
  Platform& p = P();
  p.metrics[sm::kCxScreen] = whole.width();
  p.metrics[sm::kCyScreen] = whole.height();
  p.metrics[sm::kCxFullScreen] = usable.width();
  p.metrics[sm::kCyFullScreen] = std::max(0, usable.height() - p.metrics[sm::kCyCaption]);
  p.workArea = Rect{usable.left(), usable.top(), usable.left() + usable.width(),
                    usable.top() + usable.height()};
}

bool HasDisplay() {
  gfx::EnsureGraphics();
  const QString name = QGuiApplication::platformName();
  return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

}  // namespace ui

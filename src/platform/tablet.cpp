// Pen tablets: the toolkit's proximity notices and its list of input devices.
// The pen's packets come from the host windows (qt_host.cpp), which leave the
// tablet events unaccepted so that the toolkit makes the pen's mouse input
// from them as well.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtGui/QInputDevice>
#include <QtGui/QPointingDevice>
#include <QtGui/QTabletEvent>

#include "platform/tablet_internal.h"
#include "platform/window_internal.h"
#include "platform/window_testing.h"

namespace ui {

namespace {

// The device list a test put in place of the toolkit's.
std::optional<std::vector<testing::InputDeviceKind>>& ListedDevicesForTests() {
  static std::optional<std::vector<testing::InputDeviceKind>> devices;
  return devices;
}

void PostToTopLevels(uint32_t message, WPARAM wParam, LPARAM lParam) {
  for (Window* top : Window::TopLevelWindows())
    PostMessage(top, message, wParam, lParam);
}

// Sees the proximity notices the toolkit sends the application object; lets
// every event through. Owned by the application object it watches.
class TabletProximityWatch final : public QObject {
 public:
  explicit TabletProximityWatch(QObject* application) : QObject(application) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (watched == parent() &&
        (type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity))
      PostToTopLevels(msg::kTabletProximity, 0,
                      MakeLParam(type == QEvent::TabletEnterProximity ? 1 : 0, 0));
    return QObject::eventFilter(watched, e);
  }
};

// The pen of the tests' events: made once, kept for the run, since the
// toolkit's events refer to their device.
const QPointingDevice* TestPen() {
  static const QPointingDevice* pen = new QPointingDevice(
      QStringLiteral("test pen"), 0x5E71, QInputDevice::DeviceType::Stylus,
      QPointingDevice::PointerType::Pen,
      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
  return pen;
}

}  // namespace

bool SendTestPenEvent(QObject* receiver, testing::PenAction action, Point local, Point screen,
                      double pressure) {
  if (receiver == nullptr) return false;
  QEvent::Type type = QEvent::TabletMove;
  Qt::MouseButton button = Qt::NoButton;
  Qt::MouseButtons buttons = Qt::LeftButton;
  switch (action) {
    case testing::PenAction::kPress:
      type = QEvent::TabletPress;
      button = Qt::LeftButton;
      break;
    case testing::PenAction::kMove:
      break;
    case testing::PenAction::kRelease:
      type = QEvent::TabletRelease;
      button = Qt::LeftButton;
      buttons = Qt::NoButton;
      break;
    case testing::PenAction::kNear:
      type = QEvent::TabletEnterProximity;
      buttons = Qt::NoButton;
      break;
    case testing::PenAction::kAway:
      type = QEvent::TabletLeaveProximity;
      buttons = Qt::NoButton;
      break;
  }
  QTabletEvent event(type, TestPen(), QPointF(local.x, local.y), QPointF(screen.x, screen.y),
                     pressure, 0.0f, 0.0f, 0.0f, 0.0, 0.0f, Qt::NoModifier, button, buttons);
  event.ignore();
  QCoreApplication::sendEvent(receiver, &event);
  return event.isAccepted();
}

void PostTabletPacket(Point screen, double pressure) {
  Platform& p = P();
  Window* target = p.capture && IsWindow(p.capture) ? p.capture : Window::FromPoint(screen);
  if (target == nullptr) return;
  const long scaled = std::lround(std::clamp(pressure, 0.0, 1.0) * double(kTabletPressureMax));
  PostMessage(target, msg::kTabletPacket, WPARAM(scaled), PointToLParam(screen));
}

void WatchTabletProximity() {
  static bool watching = false;
  QCoreApplication* application = QCoreApplication::instance();
  if (watching || application == nullptr) return;
  watching = true;
  // The pen's mouse input comes from the tablet events no window accepts.
  QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTabletEvents, true);
  application->installEventFilter(new TabletProximityWatch(application));
}

void ResetTabletState() {
  ListedDevicesForTests().reset();
}

bool TabletPresent() {
  using testing::InputDeviceKind;
  if (const auto& listed = ListedDevicesForTests()) {
    return std::any_of(listed->begin(), listed->end(), [](InputDeviceKind kind) {
      return kind == InputDeviceKind::kStylus || kind == InputDeviceKind::kPuck;
    });
  }
  EnsurePlatform();
  const QList<const QInputDevice*> devices = QInputDevice::devices();
  return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
    const QInputDevice::DeviceType type = device->type();
    return type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush ||
           type == QInputDevice::DeviceType::Puck;
  });
}

namespace testing {

void ListInputDevices(const std::vector<InputDeviceKind>& devices) {
  ListedDevicesForTests() = devices;
}

void PenProximityToApplication(bool entering) {
  EnsurePlatform();
  SendTestPenEvent(QCoreApplication::instance(), entering ? PenAction::kNear : PenAction::kAway,
                   Point{}, Point{}, 0.0);
}

}  // namespace testing

}  // namespace ui

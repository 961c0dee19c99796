/*
 * Runs a program through QProcess and gathers its exit code and standard output while Qt events go
 * on being handled. Start launches it and hands over the input, Wait pumps events until Finished
 * holds and then reads the result. An object never started counts as finished, so waiting on it
 * returns at once with -1 and no output.
 */
#include "platform/child_process_testing.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "platform/graphics.h"

namespace ui::testing {

struct ChildProcess::Impl {
  QProcess process;
  // Stays true even when the launch fails; QProcess reports that through error().
  bool started = false;
};

ChildProcess::ChildProcess() : impl_(std::make_unique<Impl>()) {
  gfx::EnsureGraphics();
}

ChildProcess::~ChildProcess() {
  if (impl_->started && impl_->process.state() != QProcess::NotRunning) {
    impl_->process.kill();
    // Waits without a time limit, so the QProcess is destroyed only after its child is gone.
    impl_->process.waitForFinished(-1);
  }
}

void ChildProcess::Start(const std::vector<std::string>& argv, std::span<const uint8_t> input) {
  if (argv.empty()) return;
  QStringList arguments;
  for (size_t i = 1; i < argv.size(); ++i)
    arguments << QString::fromStdString(argv[i]);
  // The child's complaints go to the test's own log.
  impl_->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  impl_->process.start(QString::fromStdString(argv[0]), arguments);
  impl_->started = true;
  if (!input.empty())
    impl_->process.write(reinterpret_cast<const char*>(input.data()), qint64(input.size()));
  // The channel closes once the bytes written above have gone out, so none are cut off.
  impl_->process.closeWriteChannel();
}

bool ChildProcess::Finished() const {
  return !impl_->started || impl_->process.state() == QProcess::NotRunning;
}

ChildResult ChildProcess::Wait() {
  PumpEventsUntil([this] { return Finished(); });
  ChildResult result;
  // A failed start is tested separately because the exit status describes only a process that ran.
  if (impl_->started && impl_->process.error() != QProcess::FailedToStart &&
      impl_->process.exitStatus() == QProcess::NormalExit)
    result.exitCode = impl_->process.exitCode();
  const QByteArray output = impl_->process.readAllStandardOutput();
  result.output.assign(reinterpret_cast<const uint8_t*>(output.constData()),
                       reinterpret_cast<const uint8_t*>(output.constData()) + output.size());
  return result;
}

void PumpEventsUntil(const std::function<bool()>& done) {
  gfx::EnsureGraphics();
  // The condition is tested before the first sleep, so one that already holds needs no event.
  while (!done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool ProgramAvailable(const std::string& name) {
  return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty();
}

}  // namespace ui::testing

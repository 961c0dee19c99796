// For tests that talk to other programs through the platform: run a child
// process while this process goes on handling the platform's events (so that
// it can serve what the child asks of it, such as the clipboard's contents),
// and wait on the child or on a condition, never on a clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ui::testing {

struct ChildResult {
  int exitCode = -1;            // -1 when the child could not start or did not exit normally
  std::vector<uint8_t> output;  // all it wrote on its standard output
};

class ChildProcess {
 public:
  ChildProcess();
  ~ChildProcess();  // a child still running is killed and reaped
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (searched in PATH) with the given bytes on its standard
  // input, which is closed after them.
  void Start(const std::vector<std::string>& argv, std::span<const uint8_t> input = {});
  bool Finished() const;
  // Handles events until the child has ended.
  ChildResult Wait();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Handles the platform's events, sleeping between them, until done() holds.
// done() must turn true through some event (a child ending, the clipboard
// changing hands).
void PumpEventsUntil(const std::function<bool()>& done);

// Whether a program can be found in PATH.
bool ProgramAvailable(const std::string& name);

}  // namespace ui::testing

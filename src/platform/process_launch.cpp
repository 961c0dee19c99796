#include "platform/process_launch.h"

namespace ui {

std::vector<std::string> SplitArguments(std::string_view) {
  return {};
}

std::string FindProgram(const std::string&) {
  return {};
}

bool StartProgram(const std::string&, const std::vector<std::string>&, const std::string&) {
  return false;
}

bool OpenWithDesktop(const std::string&, const std::string&) {
  return false;
}

}  // namespace ui

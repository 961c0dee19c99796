// A second start of a program, as the tests run it beside themselves:
//   serivox_second_start <program> [path ...]
// It claims the program's socket; when another start listens there it hands
// the paths over. Exit code 0 when they were taken, 2 when this process found
// no one listening (it would have been the first start), 1 on any failure.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/single_instance.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  ui::SingleInstance instance(argv[1]);
  const int claimed = instance.Claim();
  if (claimed == ui::instance_result::kFirst) return 2;
  if (claimed != ui::instance_result::kOtherRunning) {
    std::fprintf(stderr, "claim failed: %d\n", claimed);
    return 1;
  }
  const std::vector<std::string> paths(argv + 2, argv + argc);
  const int handed = instance.HandOver(paths);
  if (handed != ui::instance_result::kHandedOver) {
    std::fprintf(stderr, "hand-over failed: %d\n", handed);
    return 1;
  }
  return 0;
}

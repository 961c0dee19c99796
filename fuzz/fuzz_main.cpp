// The fuzz program's entry points: the target named by SERIVOX_FUZZ_TARGET
// (one of fuzz/CMakeLists.txt) gets every input; its own set-up runs first.
// An unknown or missing name lists the targets and stops.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define SERIVOX_FUZZ_TARGET(name)                                               \
  extern "C" int SerivoxFuzzRun_##name(const uint8_t* data, size_t size);      \
  extern "C" int SerivoxFuzzInit_##name(int* argc, char*** argv) __attribute__((weak));
#include "fuzz_targets.inc"
#undef SERIVOX_FUZZ_TARGET

// fontconfig keeps what it read of the system's fonts for the life of the
// process (a target whose bars measure text asks it which fonts there are)
// and frees it only when told to end, which nothing here does: the leak
// checker is told so, as the program's own main does.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

struct FuzzTarget {
  const char* name;
  int (*run)(const uint8_t*, size_t);
  int (*init)(int*, char***);
};

const FuzzTarget kFuzzTargets[] = {
#define SERIVOX_FUZZ_TARGET(name) {#name, SerivoxFuzzRun_##name, SerivoxFuzzInit_##name},
#include "fuzz_targets.inc"
#undef SERIVOX_FUZZ_TARGET
};

const FuzzTarget* g_chosen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const char* wanted = std::getenv("SERIVOX_FUZZ_TARGET");
  for (const FuzzTarget& target : kFuzzTargets)
    if (wanted != nullptr && std::strcmp(wanted, target.name) == 0) g_chosen = &target;
  if (g_chosen == nullptr) {
    std::fprintf(stderr, "SERIVOX_FUZZ_TARGET must name one of:\n");
    for (const FuzzTarget& target : kFuzzTargets) std::fprintf(stderr, "  %s\n", target.name);
    std::exit(2);
  }
  return g_chosen->init != nullptr ? g_chosen->init(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return g_chosen->run(data, size);
}

// The seed writers' program: runs the writer of the target named first, with
// the arguments after it (the writer sees the name where a program sees its
// own). An unknown or missing name lists the writers and stops.
#include <cstdio>
#include <cstring>

#define SERIVOX_SEED_WRITER(k, target) \
  namespace serivox_batch_##k {        \
  int SerivoxSeeds_##target##_seeds(int argc, char** argv); \
  }
#include "seed_writers.inc"
#undef SERIVOX_SEED_WRITER

namespace {

struct SeedWriter {
  const char* target;
  int (*run)(int, char**);
};

const SeedWriter kSeedWriters[] = {
#define SERIVOX_SEED_WRITER(k, target) {#target, serivox_batch_##k::SerivoxSeeds_##target##_seeds},
#include "seed_writers.inc"
#undef SERIVOX_SEED_WRITER
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2)
    for (const SeedWriter& writer : kSeedWriters)
      if (std::strcmp(argv[1], writer.target) == 0) return writer.run(argc - 1, argv + 1);
  std::fprintf(stderr, "usage: %s <target> <folder>; the targets with seed writers:\n", argv[0]);
  for (const SeedWriter& writer : kSeedWriters) std::fprintf(stderr, "  %s\n", writer.target);
  return 2;
}

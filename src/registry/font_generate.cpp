#include "registry/registry_internal.h"

namespace registry_detail {
int SaveTrueType(SAVE_JOB&) { return 0; }
int SaveOpenType(SAVE_JOB&) { return 0; }
int OnFeatureCompilerMessage(void*, int, const char*) { return 0; }
}  // namespace registry_detail

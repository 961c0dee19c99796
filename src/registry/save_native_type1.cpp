#include "formats/t1_writer.h"
#include "registry/registry_internal.h"

namespace registry_detail {
int SaveNative(SAVE_JOB&) { return 0; }
int SaveType1(SAVE_JOB&, int) { return 0; }
int OnT1ExportTerminal(T1EXPORTTEXTS&) { return -1; }
}  // namespace registry_detail

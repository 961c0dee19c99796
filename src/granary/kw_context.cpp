#include <cstdlib>

#include "granary/knotwork.h"
#include "granary/kw_t1_parser.h"

KW_CONTEXT* kwNew(const KW_CALLBACKS*) { return nullptr; }
void kwFree(KW_CONTEXT*) {}
void kwAddFont(KW_CONTEXT*, uint32_t) {}
void kwCompile(KW_CONTEXT*, uint32_t) {}
void kwResetSet(KW_CONTEXT*) {}
KW_FONT* kwCurrentFont(KW_CONTEXT*) { return nullptr; }
void* kwAllocate(KW_CONTEXT*, size_t) { return nullptr; }
void* kwResize(KW_CONTEXT*, void*, size_t) { return nullptr; }
void kwRelease(KW_CONTEXT*, void*) {}
void kwWarning(KW_CONTEXT*, const char*, ...) {}
void kwError(KW_CONTEXT*, const char*, ...) { std::abort(); }
void kwFatalAt(KW_CONTEXT*, const char*, ...) { std::abort(); }
void kwWarnAt(KW_CONTEXT*, const char*, ...) {}
const char* kwSourceName(KW_CONTEXT*) { return "?"; }
void kwPutByte(KW_CONTEXT*, int) {}
void kwWrite(KW_CONTEXT*, size_t, const uint8_t*) {}
void kwPut2(KW_CONTEXT*, uint32_t) {}
void kwPutOffset(KW_CONTEXT*, int, uint32_t) {}
int kwCompareCounted(const char*, size_t, const char*) { return 0; }
char* kwCopyString(KW_CONTEXT*, const char*) { return nullptr; }
char* kwCopyCounted(KW_CONTEXT*, const char*, size_t) { return nullptr; }
int32_t FdSelectAdd(KW_CONTEXT*, int32_t, const uint8_t*) { return 0; }
int64_t FdSelectAreaSize(KW_CONTEXT*) { return 0; }
int64_t FdSelectOffset(KW_CONTEXT*, int32_t, int64_t) { return 0; }
void FdSelectAreaWrite(KW_CONTEXT*) {}

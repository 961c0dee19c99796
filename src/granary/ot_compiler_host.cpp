#include "granary/ot_compiler_host.h"

int32_t g_OTCLastFatalLine = 0;
std::string g_OTCLastFatalFile;

OTCOMPILER* OTCompilerNew(const char* include_folder, OTC_MESSAGE_FUNCTION message,
                          OTC_GLYPH_RESOLVER resolver) {
  (void)include_folder;
  (void)message;
  (void)resolver;
  return nullptr;
}

int OTCompilerCompile(OTCOMPILER* host, void* unused, FONT* font, const char* path,
                      OTC_COMPILE_RESULT* result) {
  (void)host;
  (void)unused;
  (void)font;
  (void)path;
  (void)result;
  return 0;
}

void OTCompilerFree(OTCOMPILER* host) {
  (void)host;
}

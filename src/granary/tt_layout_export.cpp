#include "granary/tt_layout_export.h"

int OnCompilerMessage(void* user, int level, const char* text) {
  (void)user;
  (void)level;
  (void)text;
  return 0;
}

std::vector<uint8_t> BuildMortFromFeature(OT_DATA* data, FONT* font,
                                          OTC_MESSAGE_FUNCTION message) {
  (void)data;
  (void)font;
  (void)message;
  return {};
}

void ExportLayoutTables(FONT* font, TTF* ttf, const EXPORT_PARAMS& params,
                        OTC_MESSAGE_FUNCTION message) {
  (void)font;
  (void)ttf;
  (void)params;
  (void)message;
}

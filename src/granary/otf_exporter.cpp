#include "granary/otf_exporter.h"

OTFEXPORTER* OTFExporterNew(const char* include_folder) {
  (void)include_folder;
  return nullptr;
}

void OTFExporterGenerate(OTFEXPORTER* host, int options, OTC_MESSAGE_FUNCTION message, FONT* font,
                         const char* type1_path, const char* output_path,
                         const char* feature_path) {
  (void)host;
  (void)options;
  (void)message;
  (void)font;
  (void)type1_path;
  (void)output_path;
  (void)feature_path;
  throw 1;
}

void OTFExporterFree(OTFEXPORTER* host) {
  (void)host;
}

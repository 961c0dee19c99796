#include "model/font.h"
#include "registry/font_registry.h"

const char* OpenResultMessage(int) { return ""; }
int FONTREGISTRY::GetFileType(const char*) { return kFileUnknown; }
int FONTREGISTRY::OpenFont(const char*, int32_t* index) {
  if (index != nullptr)
    *index = -1;
  return kOpenUnknownType;
}
FONT* FONTREGISTRY::OpenFontFile(const char*, int* result) {
  if (result != nullptr)
    *result = kOpenUnknownType;
  return nullptr;
}
int FONTREGISTRY::ReadFontName(const char*, char*, int) { return 0; }
int FONTREGISTRY::OpenWorkspace(const char*) { return kOpenAlreadyOpen; }

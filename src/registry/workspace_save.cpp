#include "registry/font_registry.h"

int FONTREGISTRY::SaveWorkspace(const char*) { return 0; }

#include "model/ot_object.h"

#include <cstring>

OT_OBJECT::OT_OBJECT(const char* text) {
  SetString(text);
}

OT_OBJECT::~OT_OBJECT() = default;

void OT_OBJECT::SetString(const char* new_text) {
  text.Reset();
  if (new_text) text = OWNED_STRING(new_text);
}

OT_TAGOBJECT::OT_TAGOBJECT(const char* new_tag) {
  std::memcpy(tag, new_tag, sizeof tag);
}

OT_TAGOBJECT::~OT_TAGOBJECT() = default;

/*
 * Hands the id straight to the resource module, holding nothing itself.
 */
#include "model/string_table.h"

#include "resources/resources.h"

const char* StringFromTable(int32_t id) {
  return res::LoadText(id);
}

// Stand-in: the guide, hint, link, metrics and anchor commands of the
// element menus.
#include "tools/edit_tool.h"

bool EDITTOOL::RunElementCommand(uint32_t) {
  return false;
}
bool EDITTOOL::UpdateElementCommand(uint32_t, int*, int*) {
  return false;
}

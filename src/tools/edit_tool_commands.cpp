// Stand-in: the node and selection commands of the element menus.
#include "tools/edit_tool.h"

bool EDITTOOL::RunNodeCommand(uint32_t) {
  return false;
}
bool EDITTOOL::UpdateNodeCommand(uint32_t, int*, int*) {
  return false;
}

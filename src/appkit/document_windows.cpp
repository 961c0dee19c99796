#include "appkit/document_windows.h"

#include "appkit/wmx_messages.h"
#include "platform/mdi.h"

bool FollowClosedFont(int32_t closed, int32_t* index) {
  if (closed == *index || closed == -1) {
    *index = -1;
    return true;
  }
  if (closed >= 0 && closed < *index) --*index;
  return false;
}

void TellFrameIfLastDocument(ui::MDIChildWindow* window) {
  ui::MDIFrameWindow* frame = window->GetMDIFrame();
  if (!frame || !ui::IsWindow(frame) || !ui::IsWindow(frame->client())) return;
  for (ui::MDIChildWindow* child : frame->client()->MDIChildren())
    if (child != window) return;
  ui::SendMessage(frame, WMX_CHILDACTIVATED, 1, 0);
}

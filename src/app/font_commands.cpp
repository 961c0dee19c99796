#include "app/font_commands.h"

#include "appkit/wmx_messages.h"
#include "platform/application.h"
#include "platform/window.h"
#include "registry/font_registry.h"

FONT_COMMANDS::FONT_COMMANDS(FONT_COMMAND_HOST& host, FONTREGISTRY& registry)
    : host_(host), registry_(registry) {}

int FONT_COMMANDS::OpenFontFile(std::string path, int flags) {
  int32_t index = -1;
  const int result = registry_.OpenFont(path.c_str(), &index);
  if (result == kOpenAlreadyOpen) return 1;
  if (result < 0) return 0;
  if ((flags & 1) && ui::Application::Current())
    ui::Application::Current()->recentFiles().Add(path);
  registry_.current = registry_.Count() - 1;
  host_.AddToFontsPanel(registry_.current);
  host_.OpenFontWindow(registry_.current);
  return 1;
}

void FONT_COMMANDS::FileOpen() {}

bool FONT_COMMANDS::SaveFont(int32_t) {
  return false;
}

bool FONT_COMMANDS::SaveFontAs(int32_t) {
  return false;
}

bool FONT_COMMANDS::GenerateFont(int32_t) {
  return false;
}

int FONT_COMMANDS::CloseFont(int32_t index, bool destroyWindow) {
  if (!closingAllowed || index < 0 || index >= registry_.Count()) return 1;
  ui::Window* window = host_.FindFontWindow(index);
  host_.FrameWindow()->SendToDescendants(WMX_CLOSEFONT, ui::WPARAM(index), 0);
  registry_.RemoveFont(index);
  host_.RemoveFromFontsPanel(index);
  host_.SyncFontsPanel();
  if (window && destroyWindow && ui::IsWindow(window)) window->Destroy();
  return 1;
}

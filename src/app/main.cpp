// serivox4: the program.
#include <string>
#include <vector>

#include "app/serivox_app.h"
#include "model/textfiles.h"
#include "platform/window.h"

// The program's one application object, made before the program starts.
CSerivoxApp theApp;

int main(int argc, char** argv) {
  theApp.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // A second start of the same program hands its files to the first.
  theApp.instanceName = ExecutableProfileName();
  return theApp.Run(ui::sw::kShowNormal);
}

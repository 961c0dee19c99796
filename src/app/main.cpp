// serivox4: the program.
#include <string>
#include <vector>

#include "app/serivox_app.h"
#include "model/textfiles.h"
#include "platform/window.h"

// The program's one application object, made before the program starts.
CSerivoxApp theApp;

// fontconfig keeps what it read of the system's fonts for the life of the
// process (the bars' fonts ask it which families are installed) and frees it
// only when told to end, which nothing here does; the leak checker of the
// sanitizer builds is told so. Other builds never call this.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  theApp.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // A second start of the same program hands its files to the first.
  theApp.instanceName = ExecutableProfileName();
  return theApp.Run(ui::sw::kShowNormal);
}

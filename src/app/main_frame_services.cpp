// The default services of the main frame: the real ones, and "absent" for
// the parts of the program that do not exist yet.
#include "app/main_frame_services.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "app/outside_bindings.h"
#include "app/storage_manager.h"
#include "appkit/progress.h"
#include "appkit/python_binding.h"
#include "appkit/tablet_binding.h"
#include "appkit/type_manager.h"
#include "appkit/template_glyphs.h"
#include "formats/ps_keywords.h"
#include "geometry/actions.h"
#include "geometry/transform_program.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/nametable.h"
#include "model/ot_tags.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "platform/clipboard.h"
#include "platform/window.h"
#include "tools/tablet_probe.h"
#include "views/auto_spacing.h"
#include "views/draw_resources.h"
#include "views/glyph_painter.h"

// The tree's data folder, given by the build.
#ifndef SERIVOX_TREE_DATA_DIR
#define SERIVOX_TREE_DATA_DIR "data/"
#endif

namespace {

MAIN_FRAME_SERVICES g_defaultServices;
MAIN_FRAME_SERVICES* g_services = nullptr;

// The tables the default services make; the globals point at them.
std::unique_ptr<NAMETABLE> g_ownNameTable;
std::unique_ptr<ALIASTABLE> g_ownAliasTable;
std::unique_ptr<DRAWRESOURCES> g_ownDrawResources;
std::unique_ptr<CStorageManager> g_ownStorageManager;

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

MAIN_FRAME_SERVICES& MainFrameServices() {
  return g_services ? *g_services : g_defaultServices;
}

MAIN_FRAME_SERVICES* SetMainFrameServices(MAIN_FRAME_SERVICES* services) {
  MAIN_FRAME_SERVICES* before = g_services;
  g_services = services;
  return before;
}

std::string DefaultProgramFolder() {
  const std::string beside = ExecutableFolder();
  if (!beside.empty() && IsFile(beside + "mapping/STANDARD.NAM")) return beside;
  std::string tree = SERIVOX_TREE_DATA_DIR;
  if (!tree.empty() && tree.back() != '/') tree += '/';
  return tree;
}

MAIN_FRAME_SERVICES::~MAIN_FRAME_SERVICES() = default;

// ---- start-up ----

// The scripting module, when it is installed and passes its checks.
int MAIN_FRAME_SERVICES::BindInterpreter() {
  return BindPythonRuntime();
}

// The Font Info dialog keeps which branches of its page tree were open; it
// does not exist yet, so there is nothing to clear.
void MAIN_FRAME_SERVICES::ClearFontInfoPageFlags() {}

void MAIN_FRAME_SERVICES::SeedRandomGenerator() {
  std::srand(unsigned(std::time(nullptr)));
}

std::unique_ptr<PROGRAM_OPTIONS> MAIN_FRAME_SERVICES::CreateOptions() {
  return std::make_unique<PROGRAM_OPTIONS>();
}

// The storage manager of background bitmaps with the converter plug-ins it
// finds; the windows reach it as g_StorageManager.
void MAIN_FRAME_SERVICES::CreateStorageManager() {
  if (g_ownStorageManager) return;
  g_ownStorageManager = std::make_unique<CStorageManager>();
  g_ownStorageManager->Scan();
  g_StorageManager = g_ownStorageManager.get();
}

// The autotracer and the type manager the user named in the settings.
int MAIN_FRAME_SERVICES::BindAutotracer() {
  return ::BindAutotracer();
}
int MAIN_FRAME_SERVICES::StartTypeManager() {
  InstallTypeManagerBinding();
  return TypeManagerAvailable();
}
// The binding of the tablet driver the settings name comes first, so that
// the probe can ask it.
int MAIN_FRAME_SERVICES::ProbeTablet() {
  InstallTabletBinding();
  return ::ProbeTablet();
}

void MAIN_FRAME_SERVICES::InitSmoothRasterizer() {
  ::InitSmoothRasterizer();
  RegisterAutoSpacing();
}

uint32_t MAIN_FRAME_SERVICES::RegisterClipboardFormat(const char* name) {
  return ui::ClipboardFormatByName(name);
}

std::string MAIN_FRAME_SERVICES::ProgramFolder() {
  return DefaultProgramFolder();
}

// The platform draws with the fonts the desktop has installed and keeps no
// table of its own that a file could be added to; the program's own screen
// fonts are not shipped either, so the frame takes its fallbacks.
int MAIN_FRAME_SERVICES::AddFontFile(const std::string&) {
  return 0;
}

void MAIN_FRAME_SERVICES::ScanEncodings() {
  g_EncodingList.Scan();
}

void MAIN_FRAME_SERVICES::LoadCodepages() {
  ::LoadCodepages();
}

void MAIN_FRAME_SERVICES::LoadUnicodeRanges(const std::string& path) {
  ::LoadUnicodeRanges(path.c_str());
}

bool MAIN_FRAME_SERVICES::LoadTemplateFile() {
  return ::LoadTemplateFile();
}

void MAIN_FRAME_SERVICES::BuildActionRegistry() {
  ::BuildActionRegistry();
}

void MAIN_FRAME_SERVICES::LoadOptions(PROGRAM_OPTIONS& options) {
  options.Load(AppProfile());
}

// Primitive plug-ins come with the font window's panels.
void MAIN_FRAME_SERVICES::LoadPrimitivePlugins(const std::string&) {}

void MAIN_FRAME_SERVICES::BuildPSKeywordIndex() {
  ::BuildPSKeywordIndex();
}

void MAIN_FRAME_SERVICES::CreateNameTables() {
  g_ownNameTable = std::make_unique<NAMETABLE>();
  g_ownAliasTable = std::make_unique<ALIASTABLE>();
  g_NameTable = g_ownNameTable.get();
  g_AliasTable = g_ownAliasTable.get();
}

bool MAIN_FRAME_SERVICES::FileExists(const std::string& path) {
  return IsFile(path);
}

void MAIN_FRAME_SERVICES::LoadNameTable(const std::string& name) {
  if (g_NameTable) g_NameTable->Load(name.c_str());
}

void MAIN_FRAME_SERVICES::LoadAliasTable(const std::string& name) {
  if (g_AliasTable) g_AliasTable->Load(name.c_str());
}

void MAIN_FRAME_SERVICES::LoadOpenTypeTags(const std::string& path) {
  // The tag reader finds its file in the program folder itself.
  if (IsFile(path)) LoadTagList();
}

void MAIN_FRAME_SERVICES::CreateDrawResources() {
  g_ownDrawResources = DRAWRESOURCES::Build();
  g_DrawResources = g_ownDrawResources.get();
}

int MAIN_FRAME_SERVICES::StartInterpreter() {
  const SCRIPTING_CALLS* calls = ScriptingCalls();
  return calls != nullptr ? calls->Start() : 0;
}

// ---- the frame's life ----

void MAIN_FRAME_SERVICES::CreateProgress(ui::Window* owner) {
  ProgressCreate(owner);
}

void MAIN_FRAME_SERVICES::OpenTabletContext(ui::Window*) {}

// The registry's periodic hook has nothing to do.
void MAIN_FRAME_SERVICES::RegistryPeriodic() {}
// The platform hands each packet's pressure over in the packet message
// itself (0 to ui::kTabletPressureMax), where the serial would be: nothing
// is left to fetch.
bool MAIN_FRAME_SERVICES::TabletPacket(intptr_t, uintptr_t serial, uint32_t* pressure) {
  if (pressure == nullptr) return false;
  *pressure = uint32_t(serial);
  return true;
}

// ---- shut-down ----

void MAIN_FRAME_SERVICES::ReleaseTypeManager() {
  TypeManagerRelease();
}
void MAIN_FRAME_SERVICES::UnloadTablet() {
  WintabUnload();
}

void MAIN_FRAME_SERVICES::DeleteSharedTables() {
  if (g_NameTable == g_ownNameTable.get()) g_NameTable = nullptr;
  if (g_AliasTable == g_ownAliasTable.get()) g_AliasTable = nullptr;
  g_ownNameTable.reset();
  g_ownAliasTable.reset();
  if (g_ownDrawResources) {
    g_ownDrawResources->Free();
    if (g_DrawResources == g_ownDrawResources.get()) g_DrawResources = nullptr;
    g_ownDrawResources.reset();
  }
}

void MAIN_FRAME_SERVICES::FreeCodepages() {
  ::FreeCodepages();
}

void MAIN_FRAME_SERVICES::RemoveFontFile(const std::string&) {}

void MAIN_FRAME_SERVICES::DestroyProgress() {
  ProgressDestroy();
}

void MAIN_FRAME_SERVICES::StopInterpreter() {
  if (const SCRIPTING_CALLS* calls = ScriptingCalls()) calls->Stop();
}

void MAIN_FRAME_SERVICES::FreeTransformProgram() {
  ::FreeTransformProgram();
}

void MAIN_FRAME_SERVICES::DeleteStorageManager() {
  if (g_StorageManager == g_ownStorageManager.get()) g_StorageManager = nullptr;
  g_ownStorageManager.reset();
}

void MAIN_FRAME_SERVICES::FreeActionRegistry() {
  ::FreeActionRegistry();
}

void MAIN_FRAME_SERVICES::FreeSmoothRasterizer() {
  ::FreeSmoothRasterizer();
}

#include "app/serivox_app.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/frame_panels.h"
#include "app/main_frame.h"
#include "app/shell_registration.h"
#include "app/splash.h"
#include "app/window_placement.h"
#include "appkit/python_binding.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_user_tools.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "platform/frame.h"
#include "platform/menu.h"
#include "platform/print_dialog.h"
#include "resources/resources.h"
#include "settings/settings_store.h"
#include "views/primitive_table.h"

namespace {

// The framework's command ids of the program.
constexpr uint32_t kFirstTearOffId = 32782;
constexpr uint32_t kLastTearOffId = 32791;
constexpr uint32_t kUserToolsPlaceholder = 33345;
constexpr uint32_t kFirstUserTool = 5000;
constexpr uint32_t kLastUserTool = 5007;
// "Trace Background", which needs the autotracer.
constexpr uint32_t kTraceBackground = 33042;
// The file type's description in the desktop's lists.
constexpr int32_t kFileTypeText = 61383;

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// ---------------------------------------------------------------------------
// The command line.

bool CMyCommandLineInfo::IsFlag(const std::string& argument) {
  if (argument.empty()) return false;
  if (argument[0] == '-') return true;
  if (argument[0] != '/' || argument.size() < 2) return false;
  for (size_t i = 1; i < argument.size(); ++i)
    if (!IsAsciiLetter(argument[i])) return false;
  // "/p" is a switch; a file of that name in the root folder is a file.
  struct stat st {};
  return ::stat(argument.c_str(), &st) != 0;
}

void CMyCommandLineInfo::ParseParam(const std::string& param, bool flag, bool) {
  if (flag) return;
  std::string file = param;
  while (!file.empty() && static_cast<unsigned char>(file.back()) < 32)
    file.pop_back();
  if (file.empty()) return;
  files_->push_back(std::move(file));
}

void CMyCommandLineInfo::ParseCommandLine(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i)
    ParseParam(arguments[i], IsFlag(arguments[i]), i + 1 == arguments.size());
}

// ---------------------------------------------------------------------------
// The application.

CSerivoxApp::CSerivoxApp() : CKIVWorkspace(true) {
  queue_.reserve(16);
  // The recent files, as the platform lists them in the File menu.
  OnCommandRange(ui::RecentFileList::kFirstCommand, ui::RecentFileList::kLastCommand,
                 [this](uint32_t id) {
                   const std::string path = recentFiles().PathOfCommand(id);
                   if (path.empty()) return;
                   // A file that no longer opens leaves the list.
                   if (OpenDocumentFile(path) == 0)
                     recentFiles().Remove(int(id - ui::RecentFileList::kFirstCommand));
                 });
  OnUpdateUIRange(
      ui::RecentFileList::kFirstCommand, ui::RecentFileList::kLastCommand,
      [this](ui::CommandUI& ui) { ui.Enable(!recentFiles().PathOfCommand(ui.id).empty()); });
}

CSerivoxApp::~CSerivoxApp() {
  frame_.reset();
  if (splashHook_ >= 0) ui::RemovePreTranslateHook(splashHook_);
}

bool CSerivoxApp::InitInstance() {
  // 1. This platform has what the newer family stood for: Unicode text in
  // every control.
  ntFlag = 1;
  // 2. The files to open (after any handed over already).
  CMyCommandLineInfo info(&queue_);
  info.ParseCommandLine(arguments_);
  // A start that finds the program running hands its files over and ends
  // before it shows anything.
  if (!instanceName.empty() && !ClaimSingleInstance(instanceName, queue_)) {
    queue_.clear();
    return false;
  }
  // The shape plug-ins, taken once and kept for the life of the process
  // (g_Primitives); only what passes the trusted load is run.
  LoadPrimitiveModules();
  // 3. The splash picture, only when no file was named; it sees clicks and
  // keys first from now on.
  const bool splash = info.showSplash && queue_.empty();
  CSplashWnd::SetEnabled(splash);
  if (splashHook_ < 0)
    splashHook_ =
        ui::AddPreTranslateHook([](ui::Message& m) { return CSplashWnd::InterceptMessage(m); });
  if (splash) ShowSplashWindow();
  // 4. The settings tree: "Serivox", then the program's name.
  SetKIVRegistryKeyName("Serivox");
  // 5. The About command shows the splash picture later.
  CSplashWnd::SetEnabled(true);
  // 6. The platform's controls need no set-up here. Its idle pass keeps
  // menus, bars and the status bar's message up to date; the recent files
  // are read.
  // The floating panels' frames are not frame windows: the panels take
  // their idle pass after the frames'.
  ui::SetIdleHook([](long count) {
    const bool again = ui::IdleUpdateFrames(count);
    MainFramePanels().IdleUpdate();
    return again;
  });
  // Printing asks the user through our own print dialog.
  ui::InstallPrintDialog();
  recentFiles().Load(AppProfile());
  // 7. The workspace and the framework's managers (no mouse manager).
  SetSectionName("Settings");
  CreateContextMenuManager();
  CreateKeyboardManager();
  CreateTearOffManager("", kFirstTearOffId, kLastTearOffId);
  CreateUserToolsManager(kUserToolsPlaceholder, kFirstUserTool, kLastUserTool,
                         CKIVUserTool::Class());
  // The context menus pop up as the framework's popup menus.
  popups_.Install();
  // 8. The main frame, loaded from its resource; without it nothing starts.
  frame_ = CreateMainFrame();
  if (!frame_ || !frame_->LoadFrame(FMAIN::kResourceId, ui::ws::kOverlappedWindow)) {
    frame_.reset();
    return false;
  }
  loaded_ = true;
  FMAIN& frame = *frame_;
  // 9.
  frame.FillMacroLists();
  // 10. The placement of "General" wins over the framework's.
  RestoreWindowPlacement(&frame, "General", "MainWnd", 7);
  // 11. Without the autotracer its command goes.
  if (!g_Options->AutotracePresent)
    if (ui::Menu* menu = frame.defaultMenu())
      while (menu->Delete(kTraceBackground, ui::mf::kByCommand)) {
      }
  // 12.
  int show = frame.loadedShowCommand();
  if (show == ui::sw::kShowNormal) show = ui::sw::kShow;
  frame.Show(show);
  frame.Update();
  // 13. The files of the command line, in the order given, once the frame
  // shows.
  std::vector<std::string> files;
  files.swap(queue_);
  for (const std::string& path : files)
    frame.OpenFontFile(path, 0);
  // 14. Dropped files; the desktop learns about the program's files. (A
  // second start's files arrive through the claim made at step 2.)
  frame.DragAcceptFiles(true);
  RegisterShellFileType();
  // 15.
  CapturePrinterDefaults();
  // 16.
  return true;
}

int CSerivoxApp::ExitInstance() {
  // The frame object goes once its window has (its destructor releases the
  // services).
  frame_.reset();
  // The interpreter ends with the frame that ran it; nothing runs a script
  // after this.
  ShutdownPythonRuntime();
  if (loaded_) {
    recentFiles().Save(AppProfile());
    AppProfile().Flush();
  }
  KIVCleanUp();
  printerBlock_.reset();
  queue_.clear();
  queue_.shrink_to_fit();
  if (splashHook_ >= 0) ui::RemovePreTranslateHook(splashHook_);
  splashHook_ = -1;
  ui::SetIdleHook(nullptr);
  return ui::Application::ExitInstance();
}

void CSerivoxApp::OnOpenRequest(const std::vector<std::string>& paths) {
  if (!frame_ || !ui::IsWindow(frame_.get())) {
    queue_.insert(queue_.end(), paths.begin(), paths.end());
    return;
  }
  // A second start without files brings the running one forward.
  if (paths.empty()) {
    if (frame_->IsMinimized()) frame_->Show(ui::sw::kRestore);
    frame_->SetActive();
    return;
  }
  for (const std::string& path : paths) {
    if (!frame_) break;
    OpenDocumentFile(path);
  }
}

int CSerivoxApp::OpenDocumentFile(const std::string& path) {
  if (!frame_ || !ui::IsWindow(frame_.get())) return 0;
  return frame_->OpenFontFile(path, 1);
}

// The program's named context menus, registered before the interface state
// loads so that each one's customisation is read back under its id. A menu
// whose window is not part of the program yet has no resource and is left
// out (the registration fails quietly).
void CSerivoxApp::PreLoadState() {
  CKIVContextMenuManager* manager = GetContextMenuManager();
  if (manager == nullptr) return;
  static constexpr struct {
    const char* name;
    uint32_t id;
  } kContextMenus[] = {
      {"Glyph Window", 417},   {"Font Window", 418},
      {"Preview Window", 270}, {"Metrics Editor", 423},
      {"Kerning Editor", 424}, {"Ruler", 421},
      {"Glyphs Bar", 416},     {"Toolbars", 215},
      {"Brush Size", 441},     {"Brush Strokes", 488},
      {"TrueType Hinting Layers", 442}, {"Macro Editor", 484},
      {"OpenType Editor", 485}, {"Glyph View", 486},
      {"Output Panel", 487},   {"Drawing Tool", 406},
      {"Bitmap Tool", 272},    {"Envelope Tool", 321},
      {"Interpolate Tool", 320}, {"Component Tool", 271},
      {"Set Startpoint Tool", 217}, {"TrueType Hinting", 319},
      {"Type 1 Hinting", 216}, {"Meter Tool", 322},
      {"Edit Tool", 153},
  };
  for (const auto& menu : kContextMenus) manager->AddMenu(menu.name, menu.id);
}

std::unique_ptr<FMAIN> CSerivoxApp::CreateMainFrame() {
  return std::make_unique<FMAIN>();
}

void CSerivoxApp::ShowSplashWindow() {
  CSplashWnd::ShowSplash(nullptr, true);
}

void CSerivoxApp::RegisterShellFileType() {
  std::error_code error;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return;
  // Nothing is reported: the program runs as well without it.
  ::RegisterShellFileType(program, ExecutableProfileName(), res::LoadText(FMAIN::kResourceId),
                          res::LoadText(kFileTypeText), UserShellFolders());
}

// The printer defaults the platform captured when it started the program
// (there is always a printer to write to here, the PDF one).
void CSerivoxApp::CapturePrinterDefaults() {
  printerBlock_ = std::make_unique<ui::PrinterSettings>(printerDefaults());
}

// The services the main frame starts when it is made and releases when it
// goes, each start-up and shut-down step one call, so that the frame keeps
// the order and a test can stand in for every service (and see the order).
//
// The default services do the real work. Services whose parts of the
// program do not exist yet answer "absent": the primitive plug-ins and the
// Font Info dialog's remembered page tree. The outside services (the
// interpreter, the converter plug-ins, the autotracer, the type manager,
// the tablet driver) answer "absent" on a machine that lacks them; the
// frame then runs with their features off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct PROGRAM_OPTIONS;
namespace ui {
class Window;
}

class MAIN_FRAME_SERVICES {
 public:
  virtual ~MAIN_FRAME_SERVICES();

  // ---- start-up, in the frame's order ----
  // 1 when the interpreter runtime is bound.
  virtual int BindInterpreter();
  virtual void ClearFontInfoPageFlags();
  virtual void SeedRandomGenerator();
  // The preferences record with its defaults, not yet loaded.
  virtual std::unique_ptr<PROGRAM_OPTIONS> CreateOptions();
  virtual void CreateStorageManager();
  // 1 when found and bound, else 0.
  virtual int BindAutotracer();
  virtual int StartTypeManager();
  virtual int ProbeTablet();
  virtual void InitSmoothRasterizer();
  // A named clipboard format's number (0 when it cannot be had).
  virtual uint32_t RegisterClipboardFormat(const char* name);
  // The folder holding the data files, with its trailing '/'.
  virtual std::string ProgramFolder();
  // Adds a font file to the fonts the screen draws with; the number of
  // fonts it added (0 when the file is missing or the platform keeps no
  // such table).
  virtual int AddFontFile(const std::string& path);
  virtual void ScanEncodings();
  virtual void LoadCodepages();
  virtual void LoadUnicodeRanges(const std::string& path);
  virtual bool LoadTemplateFile();
  virtual void BuildActionRegistry();
  virtual void LoadOptions(PROGRAM_OPTIONS& options);
  virtual void LoadPrimitivePlugins(const std::string& programFolder);
  virtual void BuildPSKeywordIndex();
  // Makes the empty glyph-name and alias tables the program uses.
  virtual void CreateNameTables();
  virtual bool FileExists(const std::string& path);
  // The glyph-name file "mapping/<name>" and the alias file
  // "mapping/<name>" of the program folder.
  virtual void LoadNameTable(const std::string& name);
  virtual void LoadAliasTable(const std::string& name);
  virtual void LoadOpenTypeTags(const std::string& path);
  virtual void CreateDrawResources();
  // The interpreter's own start (the frame does the rest): 1 when it runs.
  virtual int StartInterpreter();

  // ---- the frame's life ----
  virtual void CreateProgress(ui::Window* owner);
  // Opens the tablet's context on the frame.
  virtual void OpenTabletContext(ui::Window* frame);
  // The open-font registry's periodic hook.
  virtual void RegistryPeriodic();
  // The tablet binding's packet `serial` of context `context`: its normal
  // pressure; false when the binding gives none. The default reads the
  // platform's packet message, which carries the pressure as its serial.
  virtual bool TabletPacket(intptr_t context, uintptr_t serial, uint32_t* pressure);

  // ---- shut-down, in the frame's order ----
  virtual void ReleaseTypeManager();
  virtual void UnloadTablet();
  // Deletes the glyph-name and alias tables and the drawing resources.
  virtual void DeleteSharedTables();
  virtual void FreeCodepages();
  virtual void RemoveFontFile(const std::string& path);
  virtual void DestroyProgress();
  virtual void StopInterpreter();
  virtual void FreeTransformProgram();
  virtual void DeleteStorageManager();
  virtual void FreeActionRegistry();
  virtual void FreeSmoothRasterizer();
};

// The services the next main frame uses: the installed ones, else the
// default ones. Never null.
MAIN_FRAME_SERVICES& MainFrameServices();
// Installs services (null: the default ones); returns the ones before. The
// caller keeps ownership.
MAIN_FRAME_SERVICES* SetMainFrameServices(MAIN_FRAME_SERVICES* services);

// Where the program looks for its data files: the executable's own folder
// when it holds "mapping/STANDARD.NAM" (the files installed beside the
// program), else the folder given at build time (the tree's "data/").
std::string DefaultProgramFolder();

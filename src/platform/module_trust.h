// Loading code at run time only when it is certainly part of the installation.
//
// Every library the program loads at run time (the shape plug-ins, the image
// converters, the scripting module, ...) comes through here. Loading a
// library runs its initialisers, so trust is settled before anything is
// loaded, from what the file system says and from the file's bytes alone:
// - the folder is only ever derived from the real path of the running
//   executable (readlink of /proc/self/exe): <bin>/../lib/serivox4/<kind>/,
//   never from argv[0], the working folder, PATH, LD_LIBRARY_PATH or a
//   setting;
// - every folder from "/" down to it is owned by root or the effective user
//   and not writable by others, and group-writable only when the group is
//   the user's own (the effective group); otherwise nothing loads and one
//   warning goes to standard error;
// - nothing loads at all in a secure execution (set-user-id and the like:
//   getauxval(AT_SECURE));
// - only names of the form [A-Za-z0-9_]+.so are taken, in sorted (byte)
//   order;
// - each file is opened without following a symbolic link and judged by
//   fstat on that descriptor: a regular file, owned by root or the user, not
//   writable by others (nor by a group other than the user's), at most
//   64 MiB, and not a file (device, inode) loaded already;
// - its ELF header and dynamic symbols are read from the same descriptor:
//   64-bit, little-endian, a shared object for this machine, defining every
//   export the caller requires as a global function;
// - only then is it loaded, through that very descriptor
//   (dlopen("/proc/self/fd/N", RTLD_NOW | RTLD_LOCAL), or RTLD_GLOBAL where
//   the caller asks for it), so the file judged is
//   the file loaded. The descriptor stays open while the library is loaded
//   (libraries are never unloaded), since the loader knows a library by the
//   name it was opened under and a reused descriptor number would name the
//   earlier library.
// A refused file is left out silently; with SERIVOX_PLUGIN_LOG set in the
// environment each refusal prints one line on standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ui {

// Result codes: 0 success; the folder codes stop the whole load; the file
// codes say why one file was left out.
enum ModuleResult : int {
  kModuleOk = 0,
  kModuleSecureExecution = 1,   // a secure execution: nothing is loaded
  kModuleNoProgramPath = 2,     // the executable's own path is unknown
  kModuleFolderUntrusted = 3,   // a folder on the way may be changed by others
  kModuleBadName = 10,          // not [A-Za-z0-9_]+.so
  kModuleOpenFailed = 11,       // cannot be opened (a symbolic link among them)
  kModuleNotRegular = 12,       // not a regular file
  kModuleBadOwner = 13,         // owned by someone other than root or the user
  kModuleWritable = 14,         // writable by others or another group
  kModuleTooLarge = 15,         // larger than kModuleMaxBytes
  kModuleDuplicate = 16,        // a file (device, inode) loaded already
  kModuleNotElf = 17,           // not an ELF file, or cut short
  kModuleWrongClass = 18,       // not 64-bit
  kModuleWrongByteOrder = 19,   // not little-endian
  kModuleNotShared = 20,        // not a shared object
  kModuleWrongMachine = 21,     // built for another machine
  kModuleDamaged = 22,          // headers or symbol tables out of bounds
  kModuleMissingExport = 23,    // a required export is not a defined global function
  kModuleLoadFailed = 24,       // the dynamic loader refused it
};

// A short English reason for a code, for the log line.
const char* ModuleResultText(int code);

// The log line of a library left out, printed only when SERIVOX_PLUGIN_LOG
// is set; also for the callers' own reasons after loading (a stale
// interface, a table of no shapes).
void LogModuleRefusal(const std::string& path, const char* reason);

inline constexpr uint64_t kModuleMaxBytes = 64ull << 20;

// One loaded library: its file name in the folder, its whole path (for
// messages), its handle and the addresses of the exports asked for, in the
// order asked.
struct TRUSTED_MODULE {
  std::string name;
  std::string path;
  void* handle = nullptr;
  std::vector<void*> exports;
};

// <folder of the executable>/../lib/serivox4/<kind>, from readlink of
// /proc/self/exe only; empty when that cannot be read.
std::string ProgramModuleFolder(const std::string& kind);

// Loads every trusted library of the program's folder for `kind` that
// defines all of `exports`, appending them to `modules` in name order.
// Returns 0, also when the folder does not exist (nothing to load), or a
// folder code when nothing was loaded because of it.
int LoadTrustedModules(const std::string& kind, std::span<const char* const> exports,
                       std::vector<TRUSTED_MODULE>* modules);

// How a loaded library's symbols are bound: kept to itself (the plug-ins:
// RTLD_NOW | RTLD_LOCAL), or made global (RTLD_NOW | RTLD_GLOBAL) for a
// library whose own later loads resolve against it and its dependencies
// (the scripting module: the interpreter's extension modules look for the
// interpreter's symbols among the global ones).
enum class ModuleSymbols { kLocal, kGlobal };

// Loads the one library `name` of the program's folder for `kind` under the
// same rules, with its symbols bound as `symbols` says. Returns 0 and fills
// `module`; a folder code; kModuleBadName for a name not of the trusted
// form; kModuleOpenFailed when there is no such file (nor folder); else the
// file's code. A refusal is logged as above.
int LoadTrustedModule(const std::string& kind, const std::string& name,
                      std::span<const char* const> exports, ModuleSymbols symbols,
                      TRUSTED_MODULE* module);

// Loads a library the user named by path in the settings (an outside
// service's driver, which is not part of the installation): `path` must be
// absolute; the file it names (symbolic links followed) is opened once and
// judged by fstat on that descriptor: a regular file, owned by root or the
// effective user, writable by neither group nor others, at most
// kModuleMaxBytes; then its ELF image as above, defining every name of
// `exports`; then it is loaded through that descriptor. Nothing loads in a
// secure execution. A file loaded already (the same device and inode) is
// not loaded again: `module` then describes the load made before, so a
// binding that let go of its entries can bind them again. Every load and
// every refusal prints one line on standard error naming the path. Returns
// 0 and fills `module`, or a code (kModuleBadName for a path that is not
// absolute).
int LoadConfiguredModule(const std::string& path, std::span<const char* const> exports,
                         ModuleSymbols symbols, TRUSTED_MODULE* module);
// An export of a loaded library by name, defined in the library itself (a
// name only one of its dependencies defines does not count); null when it
// has none.
void* ModuleExport(const TRUSTED_MODULE& module, const char* name);

// The ELF reader on its own: judges an image of `size` bytes through
// `read`, which fills `out` with `count` bytes at `offset` or returns false.
// Returns 0 when it is a 64-bit little-endian shared object of this machine
// defining every name of `exports` as a global function, else a file code.
using ModuleByteReader = std::function<bool(uint64_t offset, void* out, size_t count)>;
int CheckModuleImage(const ModuleByteReader& read, uint64_t size,
                     std::span<const char* const> exports);
// The same over bytes in memory.
int CheckModuleBytes(std::span<const uint8_t> bytes, std::span<const char* const> exports);

}  // namespace ui

// The trusted load: the folder walk, the checks of each file on its own
// descriptor, and the load through that descriptor (module_trust.h).
#include "platform/module_trust.h"

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/module_load_internal.h"
#include "platform/module_trust_testing.h"

namespace ui {

namespace {

// The files loaded so far in this process, by (device, inode), with their
// handles: a hard link or a second copy of the same file under another name
// is not loaded twice.
struct LoadedModuleFile {
  dev_t device;
  ino_t inode;
  void* handle;
};
struct LoadedModuleFiles {
  std::mutex lock;
  std::vector<LoadedModuleFile> files;
};

LoadedModuleFiles& LoadedModuleFileSet() {
  static LoadedModuleFiles* files = new LoadedModuleFiles;  // outlives every library
  return *files;
}

void LogRefusedModule(const std::string& folder, const std::string& name, int code,
                      const char* detail = nullptr) {
  std::string reason = ModuleResultText(code);
  if (detail) reason += std::string(": ") + detail;
  LogModuleRefusal(folder + "/" + name, reason.c_str());
}

// Who may change it: root or the user, and a group only when it is the user's.
bool TrustedOwnerAndMode(const struct stat& st) {
  if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
  if (st.st_mode & S_IWOTH) return false;
  if ((st.st_mode & S_IWGRP) && st.st_gid != getegid()) return false;
  return true;
}

bool ModuleNameAllowed(const std::string& name) {
  if (name.size() < 4 || name.compare(name.size() - 3, 3, ".so") != 0) return false;
  for (size_t i = 0; i + 3 < name.size(); ++i) {
    const char c = name[i];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
  }
  return true;
}

enum class ModuleFolderWalk { kOpen, kMissing, kUntrusted };

// Opens `folder` one component at a time from "/", never following a link,
// and checks every folder on the way on its own descriptor. On kOpen, *fd is
// the folder opened for reading.
ModuleFolderWalk OpenTrustedFolder(const std::string& folder, int* fd) {
  *fd = -1;
  if (folder.empty() || folder[0] != '/') return ModuleFolderWalk::kUntrusted;
  // Links on the way are resolved once, here; the walk below then refuses
  // any link that appears meanwhile.
  char* real = realpath(folder.c_str(), nullptr);
  if (!real) return errno == ENOENT || errno == ENOTDIR ? ModuleFolderWalk::kMissing : ModuleFolderWalk::kUntrusted;
  const std::string path = real;
  std::free(real);

  std::vector<std::string> parts;
  for (size_t at = 1; at < path.size();) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  int current = open("/", (parts.empty() ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0;; ++i) {
    if (current < 0) return errno == ENOENT ? ModuleFolderWalk::kMissing : ModuleFolderWalk::kUntrusted;
    struct stat st;
    if (fstat(current, &st) != 0 || !S_ISDIR(st.st_mode) || !TrustedOwnerAndMode(st)) {
      close(current);
      return ModuleFolderWalk::kUntrusted;
    }
    if (i == parts.size()) break;
    const int flags = (i + 1 == parts.size() ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int next = openat(current, parts[i].c_str(), flags);
    const int saved = errno;
    close(current);
    current = next;
    errno = saved;
  }
  *fd = current;
  return ModuleFolderWalk::kOpen;
}

// The names in the folder that may be libraries ([A-Za-z0-9_]+.so), in byte
// order.
std::vector<std::string> ModuleNamesIn(int folder_fd) {
  std::vector<std::string> names;
  const int list_fd = openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return names;
  DIR* dir = fdopendir(list_fd);
  if (!dir) {
    close(list_fd);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    // Other names are not candidates at all, so they are not logged either.
    const std::string name = entry->d_name;
    if (ModuleNameAllowed(name)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Judges one file and loads it when it passes. Returns 0 and fills `module`,
// or the code of the refusal (negative when logged already).
int LoadOneModule(int folder_fd, const std::string& folder, const std::string& name,
                  std::span<const char* const> exports, ModuleSymbols symbols,
                  TRUSTED_MODULE* module) {
  // O_NONBLOCK: a named pipe dropped in the folder must not hang the open;
  // it changes nothing for a regular file.
  const int fd =
      openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return kModuleOpenFailed;
  struct stat st;
  int code = module_load::JudgeModuleFile(fd, module_load::ModuleWriters::kOwnGroup, &st);
  if (code != kModuleOk) {
    close(fd);
    return code;
  }
  void* handle = nullptr;
  bool earlier = false;
  std::string why;
  code = module_load::LoadModuleDescriptor(fd, st, exports, symbols,
                                           module_load::ModuleRepeat::kRefuse, &handle, &earlier,
                                           &why);
  if (code == kModuleLoadFailed) {
    LogRefusedModule(folder, name, kModuleLoadFailed, why.c_str());
    return -kModuleLoadFailed;  // negative: logged already, with the loader's reason
  }
  if (code != kModuleOk) return code;
  module->name = name;
  module->path = folder + "/" + name;
  module->handle = handle;
  return module_load::ResolveModuleExports(exports, module);
}

// Opens the folder to load from: kModuleOk with *folder_fd open, or with
// *folder_fd -1 when there is no such folder; kModuleFolderUntrusted, with
// its one warning, when others may change it.
int OpenModuleFolder(const std::string& folder, int* folder_fd) {
  switch (OpenTrustedFolder(folder, folder_fd)) {
    case ModuleFolderWalk::kMissing:
      *folder_fd = -1;
      return kModuleOk;
    case ModuleFolderWalk::kUntrusted:
      std::fprintf(stderr,
                   "serivox: no module loaded from %s: it, or a folder above it, may be changed "
                   "by other users\n",
                   folder.c_str());
      return kModuleFolderUntrusted;
    case ModuleFolderWalk::kOpen:
      break;
  }
  return kModuleOk;
}

int LoadModulesFromFolder(const std::string& folder, std::span<const char* const> exports,
                          std::vector<TRUSTED_MODULE>* modules) {
  if (getauxval(AT_SECURE) != 0) return kModuleSecureExecution;
  int folder_fd = -1;
  const int opened = OpenModuleFolder(folder, &folder_fd);
  if (opened != kModuleOk || folder_fd < 0) return opened;
  for (const std::string& name : ModuleNamesIn(folder_fd)) {
    TRUSTED_MODULE module;
    const int code =
        LoadOneModule(folder_fd, folder, name, exports, ModuleSymbols::kLocal, &module);
    if (code == kModuleOk)
      modules->push_back(std::move(module));
    else if (code > 0)
      LogRefusedModule(folder, name, code);
  }
  close(folder_fd);
  return kModuleOk;
}

int LoadModuleFromFolder(const std::string& folder, const std::string& name,
                         std::span<const char* const> exports, ModuleSymbols symbols,
                         TRUSTED_MODULE* module) {
  if (!ModuleNameAllowed(name)) return kModuleBadName;
  if (getauxval(AT_SECURE) != 0) return kModuleSecureExecution;
  int folder_fd = -1;
  const int opened = OpenModuleFolder(folder, &folder_fd);
  if (opened != kModuleOk) return opened;
  if (folder_fd < 0) return kModuleOpenFailed;  // no folder, so no such file
  TRUSTED_MODULE loaded;
  int code = LoadOneModule(folder_fd, folder, name, exports, symbols, &loaded);
  close(folder_fd);
  if (code > 0) LogRefusedModule(folder, name, code);
  if (code < 0) code = -code;  // logged already
  if (code == kModuleOk) *module = std::move(loaded);
  return code;
}

}  // namespace

namespace module_load {

int JudgeModuleFile(int fd, ModuleWriters writers, struct stat* st) {
  if (fstat(fd, st) != 0) return kModuleOpenFailed;
  if (!S_ISREG(st->st_mode)) return kModuleNotRegular;
  if (st->st_uid != 0 && st->st_uid != geteuid()) return kModuleBadOwner;
  if (st->st_mode & S_IWOTH) return kModuleWritable;
  if ((st->st_mode & S_IWGRP) &&
      (writers == ModuleWriters::kNobody || st->st_gid != getegid()))
    return kModuleWritable;
  if (uint64_t(st->st_size) > kModuleMaxBytes) return kModuleTooLarge;
  return kModuleOk;
}

int LoadModuleDescriptor(int fd, const struct stat& st, std::span<const char* const> exports,
                         ModuleSymbols symbols, ModuleRepeat repeat, void** handle, bool* earlier,
                         std::string* loaderError) {
  *handle = nullptr;
  *earlier = false;
  LoadedModuleFiles& loaded = LoadedModuleFileSet();
  std::lock_guard<std::mutex> hold(loaded.lock);
  for (const LoadedModuleFile& file : loaded.files) {
    if (file.device != st.st_dev || file.inode != st.st_ino) continue;
    close(fd);
    if (repeat == ModuleRepeat::kRefuse) return kModuleDuplicate;
    *handle = file.handle;
    *earlier = true;
    return kModuleOk;
  }

  const ModuleByteReader read = [fd](uint64_t offset, void* out, size_t count) {
    size_t done = 0;
    while (done < count) {
      const ssize_t got = pread(fd, static_cast<char*>(out) + done, count - done, off_t(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += size_t(got);
    }
    return true;
  };
  const int code = CheckModuleImage(read, uint64_t(st.st_size), exports);
  if (code != kModuleOk) {
    close(fd);
    return code;
  }

  const std::string through = "/proc/self/fd/" + std::to_string(fd);
  const int binding = symbols == ModuleSymbols::kGlobal ? RTLD_GLOBAL : RTLD_LOCAL;
  void* opened = dlopen(through.c_str(), RTLD_NOW | binding);
  if (!opened) {
    const char* why = dlerror();
    if (loaderError) *loaderError = why ? why : "";
    close(fd);
    return kModuleLoadFailed;
  }
  // From here on the library is loaded for good: its descriptor stays open
  // and its file is known, whatever follows.
  loaded.files.push_back({st.st_dev, st.st_ino, opened});
  *handle = opened;
  return kModuleOk;
}

int ResolveModuleExports(std::span<const char* const> exports, TRUSTED_MODULE* module) {
  module->exports.clear();
  for (const char* wanted : exports) {
    void* address = ModuleExport(*module, wanted);
    if (!address) return kModuleMissingExport;
    module->exports.push_back(address);
  }
  return kModuleOk;
}

}  // namespace module_load

void LogModuleRefusal(const std::string& path, const char* reason) {
  if (secure_getenv("SERIVOX_PLUGIN_LOG") == nullptr) return;
  std::fprintf(stderr, "serivox: module %s not loaded: %s\n", path.c_str(), reason);
}

const char* ModuleResultText(int code) {
  switch (code) {
    case kModuleOk: return "loaded";
    case kModuleSecureExecution: return "secure execution";
    case kModuleNoProgramPath: return "the program's own path is unknown";
    case kModuleFolderUntrusted: return "the folder may be changed by other users";
    case kModuleBadName: return "name is not letters, digits and '_' with \".so\"";
    case kModuleOpenFailed: return "cannot be opened (or is a symbolic link)";
    case kModuleNotRegular: return "not a regular file";
    case kModuleBadOwner: return "owned by another user";
    case kModuleWritable: return "writable by other users";
    case kModuleTooLarge: return "larger than 64 MiB";
    case kModuleDuplicate: return "the same file is loaded already";
    case kModuleNotElf: return "not an ELF file";
    case kModuleWrongClass: return "not a 64-bit ELF file";
    case kModuleWrongByteOrder: return "not little-endian";
    case kModuleNotShared: return "not a shared object";
    case kModuleWrongMachine: return "built for another machine";
    case kModuleDamaged: return "damaged ELF headers or symbol tables";
    case kModuleMissingExport: return "does not define the required functions";
    case kModuleLoadFailed: return "the dynamic loader refused it";
    default: return "refused";
  }
}

std::string ProgramModuleFolder(const std::string& kind) {
  std::string exe(256, '\0');
  for (;;) {
    const ssize_t got = readlink("/proc/self/exe", exe.data(), exe.size());
    if (got < 0) return {};
    if (size_t(got) < exe.size()) {
      exe.resize(size_t(got));
      break;
    }
    if (exe.size() >= (1u << 16)) return {};
    exe.resize(exe.size() * 2);
  }
  // <prefix>/bin/serivox4 -> <prefix>/lib/serivox4/<kind>
  const size_t program = exe.rfind('/');
  if (program == std::string::npos || program == 0) return {};
  const size_t bin = exe.rfind('/', program - 1);
  if (bin == std::string::npos) return {};
  return exe.substr(0, bin) + "/lib/serivox4/" + kind;
}

int LoadTrustedModules(const std::string& kind, std::span<const char* const> exports,
                       std::vector<TRUSTED_MODULE>* modules) {
  if (kind.empty() || !ModuleNameAllowed(kind + ".so")) return kModuleBadName;
  if (getauxval(AT_SECURE) != 0) return kModuleSecureExecution;
  const std::string folder = ProgramModuleFolder(kind);
  if (folder.empty()) return kModuleNoProgramPath;
  return LoadModulesFromFolder(folder, exports, modules);
}

int LoadTrustedModule(const std::string& kind, const std::string& name,
                      std::span<const char* const> exports, ModuleSymbols symbols,
                      TRUSTED_MODULE* module) {
  if (kind.empty() || !ModuleNameAllowed(kind + ".so")) return kModuleBadName;
  if (getauxval(AT_SECURE) != 0) return kModuleSecureExecution;
  const std::string folder = ProgramModuleFolder(kind);
  if (folder.empty()) return kModuleNoProgramPath;
  return LoadModuleFromFolder(folder, name, exports, symbols, module);
}

namespace testing {

int LoadTrustedModulesFrom(const std::string& folder, std::span<const char* const> exports,
                           std::vector<TRUSTED_MODULE>* modules) {
  return LoadModulesFromFolder(folder, exports, modules);
}

int LoadTrustedModuleFrom(const std::string& folder, const std::string& name,
                          std::span<const char* const> exports, ModuleSymbols symbols,
                          TRUSTED_MODULE* module) {
  return LoadModuleFromFolder(folder, name, exports, symbols, module);
}

size_t LoadedModuleFileCount() {
  LoadedModuleFiles& loaded = LoadedModuleFileSet();
  std::lock_guard<std::mutex> hold(loaded.lock);
  return loaded.files.size();
}

bool ModuleFolderTrusted(const std::string& folder) {
  int fd = -1;
  if (OpenTrustedFolder(folder, &fd) != ModuleFolderWalk::kOpen) return false;
  close(fd);
  return true;
}

}  // namespace testing

}  // namespace ui

// Libraries the user names in the settings: an outside service's driver,
// which is not part of the installation, loaded from the one file the
// setting names (module_trust.h). The path itself comes from a settings file
// another program may have written, so nothing about the folder it lies in
// is taken on trust: the file is opened once and everything is judged on
// that descriptor, then loaded through it. Every load and every refusal is
// told on standard error, so that the user sees what code the program took in.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/module_load_internal.h"
#include "platform/module_trust.h"

namespace ui {

namespace {

// A path as one printable line: control characters become '?'.
std::string ConfiguredPathForLog(const std::string& path) {
  std::string text = path;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

// The file an open descriptor reads, as the kernel names it; empty when
// unknown.
std::string ConfiguredFileOfDescriptor(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string target(4096, '\0');
  const ssize_t got = readlink(link.c_str(), target.data(), target.size());
  if (got <= 0 || size_t(got) >= target.size()) return {};
  target.resize(size_t(got));
  return target;
}

// "serivox: library <path> [(file <real>)] <what>", one line.
void LogConfiguredModule(const std::string& path, const std::string& file, const char* what,
                         const char* detail = nullptr) {
  std::string line = "serivox: library " + ConfiguredPathForLog(path);
  if (!file.empty() && file != path) line += " (file " + ConfiguredPathForLog(file) + ")";
  line += " ";
  line += what;
  if (detail && *detail) line += std::string(": ") + ConfiguredPathForLog(detail);
  line += "\n";
  std::fputs(line.c_str(), stderr);
}

void LogConfiguredRefusal(const std::string& path, const std::string& file, int code,
                          const char* detail = nullptr) {
  std::string what = std::string("not loaded: ") + ModuleResultText(code);
  LogConfiguredModule(path, file, what.c_str(), detail);
}

}  // namespace

int LoadConfiguredModule(const std::string& path, std::span<const char* const> exports,
                         ModuleSymbols symbols, TRUSTED_MODULE* module) {
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) {
    LogConfiguredRefusal(path, {}, kModuleBadName, "the path is not absolute");
    return kModuleBadName;
  }
  if (getauxval(AT_SECURE) != 0) {
    LogConfiguredRefusal(path, {}, kModuleSecureExecution);
    return kModuleSecureExecution;
  }
  // Links are followed (the setting may name a link to the driver), but the
  // file judged below is the one the descriptor reads, wherever it lies.
  // O_NONBLOCK: a named pipe must not hang the open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int why = errno;
    LogConfiguredRefusal(path, {}, kModuleOpenFailed, std::strerror(why));
    return kModuleOpenFailed;
  }
  const std::string file = ConfiguredFileOfDescriptor(fd);
  struct stat st;
  int code = module_load::JudgeModuleFile(fd, module_load::ModuleWriters::kNobody, &st);
  if (code != kModuleOk) {
    close(fd);
    LogConfiguredRefusal(path, file, code);
    return code;
  }
  void* handle = nullptr;
  bool earlier = false;
  std::string why;
  code = module_load::LoadModuleDescriptor(
      fd, st, exports, symbols, module_load::ModuleRepeat::kAnswerEarlier, &handle, &earlier, &why);
  if (code != kModuleOk) {
    LogConfiguredRefusal(path, file, code, why.c_str());
    return code;
  }
  TRUSTED_MODULE loaded;
  const size_t slash = path.rfind('/');
  loaded.name = path.substr(slash + 1);
  loaded.path = path;
  loaded.handle = handle;
  // A new load was checked against `exports` before it ran; an earlier one
  // may have been asked for other names.
  code = module_load::ResolveModuleExports(exports, &loaded);
  if (code != kModuleOk) {
    LogConfiguredRefusal(path, file, code);
    return code;
  }
  LogConfiguredModule(path, file, earlier ? "in use (loaded before)" : "loaded");
  *module = std::move(loaded);
  return kModuleOk;
}

// dlsym looks through the library's dependencies too; only an address that
// lies in the library itself is its export.
void* ModuleExport(const TRUSTED_MODULE& module, const char* name) {
  if (module.handle == nullptr || name == nullptr) return nullptr;
  dlerror();
  void* address = dlsym(module.handle, name);
  if (address == nullptr) return nullptr;
  struct link_map* own = nullptr;
  if (dlinfo(module.handle, RTLD_DI_LINKMAP, &own) != 0 || own == nullptr) return nullptr;
  Dl_info info;
  struct link_map* holder = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0 ||
      holder != own)
    return nullptr;
  return address;
}

}  // namespace ui

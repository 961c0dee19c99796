// What the two loads of run-time libraries share: the trusted load from the
// program's own folders (module_trust.cpp) and the load of a library the
// user names in the settings (module_configured.cpp). Both judge a file on
// the descriptor they opened and load it through that very descriptor; they
// differ in how the file is found, in who may write it and in what a second
// load of a file loaded already answers.
#pragma once

#include <sys/stat.h>

#include <span>
#include <string>

#include "platform/module_trust.h"

namespace ui::module_load {

// Who besides the owner may write a library file: nobody (kNobody), or the
// user's own group (kOwnGroup); others never.
enum class ModuleWriters { kNobody, kOwnGroup };

// Judges the open file `fd` by fstat on the descriptor: a regular file,
// owned by root or the effective user, writable by none but `writers`, at
// most kModuleMaxBytes. kModuleOk with *st filled, or the file's code. The
// descriptor stays open either way.
int JudgeModuleFile(int fd, ModuleWriters writers, struct stat* st);

// What a file (device, inode) that this process has loaded already answers.
enum class ModuleRepeat {
  kRefuse,         // kModuleDuplicate
  kAnswerEarlier,  // the earlier load's handle, with *earlier set
};

// Loads the judged file `fd` (whose fstat is `st`): its ELF image read from
// the descriptor must define every name of `exports`, then it is opened
// through /proc/self/fd/N with `symbols`. Returns kModuleOk with *handle;
// else a code, with the dynamic loader's own words in *loaderError for
// kModuleLoadFailed. Takes the descriptor: it stays open for good when the
// library was loaded now (the loader knows the library by that name), and
// is closed in every other case.
int LoadModuleDescriptor(int fd, const struct stat& st, std::span<const char* const> exports,
                         ModuleSymbols symbols, ModuleRepeat repeat, void** handle, bool* earlier,
                         std::string* loaderError);

// Fills module->exports with the addresses of `exports` in the loaded
// library (ModuleExport), in order: kModuleOk, or kModuleMissingExport at
// the first one it lacks.
int ResolveModuleExports(std::span<const char* const> exports, TRUSTED_MODULE* module);

}  // namespace ui::module_load

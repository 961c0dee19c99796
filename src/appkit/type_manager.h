// The type manager: an outside service that installs a Type 1 font for
// preview, which the Type 1 hinting tool uses. Nothing of the kind exists
// on this platform, so the binding loads a library only when the user names
// one in the settings; by default there is none, the start answers 0 and
// the font calls answer kTypeManagerNotStarted. The program installs the
// binding at start-up; before that every call answers as without a library.
#pragma once

#include <cstdint>

// Result codes of the font calls besides the library's own.
constexpr int kTypeManagerMissingEntry = -5;  // started, but the entry is missing
constexpr int kTypeManagerNotStarted = -6;
constexpr int kTypeManagerBusy = -227;

// The type manager library's entries the program calls, by their export
// names: "ATMProperlyLoaded" (nonzero when the service answers), "ATMFinish",
// "ATMAddFontA" (font name, flags, metrics path, font path) and
// "ATMRemoveFontA" (font name, flags); each answers 0 on success.
using TypeManagerCheckEntry = int (*)();
using TypeManagerFinishEntry = int (*)();
using TypeManagerAddFontEntry = int (*)(const char* name, uint32_t flags, const char* metricsPath,
                                        const char* fontPath);
using TypeManagerRemoveFontEntry = int (*)(const char* name, uint32_t flags);

class TYPE_MANAGER_BINDING {
 public:
  virtual ~TYPE_MANAGER_BINDING();
  // 1 bound and answering (once bound, 1 without binding again), else 0.
  virtual int Startup() = 0;
  virtual int Finish() = 0;
  virtual int AddFont(uint32_t first, const char* name, uint32_t flags, const char* metricsPath,
                      const char* fontPath) = 0;
  virtual int RemoveFont(uint32_t first, const char* name, uint32_t flags) = 0;
};

// The installed binding; null until the program installs one.
extern TYPE_MANAGER_BINDING* g_TypeManager;

// 1 when TypeManagerStartup succeeds, else 0 (the main frame's start-up).
int TypeManagerAvailable();
// The finish, when the preferences say the type manager is there (the
// main frame's shut-down).
void TypeManagerRelease();
int TypeManagerStartup();
// The finish result: the library's, or kTypeManagerNotStarted.
int TypeManagerFinish();
// The Type 1 hinting tool's calls: (4, font name, 256, metrics path, font
// path) and (4, font name, 0); 0 is success.
int TypeManagerAddFont(uint32_t first, const char* name, uint32_t flags, const char* metricsPath,
                       const char* fontPath);
int TypeManagerRemoveFont(uint32_t first, const char* name, uint32_t flags);

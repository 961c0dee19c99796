#include "app/outside_bindings.h"

#include <array>
#include <memory>
#include <string_view>

#include "appkit/autotracer.h"
#include "appkit/tablet_binding.h"
#include "appkit/type_manager.h"
#include "platform/module_trust.h"
#include "settings/settings_store.h"

std::string ConfiguredLibraryPath(const char* value) {
  return AppProfile().GetString(kLibrariesSection, value, "");
}

namespace {

// ---- the autotracer ----

// The tracer BindAutotracer installed, so that only that one is taken away
// again (a test may have put a tracer of its own in g_Autotracer).
AUTOTRACER*& OutsideBoundAutotracer() {
  static AUTOTRACER* tracer = nullptr;
  return tracer;
}

void DropOwnAutotracer() {
  if (g_Autotracer != nullptr && g_Autotracer == OutsideBoundAutotracer()) g_Autotracer = nullptr;
  OutsideBoundAutotracer() = nullptr;
}

// ---- the type manager ----

// The entries taken from the library by name, in this order; a name the
// library lacks leaves its entry null. The program calls four of them.
constexpr std::array<const char*, 27> kTypeManagerEntryNames = {
    "ATMProperlyLoaded",  "ATMFinish",          "ATMAddFontA",           "ATMBBoxBaseXYShowTextA",
    "ATMBeginFontChange", "ATMForceFontChange", "ATMEndFontChange",      "ATMEnumFontsA",
    "ATMEnumMMFontsA",    "ATMFontAvailableA",  "ATMFontSelected",       "ATMFontStatusA",
    "ATMGetBuildStrA",    "ATMGetFontBBox",     "ATMGetFontPathsA",      "ATMGetMenuNameA",
    "ATMGetOutlineA",     "ATMGetOutlineW",     "ATMGetPostScriptNameA", "ATMGetVersion",
    "ATMGetVersionExA",   "ATMMakePFMA",        "ATMMakePSSA",           "ATMRemoveFontA",
    "ATMSelectObject",    "ATMSetFlags",        "ATMXYShowTextA",
};
constexpr size_t kTypeManagerCheck = 0;
constexpr size_t kTypeManagerFinish = 1;
constexpr size_t kTypeManagerAddFont = 2;
constexpr size_t kTypeManagerRemoveFont = 23;
static_assert(std::string_view(kTypeManagerEntryNames[kTypeManagerCheck]) == "ATMProperlyLoaded");
static_assert(std::string_view(kTypeManagerEntryNames[kTypeManagerFinish]) == "ATMFinish");
static_assert(std::string_view(kTypeManagerEntryNames[kTypeManagerAddFont]) == "ATMAddFontA");
static_assert(std::string_view(kTypeManagerEntryNames[kTypeManagerRemoveFont]) == "ATMRemoveFontA");

// Not started -> started (a library that loads and whose check answers) ->
// finished. The library is never unloaded (no run-time library is): the
// finish lets go of the entries, and a later start takes them again from
// the same load.
class ConfiguredTypeManager final : public TYPE_MANAGER_BINDING {
 public:
  int Startup() override {
    if (started_) return 1;
    const std::string path = ConfiguredLibraryPath(kTypeManagerLibraryValue);
    if (!path.empty()) {
      // The check entry is required before the library may load: a file
      // without it never runs any of its code.
      static constexpr std::array<const char*, 1> kRequired = {"ATMProperlyLoaded"};
      ui::TRUSTED_MODULE module;
      if (ui::LoadConfiguredModule(path, kRequired, ui::ModuleSymbols::kLocal, &module) ==
          ui::kModuleOk) {
        for (size_t i = 0; i < entries_.size(); ++i)
          entries_[i] = ui::ModuleExport(module, kTypeManagerEntryNames[i]);
        const auto check = reinterpret_cast<TypeManagerCheckEntry>(entries_[kTypeManagerCheck]);
        if (check != nullptr && check() != 0) {
          started_ = true;
          return 1;
        }
      }
    }
    Finish();
    return 0;
  }

  int Finish() override {
    int result = kTypeManagerNotStarted;
    if (const auto finish = reinterpret_cast<TypeManagerFinishEntry>(entries_[kTypeManagerFinish]))
      result = finish();
    entries_.fill(nullptr);
    started_ = false;
    return result;
  }

  int AddFont(uint32_t, const char* name, uint32_t flags, const char* metricsPath,
              const char* fontPath) override {
    if (!started_) return kTypeManagerNotStarted;
    const auto add = reinterpret_cast<TypeManagerAddFontEntry>(entries_[kTypeManagerAddFont]);
    if (add == nullptr) return kTypeManagerMissingEntry;
    return add(name, flags, metricsPath, fontPath);
  }

  int RemoveFont(uint32_t, const char* name, uint32_t flags) override {
    if (!started_) return kTypeManagerNotStarted;
    const auto remove =
        reinterpret_cast<TypeManagerRemoveFontEntry>(entries_[kTypeManagerRemoveFont]);
    if (remove == nullptr) return kTypeManagerMissingEntry;
    return remove(name, flags);
  }

  bool started() const { return started_; }

 private:
  bool started_ = false;
  std::array<void*, kTypeManagerEntryNames.size()> entries_{};
};

std::unique_ptr<ConfiguredTypeManager>& OwnTypeManager() {
  static std::unique_ptr<ConfiguredTypeManager> binding;
  return binding;
}

// ---- the tablet driver ----

// One function of the driver: its export name, its address once bound, and
// the link of the list of bound functions.
struct TABLET_ENTRY {
  const char* name;
  void* entry = nullptr;
  TABLET_ENTRY* next = nullptr;
};

// Each function is bound on its first call (the library loaded then, when it
// is not yet) and put on the list of bound functions; the unload lets go of
// the library and unbinds every function on the list, so the next call
// binds again. A load that failed is tried again on the next call.
class ConfiguredTablet final : public TABLET_BINDING {
 public:
  uint32_t Info(uint32_t category, uint32_t index, void* output) override {
    const auto info = reinterpret_cast<TabletInfoEntry>(Bind(info_));
    return info != nullptr ? info(category, index, output) : 0;
  }
  intptr_t Open(void* window, void* context, int enable) override {
    const auto open = reinterpret_cast<TabletOpenEntry>(Bind(open_));
    return open != nullptr ? open(window, context, enable) : 0;
  }
  int Packet(intptr_t context, uint32_t serial, void* packet) override {
    const auto fetch = reinterpret_cast<TabletPacketEntry>(Bind(packet_));
    return fetch != nullptr ? fetch(context, serial, packet) : 0;
  }
  void Unload() override {
    if (!loaded_) return;
    loaded_ = false;
    module_ = ui::TRUSTED_MODULE{};
    for (TABLET_ENTRY* record = bound_; record != nullptr;) {
      TABLET_ENTRY* next = record->next;
      record->entry = nullptr;
      record->next = nullptr;
      record = next;
    }
    bound_ = nullptr;
  }

 private:
  void* Bind(TABLET_ENTRY& record) {
    if (record.entry != nullptr) return record.entry;
    if (!loaded_) {
      const std::string path = ConfiguredLibraryPath(kTabletLibraryValue);
      if (path.empty()) return nullptr;
      // No export is required: each function binds on its own.
      if (ui::LoadConfiguredModule(path, {}, ui::ModuleSymbols::kLocal, &module_) != ui::kModuleOk)
        return nullptr;
      loaded_ = true;
    }
    record.entry = ui::ModuleExport(module_, record.name);
    if (record.entry != nullptr) {
      record.next = bound_;
      bound_ = &record;
    }
    return record.entry;
  }

  bool loaded_ = false;
  ui::TRUSTED_MODULE module_;
  TABLET_ENTRY info_{"WTInfoA"};
  TABLET_ENTRY open_{"WTOpenA"};
  TABLET_ENTRY packet_{"WTPacket"};
  TABLET_ENTRY* bound_ = nullptr;
};

std::unique_ptr<ConfiguredTablet>& OwnTablet() {
  static std::unique_ptr<ConfiguredTablet> binding;
  return binding;
}

}  // namespace

int BindAutotracer() {
  DropOwnAutotracer();
  // Only the program's own module folder is asked: a path in the settings
  // would let whoever can write them run code in the program.
  if (BindInstalledAutotracer() == 0) return 0;
  OutsideBoundAutotracer() = g_Autotracer;
  return 1;
}

// A binding installed already stays (a second frame of the process shares
// it); one a test put in place is left alone.
void InstallTypeManagerBinding() {
  if (g_TypeManager != nullptr) return;
  if (!OwnTypeManager()) OwnTypeManager() = std::make_unique<ConfiguredTypeManager>();
  g_TypeManager = OwnTypeManager().get();
}

void InstallTabletBinding() {
  if (g_TabletBinding != nullptr) return;
  if (!OwnTablet()) OwnTablet() = std::make_unique<ConfiguredTablet>();
  g_TabletBinding = OwnTablet().get();
}

void RemoveOutsideBindings() {
  DropOwnAutotracer();
  if (ConfiguredTypeManager* binding = OwnTypeManager().get()) {
    if (binding->started()) binding->Finish();
    if (g_TypeManager == binding) g_TypeManager = nullptr;
    OwnTypeManager().reset();
  }
  if (ConfiguredTablet* binding = OwnTablet().get()) {
    binding->Unload();
    if (g_TabletBinding == binding) g_TabletBinding = nullptr;
    OwnTablet().reset();
  }
}

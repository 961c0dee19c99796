#include "registry/font_registry.h"

#include "model/font.h"

bool FONTREGISTRY::upm_warning_off = false;
FONTREGISTRY g_FontRegistry;

FONTENTRY::FONTENTRY() = default;
FONTENTRY::FONTENTRY(std::unique_ptr<FONT> f, const char*) : font(std::move(f)) {}
FONTENTRY::FONTENTRY(FONTENTRY&&) noexcept = default;
FONTENTRY& FONTENTRY::operator=(FONTENTRY&&) noexcept = default;
FONTENTRY::~FONTENTRY() = default;
void FONTENTRY::SetAutosaveName(const char*) {}
void FONTENTRY::Free() { font.reset(); }
int FONTENTRY::SwapOut(const FONTREGISTRY&) { return 0; }
int FONTENTRY::SwapIn(const FONTREGISTRY&) { return 0; }

FONTREGISTRY::FONTREGISTRY(int32_t limit) : limit_(limit) {}
FONTREGISTRY::~FONTREGISTRY() = default;
FONT* FONTREGISTRY::GetFont(int32_t index) {
  return index >= 0 && index < Count() ? entries[index].font.get() : nullptr;
}
FONT* FONTREGISTRY::GetCurrentFont() { return GetFont(current); }
int32_t FONTREGISTRY::AddFont(std::unique_ptr<FONT> font, const char* fileName) {
  entries.emplace_back(std::move(font), fileName);
  current = Count() - 1;
  return current;
}
void FONTREGISTRY::RemoveFont(int32_t) {}
void FONTREGISTRY::OnFontSaved(int32_t) {}
int FONTREGISTRY::SwapOutFont(int32_t) { return 0; }
int32_t FONTREGISTRY::FindInMRU(int32_t) const { return -1; }
void FONTREGISTRY::TouchMRU(int32_t) {}

FONTPIN::FONTPIN(FONTREGISTRY& registry, int32_t index) : registry_(registry) {
  font_ = registry.GetFont(index);
}
FONTPIN::~FONTPIN() = default;

// The registry of the table modules of a whole font and the assembly of the
// sfnt file around them.
#include "granary/otc_sfnt.h"

#include <cstring>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"

namespace {

constexpr uint32_t Tag(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
         uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

constexpr int32_t kModulesInitial = 20, kModulesStep = 5;
constexpr int32_t kDirectoryInitial = 18, kDirectoryStep = 5;

// In registry order, which is the order the modules are created in.
const OTC_TABLE_MODULE kRegistry[] = {
    {Tag("head"), headNew, headFill, headWrite, headReuse, headFree, 1, 1, 0},
    {Tag("hhea"), hheaNew, hheaFill, hheaWrite, hheaReuse, hheaFree, 2, 2, 0},
    {Tag("maxp"), maxpNew, maxpFill, maxpWrite, maxpReuse, maxpFree, 1, 3, 0},
    {Tag("OS/2"), os2New, os2Fill, os2Write, os2Reuse, os2Free, 1, 4, 0},
    {Tag("name"), nameNew, nameFill, nameWrite, nameReuse, nameFree, 3, 5, 0},
    {Tag("cmap"), cmapNew, cmapFill, cmapWrite, cmapReuse, cmapFree, 1, 6, 0},
    {Tag("post"), postNew, postFill, postWrite, postReuse, postFree, 1, 7, 0},
    {Tag("fvar"), fvarNew, fvarFill, fvarWrite, fvarReuse, fvarFree, 1, 8, 0},
    {Tag("MMSD"), mmsdNew, mmsdFill, mmsdWrite, mmsdReuse, mmsdFree, 1, 9, 0},
    {Tag("MMFX"), mmfxNew, mmfxFill, mmfxWrite, mmfxReuse, mmfxFree, 1, 10, 0},
    {Tag("CFF "), cffNew, cffFill, cffWrite, cffReuse, cffFree, 1, 11, 0},
    {Tag("hmtx"), hmtxNew, hmtxFill, hmtxWrite, hmtxReuse, hmtxFree, 1, 12, 0},
    {Tag("vhea"), vheaNew, vheaFill, vheaWrite, vheaReuse, vheaFree, 2, 13, 0},
    {Tag("vmtx"), vmtxNew, vmtxFill, vmtxWrite, vmtxReuse, vmtxFree, 1, 14, 0},
    {Tag("GSUB"), gsubNew, gsubFill, gsubWrite, gsubReuse, gsubFree, 1, 15, 0},
    {Tag("GPOS"), gposNew, gposFill, gposWrite, gposReuse, gposFree, 1, 16, 0},
    {Tag("BASE"), baseNew, baseFill, baseWrite, baseReuse, baseFree, 1, 17, 0},
    {Tag("VORG"), vorgNew, vorgFill, vorgWrite, vorgReuse, vorgFree, 1, 18, 0},
};
constexpr int32_t kRegistrySize = int32_t(sizeof kRegistry / sizeof kRegistry[0]);

OTC_TABLE_MODULE* Modules(OTC_SFNT* sfnt) {
  return otcArrayItems<OTC_TABLE_MODULE>(&sfnt->modules);
}

}  // namespace

void SfntNew(OTC_CONTEXT* context) {
  auto* sfnt = static_cast<OTC_SFNT*>(otcAllocate(context, sizeof(OTC_SFNT)));
  std::memset(sfnt, 0, sizeof *sfnt);
  otcArrayInit(&sfnt->modules, kModulesInitial, kModulesStep);
  otcArrayInit(&sfnt->directory, kDirectoryInitial, kDirectoryStep);
  sfnt->version = Tag("OTTO");
  context->sfnt = sfnt;
  otcArrayGrow(&sfnt->modules, sizeof(OTC_TABLE_MODULE), kRegistrySize - 1);
  std::memcpy(sfnt->modules.data, kRegistry, sizeof kRegistry);
  sfnt->modules.count = kRegistrySize;
  for (int32_t i = 0; i < kRegistrySize; ++i)
    Modules(sfnt)[i].create(context);
}

void SfntFill(OTC_CONTEXT*) {}

void SfntWrite(OTC_CONTEXT*) {}

void SfntReuse(OTC_CONTEXT* context) {
  OTC_SFNT* sfnt = context->sfnt;
  if (sfnt == nullptr) return;
  for (int32_t i = 0; i < sfnt->modules.count; ++i) {
    OTC_TABLE_MODULE& module = Modules(sfnt)[i];
    module.reuse(context);
    module.flags = 0;
  }
  sfnt->present = 0;
  sfnt->directory.count = 0;
}

void SfntFree(OTC_CONTEXT* context) {
  OTC_SFNT* sfnt = context->sfnt;
  if (sfnt == nullptr) return;
  for (int32_t i = 0; i < sfnt->modules.count; ++i)
    Modules(sfnt)[i].destroy(context);
  otcArrayFree(&sfnt->modules);
  otcArrayFree(&sfnt->directory);
  otcRelease(context, sfnt);
  context->sfnt = nullptr;
}

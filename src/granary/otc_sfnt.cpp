// The registry of the table modules of a whole font and the assembly of the
// sfnt file around them.
#include "granary/otc_sfnt.h"

#include <algorithm>
#include <cstring>
#include <new>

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

OTC_TABLE_ENTRY* Directory(OTC_SFNT* sfnt) {
  return otcArrayItems<OTC_TABLE_ENTRY>(&sfnt->directory);
}

void SortModules(OTC_SFNT* sfnt, bool by_write_order) {
  OTC_TABLE_MODULE* modules = Modules(sfnt);
  std::sort(modules, modules + sfnt->modules.count,
            [by_write_order](const OTC_TABLE_MODULE& a, const OTC_TABLE_MODULE& b) {
              const uint8_t order_a = by_write_order ? a.write_order : a.fill_order;
              const uint8_t order_b = by_write_order ? b.write_order : b.fill_order;
              return order_a != order_b ? order_a < order_b : a.tag < b.tag;
            });
}

int64_t Tell(OTC_CONTEXT* context) {
  return context->cb.tell(context->cb.user);
}

// Every seek drops what the read-back handed over before it.
void Seek(OTC_CONTEXT* context, int64_t offset) {
  context->cb.seek(context->cb.user, offset);
  context->sfnt->readback = nullptr;
  context->sfnt->readback_left = 0;
}

uint8_t ReadBackByte(OTC_CONTEXT* context) {
  OTC_SFNT* sfnt = context->sfnt;
  if (sfnt->readback_left == 0) {
    size_t count = 0;
    const uint8_t* bytes = context->cb.read_back(context->cb.user, &count);
    if (bytes == nullptr || count == 0) otcFatal(context, "premature end of input");
    sfnt->readback = bytes;
    sfnt->readback_left = count;
  }
  --sfnt->readback_left;
  return *sfnt->readback++;
}

// The sum of the next `words` big-endian 32-bit words of the output, modulo
// 2^32; a word may span two pieces of the read-back.
uint32_t SumWords(OTC_CONTEXT* context, uint32_t words) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < words; ++i) {
    uint32_t word = 0;
    for (int b = 0; b < 4; ++b)
      word = word << 8 | ReadBackByte(context);
    sum += word;
  }
  return sum;
}

constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr uint32_t kAdjustmentOffset = 8;  // checkSumAdjustment in head

}  // namespace

void SfntNew(OTC_CONTEXT* context) {
  auto* sfnt = new (otcAllocate(context, sizeof(OTC_SFNT))) OTC_SFNT{};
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

void SfntFill(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  OTC_SFNT* sfnt = context->sfnt;
  SortModules(sfnt, false);
  sfnt->present = 0;
  for (int32_t i = 0; i < sfnt->modules.count; ++i) {
    OTC_TABLE_MODULE& module = Modules(sfnt)[i];
    module.flags = 0;
    if (module.fill(context) != 0) {
      module.flags |= kOtcTablePresent;
      ++sfnt->present;
    }
  }
  otcSearchParams(16, sfnt->present, &sfnt->search_range, &sfnt->entry_selector,
                  &sfnt->range_shift);
}

void SfntWrite(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  OTC_SFNT* sfnt = context->sfnt;
  const int64_t start = Tell(context);
  const uint32_t header_size = 12 + 16 * uint32_t(sfnt->present);

  // The tables, each padded with zeros to a multiple of 4 bytes from the
  // start of the sfnt; the directory records them in write order for now.
  SortModules(sfnt, true);
  sfnt->directory.count = 0;
  Seek(context, start + header_size);
  for (int32_t i = 0; i < sfnt->modules.count; ++i) {
    OTC_TABLE_MODULE& module = Modules(sfnt)[i];
    if ((module.flags & kOtcTablePresent) == 0) continue;
    const int64_t begin = Tell(context);
    module.write(context);
    const int64_t end = Tell(context);
    for (int64_t pad = (end - start) % 4; pad != 0 && pad < 4; ++pad)
      context->cb.put_byte(context->cb.user, 0);
    OTC_TABLE_ENTRY& entry = otcArrayAppend<OTC_TABLE_ENTRY>(&sfnt->directory);
    entry.tag = module.tag;
    entry.offset = uint32_t(begin - start);
    entry.length = uint32_t(end - begin);
  }
  const int64_t font_end = Tell(context);

  // The tables' checksums, read back in the order they were written, which
  // is the order they lie in the file.
  Seek(context, start + header_size);
  const OTC_TABLE_ENTRY* head = nullptr;
  uint32_t sum = 0;
  for (int32_t i = 0; i < sfnt->directory.count; ++i) {
    OTC_TABLE_ENTRY& entry = Directory(sfnt)[i];
    entry.checksum = SumWords(context, (entry.length + 3) / 4);
    sum += entry.checksum;
  }

  // The offset table and the directory, sorted by tag.
  std::sort(Directory(sfnt), Directory(sfnt) + sfnt->directory.count,
            [](const OTC_TABLE_ENTRY& a, const OTC_TABLE_ENTRY& b) { return a.tag < b.tag; });
  Seek(context, start);
  otcWrite32(context, sfnt->version);
  otcWrite16(context, sfnt->present);
  otcWrite16(context, sfnt->search_range);
  otcWrite16(context, sfnt->entry_selector);
  otcWrite16(context, sfnt->range_shift);
  for (int32_t i = 0; i < sfnt->directory.count; ++i) {
    const OTC_TABLE_ENTRY& entry = Directory(sfnt)[i];
    otcWrite32(context, entry.tag);
    otcWrite32(context, entry.checksum);
    otcWrite32(context, entry.offset);
    otcWrite32(context, entry.length);
    if (entry.tag == Tag("head")) head = &entry;
  }
  Seek(context, start);
  sum += SumWords(context, header_size / 4);

  // The whole file then sums to the magic value. A set of tables without a
  // head (or with one too short for the field) has nowhere to put the
  // adjustment, and is left as it stands.
  if (head != nullptr && head->length >= kAdjustmentOffset + 4) {
    Seek(context, start + head->offset + kAdjustmentOffset);
    otcWrite32(context, kChecksumMagic - sum);
  }
  // The host finds the output where the font ends.
  Seek(context, font_end);
}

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

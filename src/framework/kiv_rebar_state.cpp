// The band bars' state in the settings tree: for each band bar among a
// frame's descendants, one key "KIVRebar-<id>" below the workspace's path
// with two values.
//
// "RBI": one 80-byte record per band, in band order, integers little-endian:
//
//   offset  size  field                 written
//   0       4     record size           80
//   4       4     mask                  0x0B61: style, child size, width, id,
//                                       ideal width, header width
//   8       4     style                 the band's rbbs:: bits
//   12      4     text colour           0
//   16      4     back colour           0
//   20      4     text (pointer)        0, never read back
//   24      4     text length           0
//   28      4     image                 0
//   32      4     child (handle)        0, never read back
//   36      4     minimum child width   as the bar has it, 4 more with
//                                       rbbs::kFixedSize
//   40      4     minimum child height
//   44      4     width
//   48      4     back bitmap (handle)  0, never read back
//   52      4     band id
//   56      4     child height          0
//   60      4     maximum child height  0
//   64      4     height step           0
//   68      4     ideal width
//   72      4     parameter             0, never read back
//   76      4     header width
//
// "IDs": one 32-bit control id per band, in band order: the id of the
// band's child (0 for a band without one).
//
// Loading puts the bands back in the stored order and gives each its
// record, but only when everything stored fits the bar as it is now: both
// values there, exactly n records and n ids for the bar's n bands, every
// record whole, and every id found among the bands still to be placed. A
// bar that gained or lost a band since, or a damaged value, keeps its
// layout.
#include "framework/kiv_rebar_state.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "framework/kiv_framework.h"
#include "framework/kiv_registry.h"
#include "platform/window.h"

namespace {
namespace rebar_state {

// The record's fields that are stored or read (byte offsets).
constexpr size_t kSizeAt = 0;
constexpr size_t kMaskAt = 4;
constexpr size_t kStyleAt = 8;
constexpr size_t kMinChildWidthAt = 36;
constexpr size_t kMinChildHeightAt = 40;
constexpr size_t kWidthAt = 44;
constexpr size_t kIdAt = 52;
constexpr size_t kIdealWidthAt = 68;
constexpr size_t kHeaderWidthAt = 76;

void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetU32(std::span<const uint8_t> bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= uint32_t(bytes[at + i]) << (8 * i);
  return value;
}

int32_t Extent(uint32_t stored, int32_t least, int32_t largest) {
  return std::clamp(int32_t(stored), least, largest);
}

void AppendRecord(const ui::BandInfo& band, std::vector<uint8_t>* out) {
  const size_t start = out->size();
  out->resize(start + kKIVRebarRecordSize, 0);
  uint8_t* r = out->data() + start;
  int32_t minChildWidth = band.minChildWidth;
  if (band.style & ui::rbbs::kFixedSize) minChildWidth += kKIVRebarFixedSizeExtra;
  PutU32(r + kSizeAt, uint32_t(kKIVRebarRecordSize));
  PutU32(r + kMaskAt, (band.mask & kKIVRebarStoredMask));
  PutU32(r + kStyleAt, band.style);
  PutU32(r + kMinChildWidthAt, uint32_t(minChildWidth));
  PutU32(r + kMinChildHeightAt, uint32_t(band.minChildHeight));
  PutU32(r + kWidthAt, uint32_t(band.width));
  PutU32(r + kIdAt, band.id);
  PutU32(r + kIdealWidthAt, uint32_t(band.idealWidth));
  PutU32(r + kHeaderWidthAt, uint32_t(band.headerWidth));
}

bool ReadRecord(std::span<const uint8_t, kKIVRebarRecordSize> record, ui::BandInfo* band) {
  if (GetU32(record, kSizeAt) != kKIVRebarRecordSize) return false;
  ui::BandInfo read;
  read.mask = GetU32(record, kMaskAt) & kKIVRebarStoredMask;
  read.style = GetU32(record, kStyleAt);
  read.minChildWidth = Extent(GetU32(record, kMinChildWidthAt), 0, kKIVRebarLargestWidth);
  // The bar answers the minimum as it was set: the extra the record holds
  // for a fixed-size band comes off, or each session would widen the band.
  if (read.style & ui::rbbs::kFixedSize)
    read.minChildWidth = std::max(0, read.minChildWidth - kKIVRebarFixedSizeExtra);
  read.minChildHeight = Extent(GetU32(record, kMinChildHeightAt), 0, kKIVRebarLargestHeight);
  read.width = Extent(GetU32(record, kWidthAt), 0, kKIVRebarLargestWidth);
  read.id = GetU32(record, kIdAt);
  read.idealWidth = Extent(GetU32(record, kIdealWidthAt), 0, kKIVRebarLargestWidth);
  read.headerWidth = Extent(GetU32(record, kHeaderWidthAt), -1, kKIVRebarLargestWidth);
  *band = read;
  return true;
}

// The id a band's child is known by, saving and loading alike.
uint32_t ChildIdOf(ui::BandBar* bar, int index) {
  ui::BandInfo band;
  band.mask = ui::rbbim::kChild;
  if (!bar->GetBandInfo(index, &band) || band.child == nullptr) return 0;
  return uint32_t(band.child->id());
}

// The band bars among the window's descendants, depth first, each window
// before its children, children from the top of the Z order down.
void CollectBandBars(ui::Window* window, std::vector<ui::BandBar*>* bars) {
  for (ui::Window* child : window->Children()) {
    if (auto* bar = dynamic_cast<ui::BandBar*>(child)) bars->push_back(bar);
    CollectBandBars(child, bars);
  }
}

std::vector<ui::BandBar*> BandBarsOf(ui::Window* frame) {
  std::vector<ui::BandBar*> bars;
  if (ui::IsWindow(frame)) CollectBandBars(frame, &bars);
  return bars;
}

// False when the key cannot be made, which ends the save.
bool SaveBar(const std::string& sectionPath, ui::BandBar* bar) {
  CKIVRegistryKey key(false, false);
  if (!key.CreateKey(KIVRebarKeyPath(sectionPath, bar->id()))) return false;
  const int count = bar->GetBandCount();
  if (count <= 0) return true;
  std::vector<uint8_t> records;
  std::vector<uint8_t> ids;
  records.reserve(size_t(count) * kKIVRebarRecordSize);
  ids.reserve(size_t(count) * kKIVRebarIdSize);
  for (int i = 0; i < count; ++i) {
    ui::BandInfo band;
    band.mask = kKIVRebarReadMask;
    bar->GetBandInfo(i, &band);
    AppendRecord(band, &records);
    ids.resize(ids.size() + kKIVRebarIdSize);
    PutU32(&ids[ids.size() - kKIVRebarIdSize],
           band.child != nullptr ? uint32_t(band.child->id()) : 0);
  }
  // A value that cannot be written is left out: the workspace's batch
  // reports the file that could not be written.
  key.Write("RBI", std::span<const uint8_t>(records));
  key.Write("IDs", std::span<const uint8_t>(ids));
  return true;
}

// False when the key cannot be opened, which ends the load.
bool LoadBar(const std::string& sectionPath, ui::BandBar* bar) {
  CKIVRegistryKey key(false, true);
  if (!key.Open(KIVRebarKeyPath(sectionPath, bar->id()))) return false;
  std::vector<uint8_t> records;
  std::vector<uint8_t> ids;
  if (!key.Read("RBI", &records) || !key.Read("IDs", &ids)) return true;
  const int count = bar->GetBandCount();
  if (count <= 0 || ids.size() != size_t(count) * kKIVRebarIdSize ||
      records.size() != size_t(count) * kKIVRebarRecordSize)
    return true;

  std::vector<ui::BandInfo> bands(static_cast<size_t>(count));
  const std::span<const uint8_t> all(records);
  for (size_t j = 0; j < bands.size(); ++j)
    if (!ReadRecord(all.subspan(j * kKIVRebarRecordSize).first<kKIVRebarRecordSize>(), &bands[j]))
      return true;

  // The moves, worked out on the ids first: stored position j takes the
  // first band from j on whose child has the stored id. An id found nowhere
  // there leaves the whole layout as it is.
  std::vector<uint32_t> order;
  for (int i = 0; i < count; ++i)
    order.push_back(ChildIdOf(bar, i));
  std::vector<std::pair<int, int>> moves;
  for (size_t j = 0; j < order.size(); ++j) {
    const uint32_t wanted = GetU32(ids, j * kKIVRebarIdSize);
    const auto found = std::find(order.begin() + std::ptrdiff_t(j), order.end(), wanted);
    if (found == order.end()) return true;
    const size_t from = size_t(found - order.begin());
    if (from != j) {
      moves.emplace_back(int(from), int(j));
      order.erase(found);
      order.insert(order.begin() + std::ptrdiff_t(j), wanted);
    }
  }

  // The bar lays itself out after each change and tells its parent, whose
  // handler may do anything, the bar's end included.
  for (const auto& [from, to] : moves) {
    if (!ui::IsWindow(bar)) return true;
    bar->MoveBand(from, to);
  }
  for (size_t j = 0; j < bands.size(); ++j) {
    if (!ui::IsWindow(bar) || bar->GetBandCount() != count) return true;
    bar->SetBandInfo(int(j), bands[j]);
  }
  return true;
}

}  // namespace rebar_state
}  // namespace

std::string KIVRebarKeyPath(const std::string& sectionPath, int barId) {
  char name[32];
  std::snprintf(name, sizeof name, "KIVRebar-%ld", long(barId));
  return sectionPath + name;
}

void AppendKIVRebarRecord(const ui::BandInfo& band, std::vector<uint8_t>* out) {
  rebar_state::AppendRecord(band, out);
}

bool ReadKIVRebarRecord(std::span<const uint8_t, kKIVRebarRecordSize> record, ui::BandInfo* band) {
  return rebar_state::ReadRecord(record, band);
}

void KIVBarServices::SaveRebarStates(const std::string& sectionPath, ui::Window* frame) {
  for (ui::BandBar* bar : rebar_state::BandBarsOf(frame)) {
    if (!ui::IsWindow(bar)) continue;
    if (!rebar_state::SaveBar(sectionPath, bar)) break;
  }
}

void KIVBarServices::LoadRebarStates(const std::string& sectionPath, ui::Window* frame) {
  for (ui::BandBar* bar : rebar_state::BandBarsOf(frame)) {
    if (!ui::IsWindow(bar)) continue;
    if (!rebar_state::LoadBar(sectionPath, bar)) break;
  }
}

// Reads arbitrary bytes as one of the font-wide record blocks of the native
// file. The first byte chooses the block; the rest is its content. A block that
// reads must write back to bytes that read again and write the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/binstream.h"
#include "model/export_params.h"
#include "model/ttinfo.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The blocks in the order of the selector byte.
enum Block { kNames, kTables, kOldStems, kStemThresholds, kStemWidths, kVdmx, kPPM, kExport, kBlocks };

int ReadBlock(int block, BINSTREAM& s, TTINFO& info, EXPORT_PARAMS& params) {
  switch (block) {
    case kNames: return info.ReadNameRecords(s);
    case kTables: return info.ReadTables(s);
    case kOldStems: return info.ReadStemThresholds2(s);
    case kStemThresholds: return info.ReadStemThresholds(s);
    case kStemWidths: return info.ReadStemWidths(s);
    case kVdmx: return info.ReadVdmx(s);
    case kPPM: return info.ReadPPMRecords(s);
    default: return params.Read(s);
  }
}

std::vector<uint8_t> WriteBlock(int block, const TTINFO& info, const EXPORT_PARAMS& params) {
  BINSTREAM s;
  s.growable = true;
  int ok = 0;
  switch (block) {
    case kNames: ok = info.WriteNameRecords(s); break;
    case kTables: ok = info.WriteTables(s); break;
    case kOldStems:  // read only: its content lives on in the current stem block
    case kStemThresholds: ok = info.WriteStemThresholds(s); break;
    case kStemWidths: ok = info.WriteStemWidths(s); break;
    case kVdmx: ok = info.WriteVdmx(s); break;
    case kPPM: ok = info.WritePPMRecords(s); break;
    default: ok = params.Write(s); break;
  }
  Require(ok == 1);
  return {s.Buffer(), s.Buffer() + s.GetSize()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const int block = data[0] % kBlocks;
  BINSTREAM in;
  in.Attach(data + 1, int32_t(size - 1));
  TTINFO info;
  EXPORT_PARAMS params;
  if (ReadBlock(block, in, info, params) != 1) return 0;

  const int writtenAs = block == kOldStems ? kStemThresholds : block;
  const std::vector<uint8_t> written = WriteBlock(writtenAs, info, params);
  BINSTREAM again;
  again.Attach(written.data(), int32_t(written.size()));
  TTINFO info2;
  EXPORT_PARAMS params2;
  Require(ReadBlock(writtenAs, again, info2, params2) == 1);
  Require(again.GetSize() == int64_t(written.size()));
  Require(WriteBlock(writtenAs, info2, params2) == written);
  return 0;
}

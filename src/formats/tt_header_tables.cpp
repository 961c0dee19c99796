#include "formats/tt_header_tables.h"

#include <new>

// Placeholder bodies: the tables are being built.

headTABLE::headTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableHead)->tag, font, length_value, checksum_value, offset_value) {}
TTObject* headTABLE::Clone() const {
  return new (std::nothrow) headTABLE(*this);
}
void headTABLE::CopyFrom(const TTObject& other) {
  TTF_TABLE::CopyFrom(other);
}
void headTABLE::Read() {
  TTF_TABLE::Read();
}
void headTABLE::Write() {
  TTF_TABLE::Write();
}
void headTABLE::Reset() {
  TTStreamed::Reset();
}
void headTABLE::Update() {}
bool headTABLE::WriteChecksumAdjustment(TTF_FILE*) {
  return false;
}

hheaTABLE::hheaTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableHhea)->tag, font, length_value, checksum_value, offset_value) {}
TTObject* hheaTABLE::Clone() const {
  return new (std::nothrow) hheaTABLE(*this);
}
void hheaTABLE::CopyFrom(const TTObject& other) {
  TTF_TABLE::CopyFrom(other);
}
void hheaTABLE::Read() {
  TTF_TABLE::Read();
}
void hheaTABLE::Write() {
  TTF_TABLE::Write();
}
void hheaTABLE::Reset() {
  TTStreamed::Reset();
}
void hheaTABLE::Update() {}

vheaTABLE::vheaTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableVhea)->tag, font, length_value, checksum_value, offset_value) {}
TTObject* vheaTABLE::Clone() const {
  return new (std::nothrow) vheaTABLE(*this);
}
void vheaTABLE::CopyFrom(const TTObject& other) {
  TTF_TABLE::CopyFrom(other);
}
void vheaTABLE::Read() {
  TTF_TABLE::Read();
}
void vheaTABLE::Write() {
  TTF_TABLE::Write();
}
void vheaTABLE::Reset() {
  TTStreamed::Reset();
}
void vheaTABLE::Update() {}

maxpTABLE::maxpTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableMaxp)->tag, font, length_value, checksum_value, offset_value) {}
TTObject* maxpTABLE::Clone() const {
  return new (std::nothrow) maxpTABLE(*this);
}
void maxpTABLE::CopyFrom(const TTObject& other) {
  TTF_TABLE::CopyFrom(other);
}
void maxpTABLE::Read() {
  TTF_TABLE::Read();
}
void maxpTABLE::Write() {
  TTF_TABLE::Write();
}
void maxpTABLE::Reset() {
  TTStreamed::Reset();
}
void maxpTABLE::Update() {}

hmtxTABLE::hmtxTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableHmtx)->tag, font, length_value, checksum_value, offset_value) {}
TTObject* hmtxTABLE::Clone() const {
  return new (std::nothrow) hmtxTABLE(*this);
}
void hmtxTABLE::Read() {
  TTF_TABLE::Read();
}
void hmtxTABLE::Write() {
  TTF_TABLE::Write();
}
void hmtxTABLE::Reset() {
  TTStreamed::Reset();
}

vmtxTABLE::vmtxTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableVmtx)->tag, font, length_value, checksum_value, offset_value) {}
TTObject* vmtxTABLE::Clone() const {
  return new (std::nothrow) vmtxTABLE(*this);
}
void vmtxTABLE::Read() {
  TTF_TABLE::Read();
}
void vmtxTABLE::Write() {
  TTF_TABLE::Write();
}
void vmtxTABLE::Reset() {
  TTStreamed::Reset();
}

locaTABLE::locaTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableLoca)->tag, font, length_value, checksum_value, offset_value) {}
TTObject* locaTABLE::Clone() const {
  return new (std::nothrow) locaTABLE(*this);
}
void locaTABLE::Read() {
  TTF_TABLE::Read();
}
void locaTABLE::Write() {
  TTF_TABLE::Write();
}
void locaTABLE::Reset() {
  TTStreamed::Reset();
}

postTABLE::postTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTablePost)->tag, font, length_value, checksum_value, offset_value) {}
TTObject* postTABLE::Clone() const {
  return new (std::nothrow) postTABLE(*this);
}
void postTABLE::CopyFrom(const TTObject& other) {
  TTF_TABLE::CopyFrom(other);
}
void postTABLE::Read() {
  TTF_TABLE::Read();
}
void postTABLE::Write() {
  TTF_TABLE::Write();
}
void postTABLE::Reset() {
  TTStreamed::Reset();
}
int32_t postTABLE::PrepareNames() {
  return 0;
}

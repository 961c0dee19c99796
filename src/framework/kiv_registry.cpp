#include "framework/kiv_registry.h"

// To be built.

namespace {
std::string& RegistryKeyName() {
  static std::string name = "Serivox";
  return name;
}
}  // namespace

const std::string& KIVRegistryKeyName() {
  return RegistryKeyName();
}
void SetKIVRegistryKeyName(std::string name) {
  RegistryKeyName() = std::move(name);
}
std::string KIVRegistryRoot() {
  return {};
}
std::string MakeKIVRegistryPath(std::string_view, std::string_view fullPath) {
  return std::string(fullPath);
}
bool KIVRegistrySection(std::string_view, std::string*) {
  return false;
}

KIVWriteBatch::KIVWriteBatch() = default;
KIVWriteBatch::~KIVWriteBatch() = default;
bool KIVWriteBatch::Commit() {
  committed_ = true;
  return false;
}

CKIVRegistryKey::CKIVRegistryKey(bool localMachine, bool readOnly)
    : localMachine_(localMachine), readOnly_(readOnly) {}
CKIVRegistryKey::~CKIVRegistryKey() = default;
bool CKIVRegistryKey::CreateKey(std::string_view) {
  return false;
}
bool CKIVRegistryKey::Open(std::string_view) {
  return false;
}
void CKIVRegistryKey::Close() {}
bool CKIVRegistryKey::Write(std::string_view, int32_t) {
  return false;
}
bool CKIVRegistryKey::Write(std::string_view, std::string_view) {
  return false;
}
bool CKIVRegistryKey::Write(std::string_view, std::span<const uint8_t>) {
  return false;
}
bool CKIVRegistryKey::Write(std::string_view, const gfx::Rect&) {
  return false;
}
bool CKIVRegistryKey::Write(std::string_view, ui::ArchiveObject&) {
  return false;
}
bool CKIVRegistryKey::WriteWithClass(std::string_view, ui::ArchiveObject*) {
  return false;
}
bool CKIVRegistryKey::Write(std::string_view, std::span<ui::ArchiveObject* const>) {
  return false;
}
bool CKIVRegistryKey::Read(std::string_view, int32_t*) {
  return false;
}
bool CKIVRegistryKey::Read(std::string_view, std::string* value) {
  value->clear();
  return false;
}
bool CKIVRegistryKey::Read(std::string_view, std::vector<uint8_t>* bytes) {
  bytes->clear();
  return false;
}
bool CKIVRegistryKey::Read(std::string_view, gfx::Rect*) {
  return false;
}
bool CKIVRegistryKey::Read(std::string_view, ui::ArchiveObject&) {
  return false;
}
bool CKIVRegistryKey::Read(std::string_view, const ui::RuntimeClass*,
                           std::vector<std::unique_ptr<ui::ArchiveObject>>* list) {
  list->clear();
  return false;
}
std::unique_ptr<ui::ArchiveObject> CKIVRegistryKey::ReadWithClass(std::string_view,
                                                                  const ui::RuntimeClass*) {
  return nullptr;
}
bool CKIVRegistryKey::DeleteKey(std::string_view, bool) {
  return false;
}
bool CKIVRegistryKey::WriteAllowed() const {
  return !readOnly_ && !localMachine_ && open_ && !wrote_;
}

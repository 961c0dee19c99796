#include "app/storage_manager.h"

#include "model/image.h"

CDocumentStorage::~CDocumentStorage() = default;
int CDocumentStorage::Load(const std::string&, std::unique_ptr<IMAGE>*) {
  return 0;
}
int CDocumentStorage::Save(const std::string&, const IMAGE&) {
  return 0;
}
void CDocumentStorage::ReadExtensionList(const std::string&) {}
bool CDocumentStorage::SupportsPath(const std::string&) const {
  return false;
}

int CFileConverter::Load(const std::string&, std::unique_ptr<IMAGE>*) {
  return storage_result::kCannotUseConverter;
}
int CFileConverter::Save(const std::string&, const IMAGE&) {
  return storage_result::kCannotUseConverter;
}
bool CFileConverter::Initialise(const CONVERTER_ENTRIES&) {
  return false;
}
void TakeConverterInfo(const SXIC_INFO&, CFileConverter*) {}

CStorageManager::CStorageManager() = default;
CStorageManager::~CStorageManager() = default;
void CStorageManager::Scan() {
  scanned = true;
}
void CStorageManager::ScanFolder(const std::string&) {
  scanned = true;
}
int CStorageManager::AppendAllImagesFilter(std::string&, const std::string&, uint32_t) {
  return 1;
}
int CStorageManager::AppendImageFilters(std::string&, uint32_t) {
  return 0;
}
CFileConverter* CStorageManager::FindConverter(const std::string&, uint32_t) {
  return nullptr;
}
int CStorageManager::LoadImage(const std::string&, std::unique_ptr<IMAGE>*) {
  return 0;
}
int CStorageManager::SaveImage(const std::string&, const IMAGE&) {
  return 0;
}
void CStorageManager::ReportError(int, const std::string&) {}
std::string CStorageManager::ErrorText(int, const std::string&) {
  return {};
}

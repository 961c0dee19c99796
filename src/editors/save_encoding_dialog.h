// The save dialog of Save Encoding: a file save dialog with one extra field
// below the standard controls, the name the new encoding is listed under.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_dialog.h"

class CSaveEncodingDialog : public ui::FileDialog {
 public:
  // The extra area and its field.
  static constexpr int32_t kTemplateId = 27281;
  static constexpr int kNameEdit = 1652;
  static constexpr int kNameLabel = 1651;

  // As a save-as dialog: default extension, initial file name, options,
  // filter and owner.
  CSaveEncodingDialog(const std::string& defaultExtension, const std::string& fileName,
                      uint32_t flags, const std::string& filter, ui::Window* parent);

  // The encoding name: shown in the field when the dialog is ready, read
  // back when a file name is accepted.
  std::string encodingName;

 protected:
  void OnInitDone() override;
  // An empty name keeps the dialog open with "Encoding name is empty".
  bool OnFileNameOK() override;
};

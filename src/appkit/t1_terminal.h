// The Type 1 Export Terminal: a modal dialog in which the user reads and
// edits the two text parts of a Type 1 font program before they are
// written, the clear-text dictionaries and the start of the Private
// dictionary. A section the user did not change goes back byte for byte as
// it came, whatever the edit field made of it (the field turns lone line
// feeds into line breaks and drops other control bytes). A changed section
// goes back with every line break as a carriage return and a line feed, so
// that the writer, which drops the line feeds again, keeps one carriage
// return per line.
#pragma once

#include <string>

#include "platform/controls_basic.h"
#include "platform/dialog.h"

struct FRAME_TERMINAL_TEXTS;

class CT1ETerminal : public ui::Dialog {
 public:
  explicit CT1ETerminal(ui::Window* parent);
  ~CT1ETerminal() override;

  // Index 0 the open dictionaries, 1 the Private dictionary: set before the
  // dialog runs, read after it ended with 1.
  std::string texts[2];
  std::string unedited[2];
  // What the edit field held right after it was given a section's unedited
  // text: the field's text equal to it means the section was not changed.
  std::string uneditedInField[2];
  bool initialised = false;
  ui::Edit* edit = nullptr;
  int section = 0;
  std::string shown;

  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  void OnOK() override;

  // The edit's text stored into the section shown, the new section's text
  // shown.
  void OnSelectSection();
  void OnResetChanges();

 private:
  // The section's text into the field; notes the field's text when the
  // section is unedited.
  void ShowSection();
  // The field's text (in `shown`) back into the section shown.
  void StoreSection();
};

// Every line break (CR LF, a lone CR or a lone LF) as CR LF.
std::string WithCrLfLineBreaks(const std::string& text);

// Answers the registry's frame call: shows the terminal with the two texts
// over the parent; 1 with the edited texts filled after Accept, 0 after
// Cancel.
int ShowT1ExportTerminal(ui::Window* parent, FRAME_TERMINAL_TEXTS* texts);

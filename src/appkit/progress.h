// The progress of long operations: one process-wide modeless dialog with a
// message, a percentage bar and a Cancel button, driven by free functions.
// Operations open a run with ProgressBegin, report range and position, pump
// the interface and poll the cancel flag, and close the run with
// ProgressEnd; runs nest. While a run is open the pump lets every window
// paint and every timer fire, but only the progress dialog takes the user's
// input and no other window may be closed (ui::PumpPendingMessagesFor).
//
// Every function but ProgressCreate does nothing (and answers 0) while no
// progress object exists; the setters, the pump and the cancel query also
// while no run is open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appkit/percent_bar.h"
#include "platform/dialog.h"

class CStatusDlg : public ui::Dialog {
 public:
  explicit CStatusDlg(ui::Window* owner);
  ~CStatusDlg() override;

  // Clamps to 0..100; a value the bar already holds changes nothing.
  void SetPercent(int percent);
  // (position - minimum) * 100 / (maximum - minimum), truncated, clamped;
  // 0 for an empty range.
  void SetPos(int position);
  void SetRange(int minimum, int maximum);
  void SetText(const std::string& text);

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // Enter, Esc and a close request do not end the dialog: only the
  // operation does, by ending its run.
  void OnOK() override {}
  void OnCancel() override {}

  int ownCancel = 0;
  int* cancel = &ownCancel;
  int rangeMin = 0;
  int rangeMax = 0;
  CPercent bar;
  ui::Window* savedActive = nullptr;
  ui::Window* owner = nullptr;
  ui::Window* savedFocus = nullptr;
  ui::Button* cancelButton = nullptr;
  std::string percentText;
  std::string messageText;

  // One entry per open run: whether it named a flag, and the flag in effect
  // before it did.
  struct Run {
    bool namedFlag = false;
    int* flagBefore = nullptr;
  };
  std::vector<Run> runs;
};

// The one progress object (null when none exists) and the nesting depth.
extern CStatusDlg* g_StatusDlg;
int ProgressDepth();

void ProgressCreate(ui::Window* owner);
void ProgressDestroy();
// Opens a run; a caller flag is cleared and set by Cancel until that run
// ends. Returns the main window's answer to the progress-state message.
intptr_t ProgressBegin(int* callerFlag);
void ProgressEnd();
void ProgressSetTitle(const std::string& text);
void ProgressSetTitleId(int32_t stringId);
void ProgressSetText(const std::string& text);
void ProgressSetTextId(int32_t stringId);
void ProgressSetRange(int minimum, int maximum);
void ProgressSetPos(int position);
int ProgressIsCancelled();
void ProgressPumpMessages();
// The callback form handed to readers, writers and converters: kind 0 asks
// for the cancel state, 1 sets the position (data itself), 2 the range (data
// points at two ints). Returns the cancel flag, 0 while no run is open.
int ProgressCallback(int kind, intptr_t data);

// A progress run that belongs to a dialog while it lasts, so that it stays
// above that dialog: the progress object is made again for owner, a run
// opened without a caller flag with the title and text of the string table
// and the range 0..maximum. At the end the run is closed and the object made
// again for the main window.
class OWNED_PROGRESS {
 public:
  OWNED_PROGRESS(ui::Window* owner, int32_t titleId, int32_t textId, int maximum);
  ~OWNED_PROGRESS();
  // One step of a loop: the position shown, the messages pumped on both
  // sides of it. True once the user has cancelled.
  bool Step(int position);
  OWNED_PROGRESS(const OWNED_PROGRESS&) = delete;
  OWNED_PROGRESS& operator=(const OWNED_PROGRESS&) = delete;
};

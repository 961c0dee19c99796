// The progress dialog and the functions that drive it.
#include "appkit/progress.h"

#include <algorithm>
#include <cstdio>

#include "appkit/app_dialogs.h"
#include "appkit/wmx_messages.h"
#include "platform/application.h"
#include "platform/data_exchange.h"
#include "resources/resources.h"

// Owned here: ProgressCreate allocates it and ProgressDestroy deletes it. The object can exist
// without a window, which the outermost ProgressBegin makes.
CStatusDlg* g_StatusDlg = nullptr;

namespace {

// The number of open runs. ProgressCreate and ProgressDestroy put it back to 0, so a ProgressEnd
// that comes after either finds no run to close.
int g_Depth = 0;

bool HasWindow() {
  return g_StatusDlg && ui::IsWindow(g_StatusDlg);
}

std::string TextOfId(int32_t stringId) {
  const char* text = res::LoadText(stringId);
  return text ? std::string(text) : std::string();
}

// The state is 1 when a run opens and 0 when one ends. Without a live main window nothing is sent
// and the answer is 0.
intptr_t TellMainWindow(ui::WPARAM state, ui::LPARAM dialog) {
  ui::Window* main = ui::MainWindow();
  if (!main || !ui::IsWindow(main)) return 0;
  return main->Send(WMX_PROGRESSSTATE, state, dialog);
}

void ToTop(ui::Window* w) {
  w->SetWindowPos(ui::kInsertTop, 0, 0, 0, 0, ui::swp::kNoMove | ui::swp::kNoSize);
}

}  // namespace

// ---------------------------------------------------------------------------
// The dialog.

CStatusDlg::CStatusDlg(ui::Window* ownerWindow)
    : ui::Dialog(app_dialog::kProgress, ownerWindow), owner(ownerWindow) {
  RegisterAppDialogs();
  BindControl(1205, &bar);
}

CStatusDlg::~CStatusDlg() {
  // The bar is a member: the window goes while the bar still exists.
  if (created()) Destroy();
}

void CStatusDlg::SetPercent(int value) {
  value = std::clamp(value, 0, 100);
  if (value == bar.percent) return;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%u%%", unsigned(value));
  percentText = buffer;
  bar.percent = value;
  if (!ui::IsWindow(this)) return;
  if (ui::IsWindow(&bar)) bar.Invalidate(nullptr, true);
  UpdateData(false);
}

void CStatusDlg::SetPos(int position) {
  // In 64 bits: a byte position past 21 million, or a range wider than 2^31,
  // would overflow int.
  int64_t percent = 0;
  if (rangeMax != rangeMin)
    percent = (int64_t(position) - rangeMin) * 100 / (int64_t(rangeMax) - rangeMin);
  // Clamped before the cast: in a range of 0..1, position 2000000000 gives 200000000000 percent,
  // too large for an int. A range of 0..250 at position 100 gives 40.
  SetPercent(int(std::clamp<int64_t>(percent, 0, 100)));
}

void CStatusDlg::SetRange(int minimum, int maximum) {
  rangeMin = minimum;
  rangeMax = maximum;
  // A new range starts at its minimum, so the bar falls back to 0 percent whatever it showed
  // before.
  SetPos(minimum);
}

void CStatusDlg::SetText(const std::string& text) {
  messageText = text;
  if (ui::IsWindow(this)) UpdateData(false);
}

bool CStatusDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  *cancel = 0;
  return true;
}

void CStatusDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeControl(dx, 1207, cancelButton);
  ui::ExchangeText(dx, 1206, percentText);
  ui::ExchangeText(dx, 1204, messageText);
}

bool CStatusDlg::OnCommand(int commandId, int code, ui::Window*) {
  if (commandId != 1207) return false;
  // A click only raises the flag; the dialog stays up until the operation has polled the flag and
  // ended its run.
  if (code == ui::bn::kClicked) *cancel = 1;
  return true;
}

// ---------------------------------------------------------------------------
// The functions.

int ProgressDepth() {
  return g_Depth;
}

// An existing object is kept and given the new owner; its open runs are forgotten, not closed one
// by one.
void ProgressCreate(ui::Window* owner) {
  if (!g_StatusDlg) g_StatusDlg = new CStatusDlg(owner);
  g_StatusDlg->owner = owner;
  g_StatusDlg->SetParentWindow(owner);
  g_Depth = 0;
  // Outside any run the dialog's own flag is the one in effect.
  g_StatusDlg->runs.clear();
  g_StatusDlg->cancel = &g_StatusDlg->ownCancel;
}

void ProgressDestroy() {
  if (!g_StatusDlg) return;
  CStatusDlg* dialog = g_StatusDlg;
  // Cleared before the window goes, so a setter or query called during the teardown finds no
  // object.
  g_StatusDlg = nullptr;
  g_Depth = 0;
  if (dialog->created()) dialog->Destroy();
  delete dialog;
}

intptr_t ProgressBegin(int* callerFlag) {
  CStatusDlg* d = g_StatusDlg;
  if (!d) return 0;
  // Nested runs share the window the outermost one made. If creation fails the run still opens,
  // and the main window is told null.
  if (g_Depth == 0 && !d->created()) d->Create(d->owner);
  ++g_Depth;
  d->savedFocus = ui::Window::GetFocus();
  // Saved before the flag changes: if an outer run named A and this one names B, the entry holds A
  // and ProgressEnd aims at A again. A run that names none goes on using the flag in effect.
  d->runs.push_back(CStatusDlg::Run{callerFlag != nullptr, d->cancel});
  if (callerFlag) d->cancel = callerFlag;
  *d->cancel = 0;
  d->savedActive = ui::Window::GetActive();
  if (d->created()) {
    d->Show(ui::sw::kShowNormal);
    ToTop(d);
  }
  // There is one range for all runs: after a nested run the outer one finds the nested range, not
  // its own.
  d->SetRange(0, 100);
  return TellMainWindow(1, reinterpret_cast<ui::LPARAM>(d->created() ? d : nullptr));
}

void ProgressEnd() {
  CStatusDlg* d = g_StatusDlg;
  if (!d || g_Depth == 0) return;
  if (d->savedFocus && ui::IsWindow(d->savedFocus)) d->savedFocus->SetFocus();
  if (g_Depth <= 1 && d->created()) d->Destroy();
  --g_Depth;
  // The flag a run named is left at its end: the one in effect before that
  // run is aimed at again (the caller's int may not outlive its run).
  if (!d->runs.empty()) {
    const CStatusDlg::Run run = d->runs.back();
    d->runs.pop_back();
    if (run.namedFlag) d->cancel = run.flagBefore;
  }
  if (g_Depth == 0) d->cancel = &d->ownCancel;
  if (d->savedActive && ui::IsWindow(d->savedActive)) {
    ToTop(d->savedActive);
  } else if (ui::Window* main = ui::MainWindow(); main && ui::IsWindow(main)) {
    ToTop(main);
  }
  TellMainWindow(0, 0);
}

void ProgressSetTitle(const std::string& text) {
  // The qualified call sets the window's caption; CStatusDlg::SetText hides it and would change
  // the message instead.
  if (g_Depth > 0 && HasWindow()) g_StatusDlg->Window::SetText(text);
}

void ProgressSetTitleId(int32_t stringId) {
  if (g_StatusDlg && g_Depth > 0) ProgressSetTitle(TextOfId(stringId));
}

void ProgressSetText(const std::string& text) {
  if (g_StatusDlg && g_Depth > 0) g_StatusDlg->SetText(text);
}

void ProgressSetTextId(int32_t stringId) {
  if (g_StatusDlg && g_Depth > 0) ProgressSetText(TextOfId(stringId));
}

void ProgressSetRange(int minimum, int maximum) {
  if (g_StatusDlg && g_Depth > 0) g_StatusDlg->SetRange(minimum, maximum);
}

void ProgressSetPos(int position) {
  if (g_StatusDlg && g_Depth > 0) g_StatusDlg->SetPos(position);
}

int ProgressIsCancelled() {
  if (!g_StatusDlg || g_Depth <= 0) return 0;
  return *g_StatusDlg->cancel;
}

void ProgressPumpMessages() {
  if (!g_StatusDlg || g_Depth <= 0) return;
  ui::PumpPendingMessagesFor(HasWindow() ? g_StatusDlg : nullptr);
}

int ProgressCallback(int kind, intptr_t data) {
  // Kind 1 moves the bar, kind 2 gives the range (a pair of ints, read only
  // while a run is on); every kind then lets messages through and answers
  // the cancel flag.
  if (g_StatusDlg && g_Depth > 0) {
    if (kind == 1) {
      ProgressSetPos(int(data));
    } else if (kind == 2) {
      if (const int* range = reinterpret_cast<const int*>(data))
        ProgressSetRange(range[0], range[1]);
    }
  }
  ProgressPumpMessages();
  return ProgressIsCancelled();
}

OWNED_PROGRESS::OWNED_PROGRESS(ui::Window* owner, int32_t titleId, int32_t textId, int maximum) {
  // An object made for another owner is thrown away first, so the window is made anew for this
  // one. The texts and the range come after ProgressBegin because the setters do nothing at depth
  // 0.
  ProgressDestroy();
  ProgressCreate(owner);
  ProgressBegin(nullptr);
  ProgressSetTitleId(titleId);
  ProgressSetTextId(textId);
  ProgressSetRange(0, maximum);
}

bool OWNED_PROGRESS::Step(int position) {
  ProgressPumpMessages();
  ProgressSetPos(position);
  ProgressPumpMessages();
  // Asked after the second pump, so a click handled there already counts in this step.
  return ProgressIsCancelled() != 0;
}

OWNED_PROGRESS::~OWNED_PROGRESS() {
  ProgressEnd();
  ProgressDestroy();
  ProgressCreate(ui::MainWindow());
}

/*
 * Supplies the do-nothing services used while no real frame is installed, and holds the pointer
 * that selects between the two. Callers reach the services through RegistryFrame(), so
 * SetRegistryFrame changes them for the whole program at once. The pointer is shared without a
 * lock.
 */
#include "registry/registry_frame.h"

#include <cstdio>

int REGISTRY_FRAME::MessageBox(const FRAME_MESSAGE&, bool* checked) {
  if (checked != nullptr) *checked = false;
  return -1;
}

// Answers Cancel and leaves the choice untouched; SaveType1 would then end without writing a file.
int REGISTRY_FRAME::AskEncodingExport(FRAME_ENCODING_CHOICE*) {
  return 0;
}

void REGISTRY_FRAME::ShowUpmWarning(FRAME_UPM_ANSWER* answer) {
  if (answer != nullptr) *answer = {};
}

int REGISTRY_FRAME::ShowExportTerminal(FRAME_TERMINAL_TEXTS*) {
  return 0;
}

void REGISTRY_FRAME::ProgressBegin(int32_t* cancel) {
  if (cancel != nullptr) *cancel = 0;
}

void REGISTRY_FRAME::ProgressEnd() {}
void REGISTRY_FRAME::ProgressSetTitle(const std::string&) {}
void REGISTRY_FRAME::ProgressSetText(const std::string&) {}
int REGISTRY_FRAME::ProgressCallback(int, intptr_t) {
  return 0;
}
void REGISTRY_FRAME::WaitCursorBegin() {}
void REGISTRY_FRAME::WaitCursorEnd() {}

intptr_t REGISTRY_FRAME::OutputText(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  return 0;
}

bool REGISTRY_FRAME::FontWindowPlacement(int32_t, int32_t rect[4], int32_t* state) {
  // Unlike state, rect must not be null.
  for (int i = 0; i < 4; ++i)
    rect[i] = 0;
  if (state != nullptr) *state = 0;
  return false;
}

int32_t REGISTRY_FRAME::FontWindowEncodingSlot(int32_t) {
  return -1;
}
void REGISTRY_FRAME::PlaceFontWindow(int32_t, const int32_t[4], int32_t) {}
void REGISTRY_FRAME::OpenFontInfo() {}
void REGISTRY_FRAME::GlyphMoved(const int32_t[2], FONT*) {}
void REGISTRY_FRAME::SaveLastFolder(const std::string&, const char*) {}

namespace {

REGISTRY_FRAME g_HeadlessFrame;
REGISTRY_FRAME* g_Frame = &g_HeadlessFrame;

}  // namespace

REGISTRY_FRAME& RegistryFrame() {
  return *g_Frame;
}

bool RegistryFrameInstalled() {
  return g_Frame != &g_HeadlessFrame;
}

REGISTRY_FRAME* SetRegistryFrame(REGISTRY_FRAME* frame) {
  // The headless frame is reported as null, so a caller can hand the result back to
  // SetRegistryFrame later and restore exactly what was in use.
  REGISTRY_FRAME* before = g_Frame == &g_HeadlessFrame ? nullptr : g_Frame;
  g_Frame = frame != nullptr ? frame : &g_HeadlessFrame;
  return before;
}

// A stand-in main frame for the registry's tests: it records what the
// registry asked and told it, answers from a script, can cancel at a chosen
// progress poll, and in strict mode fails the test on any dialog, question,
// progress or wait-cursor call (what a registry with `interactive` 0 must
// never make).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "registry/registry_frame.h"

namespace fixtures {

class FakeFrame : public REGISTRY_FRAME {
 public:
  // Installs itself for its lifetime.
  FakeFrame() { before_ = SetRegistryFrame(this); }
  ~FakeFrame() override { SetRegistryFrame(before_); }

  // Strict: every interactive service is a test failure.
  bool strict = false;

  // Scripted answers, taken in order; when a queue is empty the defaults
  // below answer.
  struct MessageAnswer {
    int button = 0;
    bool checked = false;
  };
  std::deque<MessageAnswer> message_answers;
  int default_button = 0;
  int encoding_ok = 1;
  FRAME_ENCODING_CHOICE encoding_answer;
  FRAME_UPM_ANSWER upm_answer;
  // The terminal: OK leaves the texts as the writer handed them unless
  // edited texts are given here.
  int terminal_ok = 1;
  std::string terminal_public, terminal_private;
  bool terminal_edit = false;
  // Progress polls are counted from 1; the poll of this number and every
  // later one answers cancel (0: never).
  int cancel_at_poll = 0;
  // Called at every progress poll with its number, before the answer.
  std::function<void(int poll)> on_poll;

  // What came in.
  std::vector<FRAME_MESSAGE> messages;
  int encoding_asked = 0;
  int upm_shown = 0;
  std::vector<FRAME_TERMINAL_TEXTS> terminals;
  int progress_depth = 0;
  int progress_polls = 0;
  std::vector<std::string> progress_titles, progress_texts;
  int wait_depth = 0;
  std::string output;
  std::vector<std::string> output_calls;
  std::vector<std::pair<std::string, std::string>> last_folders;  // path, key
  std::vector<std::vector<int32_t>> placed;  // index, l, t, r, b, state
  int font_info_requests = 0;
  std::vector<std::pair<int32_t, int32_t>> glyph_moves;
  // Windows to report: index -> l, t, r, b, state.
  std::map<int32_t, std::vector<int32_t>> windows;
  int32_t encoding_slot = -1;

  int MessageBox(const FRAME_MESSAGE& message, bool* checked) override {
    if (strict)
      ADD_FAILURE() << "message dialog while not interactive: " << message.first;
    messages.push_back(message);
    MessageAnswer answer{default_button, false};
    if (!message_answers.empty()) {
      answer = message_answers.front();
      message_answers.pop_front();
    }
    if (checked != nullptr)
      *checked = answer.checked;
    return answer.button;
  }
  int AskEncodingExport(FRAME_ENCODING_CHOICE* answer) override {
    if (strict)
      ADD_FAILURE() << "encoding export dialog while not interactive";
    ++encoding_asked;
    if (answer != nullptr)
      *answer = encoding_answer;
    return encoding_ok;
  }
  void ShowUpmWarning(FRAME_UPM_ANSWER* answer) override {
    if (strict)
      ADD_FAILURE() << "UPM warning dialog while not interactive";
    ++upm_shown;
    if (answer != nullptr)
      *answer = upm_answer;
  }
  int ShowExportTerminal(FRAME_TERMINAL_TEXTS* texts) override {
    if (strict)
      ADD_FAILURE() << "export terminal while not interactive";
    terminals.push_back(*texts);
    if (terminal_ok == 0)
      return 0;
    texts->edited_public = terminal_edit ? terminal_public : texts->public_text;
    texts->edited_private = terminal_edit ? terminal_private : texts->private_text;
    return 1;
  }
  void ProgressBegin(int32_t* cancel) override {
    if (strict)
      ADD_FAILURE() << "progress while not interactive";
    ++progress_depth;
    if (cancel != nullptr)
      *cancel = 0;
  }
  void ProgressEnd() override {
    if (strict)
      ADD_FAILURE() << "progress while not interactive";
    --progress_depth;
  }
  void ProgressSetTitle(const std::string& text) override {
    if (strict)
      ADD_FAILURE() << "progress while not interactive";
    progress_titles.push_back(text);
  }
  void ProgressSetText(const std::string& text) override {
    if (strict)
      ADD_FAILURE() << "progress while not interactive";
    progress_texts.push_back(text);
  }
  int ProgressCallback(int, intptr_t) override {
    if (strict)
      ADD_FAILURE() << "progress while not interactive";
    ++progress_polls;
    if (on_poll)
      on_poll(progress_polls);
    return cancel_at_poll > 0 && progress_polls >= cancel_at_poll ? 1 : 0;
  }
  void WaitCursorBegin() override {
    if (strict)
      ADD_FAILURE() << "wait cursor while not interactive";
    ++wait_depth;
  }
  void WaitCursorEnd() override {
    if (strict)
      ADD_FAILURE() << "wait cursor while not interactive";
    --wait_depth;
  }
  intptr_t OutputText(const std::string& text) override {
    output += text;
    output_calls.push_back(text);
    return 1;
  }
  bool FontWindowPlacement(int32_t index, int32_t rect[4], int32_t* state) override {
    const auto found = windows.find(index);
    if (found == windows.end())
      return false;
    for (int i = 0; i < 4; ++i)
      rect[i] = found->second[i];
    *state = found->second[4];
    return true;
  }
  int32_t FontWindowEncodingSlot(int32_t) override { return encoding_slot; }
  void PlaceFontWindow(int32_t index, const int32_t rect[4], int32_t state) override {
    placed.push_back({index, rect[0], rect[1], rect[2], rect[3], state});
  }
  void OpenFontInfo() override { ++font_info_requests; }
  void GlyphMoved(const int32_t move[2], FONT*) override {
    glyph_moves.emplace_back(move[0], move[1]);
  }
  void SaveLastFolder(const std::string& path, const char* key) override {
    last_folders.emplace_back(path, key);
  }

 private:
  REGISTRY_FRAME* before_ = nullptr;
};

}  // namespace fixtures

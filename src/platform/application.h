// The application object: the one object a program has, started with the
// show command it was given, with start and exit hooks, the list of recently
// used files, the printer defaults captured at start and the files a second
// start of the program hands over. It is the command target that closes every
// route (command.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/printing.h"

class SettingsStore;

namespace ui {

class Menu;
class Window;

// The recently used files: whole paths, newest first, at most `size` (the
// program keeps 8). Stored in the settings section "Recent File List" as the
// values "File1", "File2", ...; reached through the commands 0xE110 onwards.
class RecentFileList {
 public:
  static constexpr uint32_t kFirstCommand = 0xE110;
  static constexpr uint32_t kLastCommand = 0xE11F;
  static constexpr int kMaxSize = int(kLastCommand - kFirstCommand + 1);

  explicit RecentFileList(int size = 8, std::string section = "Recent File List");

  // Reads the list; entries that are empty, not absolute or repeated are
  // left out, and at most `size` are kept.
  void Load(const SettingsStore& store);
  // Writes the list and removes the values of entries it no longer has.
  void Save(SettingsStore& store) const;

  // Puts a path first (a path already listed moves up; paths are compared
  // after making them absolute and lexically normal). Relative paths are
  // made absolute against the current folder; an empty one is refused.
  bool Add(const std::string& path);
  bool Remove(int index);
  int Count() const { return int(paths_.size()); }
  int size() const { return size_; }
  const std::string& operator[](int index) const { return paths_[size_t(index)]; }

  // The path a command names; empty for a command outside the list.
  std::string PathOfCommand(uint32_t command) const;
  // The text of an entry's menu item: "&1 name" with the file's name, "&"
  // doubled in it.
  std::string MenuText(int index) const;
  // Puts the entries into a menu in place of the items of the list's
  // commands (or of the first of them, the placeholder "Recent File"): the
  // items come where the first such item was. With no entries the
  // placeholder stays, greyed. False when the menu holds no such item.
  bool UpdateMenu(Menu* menu) const;

 private:
  int size_;
  std::string section_;
  std::vector<std::string> paths_;
};

// The application's main window, which owns the program's other top-level
// windows: null before the main frame exists and in batch runs. The frame
// sets it when its window exists and clears it when the window goes.
Window* MainWindow();
// Returns the window set before.
Window* SetMainWindow(Window* window);
// Sends the main window a message and gives its answer; 0 when there is no
// live main window.
LRESULT SendToMainWindow(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);

class Application : public CommandTarget {
 public:
  Application();
  ~Application() override;

  // The one application object (null before one is made).
  static Application* Current();

  // Runs the program: captures the printer defaults, calls InitInstance;
  // when it answers true, runs the message loop until the quit message.
  // ExitInstance is called in either case and its answer is the result
  // (the quit code by default).
  int Run(int showCommand = 1);

  // The start hook; false ends the program at once.
  virtual bool InitInstance();
  // The exit hook; returns the exit code.
  virtual int ExitInstance();
  // Files a second start handed over (and files the program was started
  // with, when the caller passes them on); nothing by default.
  virtual void OnOpenRequest(const std::vector<std::string>& paths);

  // The show command the program was started with (sw::).
  int showCommand() const { return showCommand_; }
  int exitCode() const { return exitCode_; }

  RecentFileList& recentFiles() { return recent_; }
  // The printer settings captured at start; a print dialog's result is
  // copied back here by the caller.
  PrinterSettings& printerDefaults() { return printerDefaults_; }

  // Becomes the program's only running start (true), or hands `paths` to
  // the start that runs already and answers false (the caller then ends).
  // When no private folder can be had, the program runs on its own (true).
  // Handed-over files arrive in OnOpenRequest inside the message loop.
  bool ClaimSingleInstance(const std::string& program, const std::vector<std::string>& paths);

 private:
  int showCommand_ = 1;
  int exitCode_ = 0;
  RecentFileList recent_;
  PrinterSettings printerDefaults_;
  std::unique_ptr<class SingleInstance> instance_;
};

}  // namespace ui

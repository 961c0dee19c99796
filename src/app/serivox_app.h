// The program's application object: it runs the message loop and, as the
// workspace, keeps the interface state. Its start-up reads the command line,
// shows the splash picture, sets up the framework's managers, makes and
// shows the main frame, opens the files named on the command line and tells
// the desktop about the program's files; its exit releases what start-up
// captured. A second start of the program hands its files to the first one
// and ends, which stands for the shell's DDE open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/framework_popups.h"
#include "framework/kiv_workspace.h"
#include "platform/application.h"

class FMAIN;

// The command line: switches ("/p", "-x") are left alone; every other
// argument, without its trailing control characters, is a file to open, in
// the order given; an argument with nothing left is skipped. Paths pass
// whole: a blank or a double quote inside one is part of the name.
class CMyCommandLineInfo {
 public:
  explicit CMyCommandLineInfo(std::vector<std::string>* files) : files_(files) {}

  // One argument; flag tells whether it is a switch.
  void ParseParam(const std::string& param, bool flag, bool last);
  // Every argument (the program's name not among them).
  void ParseCommandLine(const std::vector<std::string>& arguments);
  // Switches start with "-", or are "/" and letters alone (no file of that
  // name existing), as a switch of the old form is: an absolute path is
  // not one.
  static bool IsFlag(const std::string& argument);

  // The switches are never acted on, so the splash picture keeps its
  // default.
  bool showSplash = true;

 private:
  std::vector<std::string>* files_;
};

class CSerivoxApp : public ui::Application, public CKIVWorkspace {
 public:
  CSerivoxApp();
  ~CSerivoxApp() override;

  // The arguments the program was started with, without its name.
  void SetCommandLine(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

  bool InitInstance() override;
  int ExitInstance() override;
  // Files handed over by a second start (the shell's open): each opens as a
  // recent file does. Before the frame exists they wait with the files of
  // the command line.
  void OnOpenRequest(const std::vector<std::string>& paths) override;
  // A recent file or a file of the shell: FMAIN::OpenFontFile with the
  // recent-file flag; its answer (0 without a frame).
  int OpenDocumentFile(const std::string& path);
  // The context menus the framework lets the user customise.
  void PreLoadState() override;

  FMAIN* mainFrame() const { return frame_.get(); }
  // The files of the command line not opened yet.
  const std::vector<std::string>& queuedFiles() const { return queue_; }
  // The printer's settings and names captured at start-up (null before
  // and after).
  const ui::PrinterSettings* printerBlock() const { return printerBlock_.get(); }

  // 1 where the system takes Unicode text in every control, as it does here
  // (the Options sheet's Unicode check box is enabled by it).
  int ntFlag = 0;
  // The name a second start finds the first by; empty: every start runs on
  // its own (the program uses its own name).
  std::string instanceName;

 protected:
  // The steps tests stand in for.
  virtual std::unique_ptr<FMAIN> CreateMainFrame();
  virtual void ShowSplashWindow();
  virtual void RegisterShellFileType();

 private:
  void CapturePrinterDefaults();

  std::vector<std::string> arguments_;
  std::vector<std::string> queue_;
  std::unique_ptr<FMAIN> frame_;
  std::unique_ptr<ui::PrinterSettings> printerBlock_;
  // The context menus' popups (installed with the framework's managers).
  FRAMEWORK_POPUPS popups_;
  int splashHook_ = -1;
  bool loaded_ = false;
};

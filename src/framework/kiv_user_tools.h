// User tools: outside programs or documents the user adds to menus and
// toolbars. Each tool has a menu label, a command (a program, found on the
// search path or by path, or a document), arguments and an initial folder,
// and one command id of a reserved range.
//
// A tool runs without a shell: a program starts directly in the tool's
// folder with the arguments split by ui::SplitArguments (nothing expanded);
// a document opens with the desktop's opener.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/graphics.h"

// The shared default icon of tools.
constexpr int32_t kUserToolDefaultIcon = 16931;

class CKIVUserTool : public ui::ArchiveObject {
 public:
  CKIVUserTool();
  ~CKIVUserTool() override;
  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Label, command, arguments, initial folder (strings), command id (32-bit).
  void Serialize(ui::Archive& archive) override;
  // False for an empty command or when nothing could be started.
  virtual bool Run();
  // Takes a different command (compared with case) and fetches its icon.
  void ChangeCommand(const std::string& command);
  // The icon of the command: every tool shows the default icon. Whether the
  // command names a program is looked up later, when CommandFound() asks.
  virtual int32_t FetchIcon();
  virtual int32_t FetchDefaultIcon();
  virtual void ReleaseIcon();
  // Draws the icon at the small icon size centred in the rectangle.
  void PaintIcon(gfx::DrawContext& dc, const gfx::Rect& rect) const;

  std::string label;
  std::string arguments;
  std::string initialFolder;
  uint32_t commandId = 0;
  const std::string& Command() const { return command_; }
  // The icon resource shown (0: none, after ReleaseIcon).
  int32_t Icon() const { return icon_; }
  // Whether the command names a program: on the search path, or by a path
  // (a relative one below the initial folder when there is one). Looked up
  // on the first ask after the command or the folder changed, then kept.
  bool CommandFound() const;

 private:
  std::string command_;
  int32_t icon_ = kUserToolDefaultIcon;
  // The last answer of CommandFound() and the path it was for.
  mutable bool foundKnown_ = false;
  mutable bool found_ = false;
  mutable std::string foundFor_;
};

class CKIVUserToolsManager {
 public:
  CKIVUserToolsManager(uint32_t placeholderCommand, uint32_t firstCommand, uint32_t lastCommand,
                       const ui::RuntimeClass* toolClass, uint32_t initialMenuId = 0,
                       uint32_t folderMenuId = 0);
  virtual ~CKIVUserToolsManager();

  // "Tools" in MakeKIVRegistryPath("KIVUserToolsManager", path). Loading
  // deletes every tool first; tools whose id is outside the range or taken
  // already, and any past the range's size, are dropped (reported once on
  // the output); false when the value cannot be read (no tools then).
  virtual bool LoadState(const std::string& path = {});
  virtual bool SaveState(const std::string& path = {});

  CKIVUserTool* AddTool();
  bool DeleteTool(CKIVUserTool* tool);
  bool MoveToolEarlier(CKIVUserTool* tool);
  bool MoveToolLater(CKIVUserTool* tool);
  CKIVUserTool* FindTool(uint32_t command) const;
  bool InvokeTool(uint32_t command);

  const std::vector<std::unique_ptr<CKIVUserTool>>& Tools() const { return tools_; }
  uint32_t PlaceholderCommand() const { return placeholder_; }
  uint32_t FirstCommand() const { return first_; }
  uint32_t LastCommand() const { return last_; }
  const ui::RuntimeClass* ToolClass() const { return toolClass_; }
  // The tools page's pick-list menus (0: none).
  uint32_t InitialMenuId() const { return initialMenuId_; }
  uint32_t FolderMenuId() const { return folderMenuId_; }
  // The browse dialog's filter (string 16023) and default pattern.
  std::string FileFilter() const;
  std::string DefaultPattern() const { return "*.exe"; }
  // Tells this manager from a deleted one that had the same address.
  uint64_t Serial() const { return serial_; }

 private:
  inline static uint64_t made_ = 0;
  uint64_t serial_ = ++made_;
  // The tool's place in the list; end() when it is not one of ours.
  std::vector<std::unique_ptr<CKIVUserTool>>::iterator Position(const CKIVUserTool* tool);

  std::vector<std::unique_ptr<CKIVUserTool>> tools_;
  uint32_t placeholder_;
  uint32_t first_;
  uint32_t last_;
  const ui::RuntimeClass* toolClass_;
  uint32_t initialMenuId_;
  uint32_t folderMenuId_;
};
extern CKIVUserToolsManager* g_pUserToolsManager;

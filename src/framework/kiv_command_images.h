// Which image a command shows: the image it got from a toolbar resource
// (its default image, an index into the toolbars' shared strip) or one the
// user drew or picked (its user image, an index into the user image list).
// A command has one or the other, never both; the toolbar buttons fill the
// registry as they are made and as their images change, so it is never
// stored.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

class KIVCommandImages {
 public:
  // The one registry of the process.
  static KIVCommandImages& Instance();

  // Ids 0 and 0xFFFFFFFF are never stored. A command that has an image of
  // the other kind keeps it and the call changes nothing.
  void SetCmdImage(uint32_t command, int image, bool user);
  // The image index, -1 when the command has none of that kind.
  int GetCmdImage(uint32_t command, bool user) const;
  // Removes the command's user image; the last one removed releases the
  // user map's storage.
  void ClearUserCmdImage(uint32_t command);
  void ResetAll();
  void CleanUp();

  // Whether the user map holds storage (it is made on the first user image).
  bool HasUserMap() const { return userImages_ != nullptr; }

 private:
  using Map = std::unordered_map<uint32_t, int>;
  Map defaultImages_;
  std::unique_ptr<Map> userImages_;
};

// GetCmdImage of the process's registry.
int GetCmdImageOf(uint32_t command, bool user);

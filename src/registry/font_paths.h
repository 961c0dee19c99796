// The paths the registry keeps for open fonts: absolute, so that a font
// stays found when the current folder changes, and compared by the file
// they name, so that one file is never open twice under two spellings.
#pragma once

#include <string>

// `path` made absolute against the current folder and normalised ("." and
// ".." parts and repeated separators folded, a folder part that climbs with
// ".." resolved as the system resolves it); symbolic links are kept as
// they are. Empty for an empty path.
std::string AbsoluteFontPath(const std::string& path);

// Whether two paths name one file: the same device and inode when both
// exist, else the same absolute normalised path. Letter case counts.
bool SameFontFile(const std::string& a, const std::string& b);

// The list of files another program drops on us: "text/uri-list" text, one
// URI a line, decoded into the whole local paths it names.
//
// The bytes come from another program and are outside input: they are read
// with their exact length (no terminator is looked for), and only what
// certainly names a local file comes out:
// - lines end with CR LF, LF or a lone CR; empty lines and lines starting
//   with "#" (comments) are skipped;
// - only "file:" URIs count (the scheme in any letter case): "file:///path",
//   "file://localhost/path" (host in any letter case) and "file:/path";
//   another host, another scheme (http, ftp, ...) and a line without a scheme
//   (a bare or relative path) are left out, never passed on as a path; so is
//   a path starting with "//" ("file:////server/share/f": another machine);
// - a raw "?" or "#" leaves the entry out: in a URI they start a query or a
//   fragment, which no local file has ("%3F" and "%23" are kept as "?" and
//   "#" of the name);
// - percent escapes are decoded to bytes; an escape that is not "%" and two
//   hex digits leaves the entry out, since the sender's meaning is unclear;
// - "%2F" leaves the entry out: it is a slash inside a name, which no local
//   file name can hold, and decoding it as a separator would name another
//   file; "%00" and a raw NUL byte leave it out for the same reason;
// - blanks and non-ASCII bytes are kept, raw or escaped alike (paths are
//   bytes; é arrives as its UTF-8 bytes either way);
// - an entry whose path is empty or does not start with "/" is left out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ui {

// The local paths of a uri-list, in the order given; at most one per line.
std::vector<std::string> LocalPathsFromUriList(std::span<const uint8_t> bytes);

// One line's path (a single URI without its line end); false when the line
// names no local file.
bool LocalPathFromFileUri(std::span<const uint8_t> uri, std::string* path);

}  // namespace ui

#pragma once
// Files dropped on a window from a file manager. X drag and drop hands over a list of URIs
// (text/uri-list: one per line, lines ending in CR LF, "#" lines are comments), or plain paths
// from older programs.
#include <string>
#include <string_view>
#include <vector>

namespace ui::fltk {

// The local host paths of a drop, in order. A "file:" URI counts when it names no host or
// "localhost"; its %XX escapes are decoded. Other schemes (http:, a remote host), relative
// paths, and paths holding a NUL byte after decoding are left out.
std::vector<std::string> hostPathsOfDrop(std::string_view text);

}  // namespace ui::fltk

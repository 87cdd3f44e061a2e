#include "gedcom/LinkTarget.h"

#include <algorithm>
#include <cctype>

#include "gedcom/Unicode.h"
#include "platform/Cp1252.h"

namespace gedcom {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Schemes that a GEDCOM 5.x payload may carry as a web link; any other "word:" in a 5.x path is
// taken as part of a file name.
bool isWebSchemeOf5x(std::string_view scheme) {
  for (const char* known : {"http", "https", "ftp", "ftps", "sftp", "mailto", "news", "data", "urn"}) {
    if (scheme == known) return true;
  }
  return false;
}

// The local Windows path that a file: URL names (after "file:"), or nullopt when it names a
// file on another host. "file:///c:/x", "file://localhost/c:/x", "file:/c:/x", "file:c:/x";
// "file:///home/x" (no drive) gives "\home\x".
std::optional<std::string> fileUrlPath(std::string_view rest) {
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !equalsIgnoreCase(host, "localhost")) return std::nullopt;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  // "/c:/x" and "/c|/x" (an old form of the drive) lose the slash before the drive.
  if (rest.size() >= 3 && rest[0] == '/' && isDriveLetter(rest[1]) && (rest[2] == ':' || rest[2] == '|')) {
    rest.remove_prefix(1);
  }
  std::string path(rest);
  if (path.size() >= 2 && path[1] == '|') path[1] = ':';
  return path;
}

}  // namespace

std::string percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string schemeOf(std::string_view payload) {
  std::size_t i = 0;
  while (i < payload.size() && (std::isalnum(static_cast<unsigned char>(payload[i])) || payload[i] == '+' ||
                                payload[i] == '-' || payload[i] == '.')) {
    ++i;
  }
  if (i < 2 || i >= payload.size() || payload[i] != ':' || !std::isalpha(static_cast<unsigned char>(payload[0]))) {
    return {};
  }
  std::string scheme(payload.substr(0, i));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

void classifyLink(Version version, bool decodedFaithfully, MediaLink& link) {
  link.kind = LinkKind::kLocal;
  link.windowsPath.clear();
  link.relative = false;
  link.namesFolder = false;
  link.cannotBeNamed = false;
  if (equalsIgnoreCase(link.form, "URL")) {
    link.kind = LinkKind::kWeb;
    return;
  }
  const std::string_view payload = link.payload;
  const std::string scheme = schemeOf(payload);
  std::string path;
  if (scheme == "file") {
    const auto local = fileUrlPath(payload.substr(5));
    if (!local) {
      link.kind = LinkKind::kWeb;
      return;
    }
    path = percentDecoded(*local);
  } else if (!scheme.empty() && (version == Version::k7 || isWebSchemeOf5x(scheme))) {
    link.kind = LinkKind::kWeb;
    return;
  } else if (version == Version::k7 && !(payload.size() >= 2 && isDriveLetter(payload[0]) && payload[1] == ':') &&
             payload.find('\\') == std::string_view::npos) {
    // A relative URL. A GEDCOM 7 file that carries a Windows path anyway (a drive, a "\") is
    // read as the path it is.
    path = percentDecoded(payload);
  } else {
    path = std::string(payload);
  }
  // One pass: "/" made "\", and whether the path holds a control character or anything but ASCII.
  bool control = false, ascii = true;
  for (char& c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '/') c = '\\';
    control = control || byte < 0x20;
    ascii = ascii && byte < 0x80;
  }
  link.namesFolder = !path.empty() && path.back() == '\\';
  const bool hasDrive = path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':';
  link.relative = !hasDrive && (path.empty() || path[0] != '\\');
  if (control || !decodedFaithfully || path.empty()) {
    link.cannotBeNamed = true;
    return;
  }
  // ASCII, as most paths are, is the same in UTF-8 and code page 1252.
  std::optional<std::string> ansi;
  if (ascii) {
    ansi = std::move(path);
  } else if (isValidUtf8(path)) {
    ansi = platform::utf8ToAnsi(path);
  }
  if (!ansi) {
    link.cannotBeNamed = true;
    return;
  }
  link.windowsPath = std::move(*ansi);
}

}  // namespace gedcom

// Code page 1252 to and from UTF-8 through iconv (glibc's CP1252, which leaves the five
// undefined bytes undefined).
#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/Cp1252.h"

namespace platform {
namespace {

constexpr const char* kAnsiCodePage = "CP1252";
constexpr const char* kHostCharset = "UTF-8";

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// One iconv conversion descriptor per direction and thread: opening one costs far more than
// converting a file name, and a descriptor must not be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // nullopt on any byte the source cannot hold or the target cannot take; never substitutes.
  std::optional<std::string> convert(std::string_view in) {
    if (!valid()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    // A 1252 byte takes at most 3 UTF-8 bytes; a UTF-8 sequence never gives more than one byte.
    std::string out(in.size() * 3 + 4, '\0');
    char* inPtr = const_cast<char*>(in.data());  // iconv's signature; it does not write there
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }
  iconv_t cd_;
};

Converter& toUtf8() {
  thread_local Converter converter(kHostCharset, kAnsiCodePage);
  return converter;
}

Converter& toAnsi() {
  thread_local Converter converter(kAnsiCodePage, kHostCharset);
  return converter;
}

}  // namespace

std::optional<std::string> ansiToUtf8(std::string_view ansi) {
  if (isAscii(ansi)) return std::string(ansi);
  return toUtf8().convert(ansi);
}

std::optional<std::string> utf8ToAnsi(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  return toAnsi().convert(utf8);
}

}  // namespace platform

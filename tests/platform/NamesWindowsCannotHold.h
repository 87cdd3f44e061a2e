#pragma once
// Host file names (UTF-8 bytes as Linux gives them) that have no Windows name in code page 1252.
namespace corvane::testing {

inline constexpr const char* kNamesWindowsCannotHold[] = {
    "\xE6\x97\xA5\xE6\x9C\xAC.jpg",  // CJK: not in 1252
    "a\\b.jpg",                      // would read back as two components
    "12:30.jpg",
    "what?.jpg",
    "say \"cheese\".jpg",
    "\xFF\xFE.jpg",  // not UTF-8
};

}  // namespace corvane::testing

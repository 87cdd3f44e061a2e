#pragma once
// A user.reg as Wine writes it, with every kind of value and escape PAF's recent files may meet.
#include <string>

inline constexpr char kRecentFiles[] = "\\Software\\LDS Church\\FamilySearch\\Personal Ancestral File 5\\Recent File List";

// The hive: the wanted key follows a key whose path starts with it, and is followed by another
// key with a value of the same name; hex data runs over a continuation line.
inline const std::string kUserReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Software\\\\LDS Church\\\\FamilySearch\\\\Personal Ancestral File 5\\\\Recent File List\\\\Settings] 1700000000\n"
    "#time=1da0a0a0a0a0a0a\n"
    "\"File2\"=\"C:\\\\Wrong\\\\settings.paf\"\n"
    "\n"
    "[Software\\\\LDS Church\\\\FamilySearch\\\\Personal Ancestral File 5\\\\Recent File List] 1700000001\n"
    "#time=1da0a0a0a0a0a0b\n"
    "\"File1\"=\"C:\\\\Family\\\\smith.paf\"\n"
    "\"file3\"=\"C:\\\\Familie\\\\M\\x00fcller \\\"Hof\\\".paf\"\n"
    "\"File4\"=str(2):\"%USERPROFILE%\\\\tree.paf\"\n"
    "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
    "  17,18,19\n"
    "\"Count\"=dword:00000004\n"
    "\"Raw\"=\"C:\\\\Caf\xC3\xA9\\\\x.paf\"\r\n"
    "\"Escapes\"=\"a\\tb\\101\\\\n\\x41z\\xg\"\n"
    "\"Greek\"=\"\\x03a9\"\n"
    "\"Cut\"=\"ab\\0cd\"\n"
    "\"Open\"=\"no end\n"
    "@=\"default\"\n"
    "\n"
    "[Software\\\\Other] 1700000002\n"
    "\"File2\"=\"C:\\\\Other\\\\x.paf\"\n";

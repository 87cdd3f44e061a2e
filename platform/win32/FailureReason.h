#pragma once
// Why a system call failed, in the words the user is told ("the disk is full").
#include <windows.h>

#include <string>

namespace platform {

std::string reasonOf(DWORD error);

}  // namespace platform

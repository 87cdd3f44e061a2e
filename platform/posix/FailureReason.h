#pragma once
// Why a system call failed, in the words the user is told ("the disk is full").
#include <string>

namespace platform {

std::string reasonOf(int error);

}  // namespace platform

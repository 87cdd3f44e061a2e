#pragma once
// <windows.h> for the window backend. The component model names keys, buttons and answers as
// Windows does (VK_ESCAPE, VK_F1, MB_OKCANCEL, IDOK...), which windows.h makes macros of: the
// model's headers come first, so that their constants are declared before the macros exist.
// After this header the names are the macros; they stand for the same values (checked below).
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace ui::win32::model {
constexpr unsigned kOk = vcl::MB_OK;
constexpr unsigned kOkCancel = vcl::MB_OKCANCEL;
constexpr unsigned kYesNo = vcl::MB_YESNO;
constexpr unsigned kDefaultButton2 = vcl::MB_DEFBUTTON2;
constexpr int kIdOk = vcl::IDOK;
constexpr int kIdCancel = vcl::IDCANCEL;
constexpr int kIdYes = vcl::IDYES;
constexpr int kIdNo = vcl::IDNO;
constexpr unsigned short kEscape = vcl::VK_ESCAPE;
constexpr vcl::TShortCut kF1 = vcl::VK_F1;
}  // namespace ui::win32::model

// clang-format off: the order above matters
#include <windows.h>
// clang-format on

static_assert(ui::win32::model::kOk == MB_OK && ui::win32::model::kOkCancel == MB_OKCANCEL);
static_assert(ui::win32::model::kYesNo == MB_YESNO && ui::win32::model::kDefaultButton2 == MB_DEFBUTTON2);
static_assert(ui::win32::model::kIdOk == IDOK && ui::win32::model::kIdCancel == IDCANCEL);
static_assert(ui::win32::model::kIdYes == IDYES && ui::win32::model::kIdNo == IDNO);
static_assert(ui::win32::model::kEscape == VK_ESCAPE && ui::win32::model::kF1 == VK_F1);

// HKEY_CURRENT_USER on Windows: the real key, read only.
#include <algorithm>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/Registry.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

// A value's data beyond this is not a text PAF wrote (recent files are paths).
constexpr DWORD kLargestData = 1u << 20;
constexpr DWORD kLongestName = 16384;  // the registry's own limit on a value's name, in units

std::u16string_view unitsOf(const std::wstring& wide) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
}

}  // namespace

std::optional<RegistryKey> RegistryKey::openCurrentUser(std::string_view keyPath) {
  while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
  const std::u16string units = ansiToWideText(keyPath);
  const std::wstring path(units.begin(), units.end());
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  RegistryKey result;
  std::wstring name(kLongestName, L'\0');
  std::vector<BYTE> data;
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = kLongestName;
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, nullptr, &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;
    Value value;
    const std::wstring valueName(name.data(), nameLength);
    const std::optional<std::string> ansiName = wideToAnsiText(unitsOf(valueName));
    if (!ansiName) continue;  // a name this system cannot spell cannot be asked for
    value.name = *ansiName;
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && size <= kLargestData) {
      data.assign(size + sizeof(wchar_t), 0);
      DWORD got = size;
      nameLength = kLongestName;
      status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &got);
      if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::wstring text(got / sizeof(wchar_t), L'\0');
        std::copy_n(data.data(), text.size() * sizeof(wchar_t), reinterpret_cast<BYTE*>(text.data()));
        text = text.substr(0, text.find(L'\0'));
        value.text = wideToAnsiText(unitsOf(text));
      }
    }
    result.values_.push_back(std::move(value));
  }
  RegCloseKey(key);
  return result;
}

}  // namespace platform

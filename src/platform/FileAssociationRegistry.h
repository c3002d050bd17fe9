#pragma once

#include <string>
#include <string_view>
#include <vector>

// What Windows is told so that a double click on an .fdu file opens Mivora. Kept free of
// Qt so that the few registry calls build on their own.
namespace mivora {

// A key below the current user's classes (HKEY_CURRENT_USER\Software\Classes, which
// Windows merges into HKEY_CLASSES_ROOT) and the text of its default value.
struct RegistryValue {
    std::wstring key;
    std::wstring value;
    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

inline constexpr wchar_t kFduExtensionKey[] = L".fdu";
inline constexpr wchar_t kFduFileType[] = L"fdu.File";

// The values of the file type named `fileType`, for the executable at `executablePath`
// (a full Windows path): its description, its icon and its open command.
std::vector<RegistryValue> fileTypeRegistryValues(std::wstring_view executablePath,
                                                  std::wstring_view fileType);

// The whole association as written on a system where ".fdu" reads back as "fdu.File".
std::vector<RegistryValue> fileAssociationRegistryValues(std::wstring_view executablePath);

#ifdef _WIN32
// Writes ".fdu" -> "fdu.File", reads the file type back and writes its values. A key
// that cannot be opened is skipped with the keys below it; a value that cannot be
// written stops and returns the error text to show. Empty when nothing is to be shown.
std::wstring writeFileAssociationToRegistry(const std::wstring& executablePath);
#endif

}  // namespace mivora

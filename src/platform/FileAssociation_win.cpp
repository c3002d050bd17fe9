/*
 * Writes the file association below the current user's classes. The extension's key comes first,
 * then the file type is read back from it, and the type's description, icon and command go under
 * the name that was read. A key that cannot be opened ends or shortens the work without a message,
 * while a value that cannot be written gives an error text. Explorer is notified only after the
 * loop has run to its end.
 */
#include "platform/FileAssociationRegistry.h"

#include <shlobj.h>
#include <windows.h>

namespace mivora {

namespace {

const std::wstring kClassesRoot = L"Software\\Classes\\";

// The system allocates the message buffer, so it is released with LocalFree, which accepts null
// when no message was found. In that case the number stands in, as in "error 5". System messages
// end in a line break, which is cut off so that the text fits into a sentence.
std::wstring systemErrorText(LSTATUS status) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text =
        length > 0 ? std::wstring(buffer, length) : L"error " + std::to_wstring(status);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return text;
}

// Owns one open key and closes it on destruction. It cannot be copied, because two owners would
// close the same handle twice. Check isOpen before reading or writing.
class ClassesKey {
public:
    explicit ClassesKey(const std::wstring& subKey) {
        // Opens the key if it exists and creates it otherwise, so a missing key is no failure.
        // Only the rights to read and set values are asked for.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, (kClassesRoot + subKey).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                            &handle_, nullptr) != ERROR_SUCCESS) {
            handle_ = nullptr;
        }
    }
    ~ClassesKey() {
        if (handle_ != nullptr) {
            RegCloseKey(handle_);
        }
    }
    ClassesKey(const ClassesKey&) = delete;
    ClassesKey& operator=(const ClassesKey&) = delete;

    bool isOpen() const { return handle_ != nullptr; }

    LSTATUS setDefaultValue(const std::wstring& value) {
        // The size is in bytes and includes the closing NUL: "fdu.File" has 8 characters, so (8 +
        // 1) * 2 = 18 bytes are stored.
        const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(handle_, nullptr, 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    }

    // Asks twice, first for type and size, then for the data. A missing value, a failed call or a
    // first answer that is no text gives the empty string.
    std::wstring defaultValue() const {
        DWORD type = 0;
        DWORD bytes = 0;
        if (RegQueryValueExW(handle_, nullptr, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ)) {
            return {};
        }
        // One character more than the size needs, which also makes up for an odd byte count: 18
        // bytes give 10 characters, so 20 bytes are offered to the second call.
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        if (RegQueryValueExW(handle_, nullptr, nullptr, &type,
                             reinterpret_cast<BYTE*>(value.data()), &bytes) != ERROR_SUCCESS) {
            return {};
        }
        // The stored text need not end in a NUL, or may end in several.
        value.resize(bytes / sizeof(wchar_t));
        if (const auto end = value.find(L'\0'); end != std::wstring::npos) {
            value.resize(end);
        }
        return value;
    }

private:
    HKEY handle_ = nullptr;
};

}  // namespace

std::wstring writeFileAssociationToRegistry(const std::wstring& executablePath) {
    ClassesKey extension(kFduExtensionKey);
    if (!extension.isOpen()) {
        return {};
    }
    if (const LSTATUS status = extension.setDefaultValue(kFduFileType); status != ERROR_SUCCESS) {
        return L"Cannot write the registry key .fdu: " + systemErrorText(status);
    }
    const std::wstring fileType = extension.defaultValue();
    // Without a type name the keys below would start with a backslash and belong to no type.
    if (fileType.empty()) {
        return {};
    }
    // The description, the icon and the command; the last two hang on the first.
    const auto values = fileTypeRegistryValues(executablePath, fileType);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ClassesKey key(values[i].key);
        if (!key.isOpen()) {
            if (i == 0) {
                return {};
            }
            continue;
        }
        if (const LSTATUS status = key.setDefaultValue(values[i].value); status != ERROR_SUCCESS) {
            return L"Cannot write the registry key " + values[i].key + L": " +
                   systemErrorText(status);
        }
    }
    // Explorer caches associations; tell it they changed.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return {};
}

}  // namespace mivora

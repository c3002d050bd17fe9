/*
 * Builds the registry keys and texts of the association as plain data, without touching the
 * registry.
 */
#include "platform/FileAssociationRegistry.h"

namespace mivora {

std::vector<RegistryValue> fileTypeRegistryValues(std::wstring_view executablePath,
                                                  std::wstring_view fileType) {
    const std::wstring exe(executablePath);
    const std::wstring type(fileType);
    // The order counts: the writer gives up when the first key, parent of the other two, cannot be
    // opened. The quotes keep a path or file name with blanks in one argument.
    return {
        {type, L"Mivora Settings file"},
        {type + L"\\DefaultIcon", exe + L",1"},
        {type + L"\\shell\\open\\command", L"\"" + exe + L"\" \"%1\""},
    };
}

std::vector<RegistryValue> fileAssociationRegistryValues(std::wstring_view executablePath) {
    std::vector<RegistryValue> values{{kFduExtensionKey, kFduFileType}};
    for (RegistryValue& value : fileTypeRegistryValues(executablePath, kFduFileType)) {
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace mivora

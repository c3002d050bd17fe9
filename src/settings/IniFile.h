#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora {

// An INI file in memory, as Windows reads and writes them: single-byte text kept as it
// stands (Windows-1251, no conversion), section and key names compared without regard
// to letter case, values trimmed, keys kept in the order they were read or first written.
// Settings and language files are a few kilobytes; anything larger is no file of ours.
inline constexpr long long kLargestIniFileBytes = 1024 * 1024;

class IniFile {
public:
    IniFile();
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Replaces the contents with the file's. A missing or unreadable file leaves no keys
    // and returns false; so does one over kLargestIniFileBytes, and tooLarge() says so.
    bool load(const QString& path);
    bool tooLarge() const { return tooLarge_; }
    void loadFromBytes(std::string_view bytes);

    // Writes through the safe write path (replaceFile), so a failed write leaves the
    // previous file as it was and a link to a device or a FIFO is not replaced. Creates
    // the folder when it is missing. A file over kLargestIniFileBytes is left as it is.
    bool save(const QString& path) const;
    std::string toBytes() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Line breaks in the value become blanks: the file holds one value per line.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void eraseSection(std::string_view section);

    bool hasSection(std::string_view section) const;
    std::vector<std::string> keys(std::string_view section) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
    bool tooLarge_ = false;
};

}  // namespace mivora

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mivora {

class IniFile;

// Named texts (Windows-1251) with built-in values, which a language file replaces key
// by key. The key of an item is its name followed by the store's suffix.
class TextStore {
public:
    struct Item {
        std::string name;
        std::string text;
    };

    // Texts read from a file are cut to this many characters (single-byte text).
    static constexpr std::size_t kLongestText = 256;

    TextStore(std::string section, std::string keySuffix, std::vector<Item> builtInItems);

    const std::string& section() const { return section_; }
    std::string keyOf(std::string_view name) const;
    const std::vector<Item>& items() const { return items_; }

    // The empty text for a name the store does not hold.
    const std::string& text(std::string_view name) const;

    // Takes every key the file gives, trimmed; the others keep their present text.
    void restore(const IniFile& file);

private:
    std::string section_;
    std::string keySuffix_;
    std::vector<Item> items_;
};

// The captions of the main window: section "TfrmMain", keys "<control>_Caption".
TextStore makeCaptionStore();
// The timer grid's column titles: section "DM_V2x", keys "<field object>_DisplayLabel".
TextStore makeLabelStore();
// The timer names: section "Constants", keys "AlarmMode1".."AlarmMode3",
// "AlarmType1", "AlarmType2".
TextStore makeConstantStore();
// The texts of backups and recovery: section "Recovery".
TextStore makeRecoveryTextStore();

}  // namespace mivora

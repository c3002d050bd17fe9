/*
 * Keeps INI contents in memory in a SimpleIni object and moves them to and from bytes and disk.
 * load() checks the file's kind and size, then hands its bytes to loadFromBytes(), which runs them
 * through windowsLines() before SimpleIni parses them. save() goes the other way, from toBytes()
 * to replaceFile(). Lookups and edits touch only the parsed object, so a change reaches the disk
 * only through save().
 */
#include "settings/IniFile.h"

#include "fdu/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <SimpleIni.h>

#include <algorithm>

namespace mivora {

namespace {

constexpr qint64 kLargestIniFile = kLargestIniFileBytes;

// Windows reads INI files line by line: a section header lacking its "]" ends with its
// line, and a NUL byte is no end of the text. SimpleIni would let both swallow what
// follows, so the text is brought into that form first.
std::string windowsLines(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + 16);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string line(bytes.substr(start, end - start));
        std::replace(line.begin(), line.end(), '\0', ' ');
        const std::size_t first = line.find_first_not_of(" \t");
        // "[Sat" becomes "[Sat]", so the keys below it still land in section Sat. Blanks before
        // the bracket are allowed for; a header that has its "]" stays as it is.
        if (first != std::string::npos && line[first] == '[' &&
            line.find(']', first) == std::string::npos) {
            line += ']';
        }
        text += line;
        text += '\n';
        // CR LF counts as one line end, a lone CR or LF also as one, and each comes out as a
        // single LF.
        const bool crlf = end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n';
        start = end + (crlf ? 2 : 1);
    }
    return text;
}

}  // namespace

struct IniFile::Data {
    Data() : ini(/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false) {
        ini.SetSpaces(false);  // "Key=Value", as Windows writes them
        ini.SetQuotes(false);
    }
    CSimpleIniA ini;
};

IniFile::IniFile() : data_(std::make_unique<Data>()) {}
// The destructor and the moves are defined here because Data is an incomplete type in the header.
// A moved-from object holds no Data, so it may only be destroyed or assigned to.
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::load(const QString& path) {
    data_->ini.Reset();
    tooLarge_ = false;
    QFile file(path);
    // Only a regular file: opening a FIFO or a device would wait for a writer.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    if (file.size() > kLargestIniFile) {
        tooLarge_ = true;
        return false;
    }
    // One byte more than the limit is asked for, so a file that grew after the size check is still
    // noticed instead of being cut short.
    const QByteArray bytes = file.read(kLargestIniFile + 1);
    if (bytes.size() > kLargestIniFile || file.error() != QFileDevice::NoError) {
        tooLarge_ = bytes.size() > kLargestIniFile;
        return false;
    }
    loadFromBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return true;
}

void IniFile::loadFromBytes(std::string_view bytes) {
    data_->ini.Reset();
    const std::string text = windowsLines(bytes);
    // SimpleIni reports errors as negative values; the reset then leaves no half-parsed keys
    // behind.
    if (data_->ini.LoadData(text.data(), text.size()) < 0) {
        data_->ini.Reset();
    }
}

std::string IniFile::toBytes() const {
    std::string bytes;
    if (data_->ini.Save(bytes) < 0) {
        bytes.clear();
    }
    return bytes;
}

bool IniFile::save(const QString& path) const {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        return false;
    }
    // A file too large to be ours was not read; it is not replaced either.
    if (info.isFile() && info.size() > kLargestIniFile) {
        return false;
    }
    return replaceFile(path.toStdString(), toBytes()).written;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    // SimpleIni wants NUL-terminated names, which a string_view does not promise, hence the
    // temporary strings. The pointer it returns belongs to it, so the caller gets a copy.
    const char* found = data_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str());
    if (found == nullptr) {
        return std::nullopt;
    }
    return std::string(found);
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    return value(section, key).value_or(std::string(defaultValue));
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    std::string oneLine(value);
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    data_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), oneLine.c_str());
}

void IniFile::eraseSection(std::string_view section) {
    // A null key makes SimpleIni delete the whole section with its keys.
    data_->ini.Delete(std::string(section).c_str(), nullptr);
}

bool IniFile::hasSection(std::string_view section) const {
    return data_->ini.GetSection(std::string(section).c_str()) != nullptr;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    CSimpleIniA::TNamesDepend names;
    data_->ini.GetAllKeys(std::string(section).c_str(), names);
    // SimpleIni hands the keys out in its own sorted order; this puts them back in the order they
    // were loaded or added.
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> result;
    for (const auto& name : names) {
        result.emplace_back(name.pItem);
    }
    return result;
}

}  // namespace mivora

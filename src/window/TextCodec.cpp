#include "window/TextCodec.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace mivora {

namespace {

// Windows-1251 is one byte per character: Qt's decoder is asked once for all 256 bytes
// and the answer kept, because opening the converter costs far more than a grid cell.
struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    CodePage() {
        QStringDecoder decoder("windows-1251", QStringDecoder::Flag::Stateless);
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const QString decoded = decoder.decode(QByteArrayView(&c, 1));
            const char16_t unit = decoded.size() == 1 ? decoded.at(0).unicode() : u'?';
            toUnicode[static_cast<std::size_t>(byte)] = unit;
            if (unit != QChar::ReplacementCharacter && !fromUnicode.contains(unit))
                fromUnicode.insert(unit, c);
        }
    }
};

const CodePage& codePage() {
    static const CodePage page;
    return page;
}

}  // namespace

QString fromCp1251(std::string_view bytes) {
    const CodePage& page = codePage();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(page.toUnicode[static_cast<unsigned char>(c)]);
    return text;
}

std::string toCp1251(const QString& text) {
    const CodePage& page = codePage();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        // A character outside the code page, a pair of surrogates included, is one "?".
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const auto it = page.fromUnicode.constFind(unit);
        out.push_back(it == page.fromUnicode.cend() ? '?' : it.value());
    }
    return out;
}

}  // namespace mivora

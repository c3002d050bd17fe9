/*
 * Converts texts between UTF-8 and Windows-1251 by way of a UTF-16 QString, with Latin-1 standing
 * in both ways when Qt offers no such codec.
 */
#include "database/Cp1251.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace mivora {

std::string cp1251FromUtf8(std::string_view utf8) {
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Default);
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Whether Qt knows this encoding by name depends on how it was built.
    if (!encoder.isValid())
        return text.toLatin1().toStdString();
    const QByteArray bytes = encoder.encode(text);
    // The explicit size keeps zero bytes inside the text.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string utf8FromCp1251(std::string_view cp1251) {
    QStringDecoder decoder("windows-1251", QStringConverter::Flag::Default);
    const QByteArray bytes(cp1251.data(), static_cast<qsizetype>(cp1251.size()));
    if (!decoder.isValid())
        return QString::fromLatin1(bytes).toStdString();
    const QString text = decoder.decode(bytes);
    // A Cyrillic letter takes two bytes here: C0 becomes D0 90.
    return text.toUtf8().toStdString();
}

}  // namespace mivora

/*
 * Packs row ids into drag data and unpacks them again. The process id comes first, so data from
 * another running program is refused: rows 7 and 9 dragged in process 4242 travel as "4242 7 9".
 */
#include "window/ChannelDrag.h"

#include <QCoreApplication>

namespace mivora {

namespace {

const QString kChannelsFormat = QStringLiteral("application/x-mivora-channels");

}  // namespace

QMimeData* channelDragData(const std::vector<RowId>& services) {
    QByteArray bytes = QByteArray::number(QCoreApplication::applicationPid());
    for (RowId id : services)
        bytes += ' ' + QByteArray::number(static_cast<qulonglong>(id));
    auto* data = new QMimeData;
    data->setData(kChannelsFormat, bytes);
    return data;
}

std::optional<std::vector<RowId>> draggedChannels(const QMimeData* data) {
    if (!data || !data->hasFormat(kChannelsFormat))
        return std::nullopt;
    const QList<QByteArray> words = data->data(kChannelsFormat).split(' ');
    bool ok = false;
    // Ids of another program's rows would name rows of this one.
    if (words.isEmpty() || words.front().toLongLong(&ok) != QCoreApplication::applicationPid() ||
        !ok)
        return std::nullopt;
    std::vector<RowId> rows;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const qulonglong id = words[i].toULongLong(&ok);
        // One unreadable word rejects the whole drag, so a partial list is never returned. A drag
        // without rows gives an empty list instead.
        if (!ok)
            return std::nullopt;
        rows.push_back(static_cast<RowId>(id));
    }
    return rows;
}

}  // namespace mivora

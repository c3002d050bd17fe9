#pragma once

#include "database/TableObserver.h"

#include <QMimeData>

#include <optional>
#include <vector>

namespace mivora {

// Channels dragged out of a channel list to a favourite group: the rows' identities,
// good only inside the program that made them.
QMimeData* channelDragData(const std::vector<RowId>& services);
std::optional<std::vector<RowId>> draggedChannels(const QMimeData* data);

}  // namespace mivora

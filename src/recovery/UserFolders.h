#pragma once

#include <QString>

namespace mivora {

// The folders of the XDG base directory rules: a variable that holds no absolute path
// counts as unset.
// $XDG_DATA_HOME/mivora/backups, by default ~/.local/share/mivora/backups.
QString backupFolder();
// $XDG_STATE_HOME/mivora, by default ~/.local/state/mivora.
QString recoveryFolder();

}  // namespace mivora

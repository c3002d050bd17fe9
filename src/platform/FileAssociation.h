#pragma once

#include <QString>

namespace mivora {

// Registers Mivora for the current user as the program that opens .fdu files: in the
// registry on Windows, as a desktop entry and a MIME type elsewhere. Run at every start.
// Returns an error text to show (a registry value that could not be written), or the
// empty text; a desktop folder that cannot be written is passed over in silence.
QString registerFileAssociation(const QString& executablePath);

}  // namespace mivora

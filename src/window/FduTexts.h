#pragma once

#include "fdu/FduMessage.h"

#include <QString>

namespace mivora {

// A message of the file layer in the window's language.
QString fduText(const FduMessage& message);

}  // namespace mivora

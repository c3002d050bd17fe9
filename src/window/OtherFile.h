/*
 * Loads a file into a data module and file data of its own, so the open database's module is not
 * involved. Construction does not report a failed load; callers check failure(), where an empty
 * string means success.
 */
#pragma once

#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <QString>

namespace mivora {

// Another file opened read-only, apart from the open list.
struct OtherFile {
    TDM_V2x dm;
    CFdu fdu;
    FduLoadResult result;
    explicit OtherFile(const QString& path) {
        // The module is set up before the loader fills it.
        dm.DataModuleCreate();
        result = loadFduFile(dm, fdu, path.toStdString());
    }
    QString failure() const {
        if (!result.error.empty())
            return QString::fromStdString(result.errorDetail.empty()
                                              ? result.error
                                              : result.error + ": " + result.errorDetail);
        if (result.tablesEmptied)
            return QStringLiteral("Invalid FDU format");
        return {};
    }
};

}  // namespace mivora

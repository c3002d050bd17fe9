#pragma once

// Fixture files for the GUI tests, built in code (each test program links the examples).
#include "DemoBuilder.h"
#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <QString>

#include <functional>

namespace mivora {

// Writes an FDU file of a database built in code.
inline bool writeFduFile(const QString& path, const std::function<void(DemoBuilder&)>& build) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    {
        DemoBuilder builder(dm, fdu);
        build(builder);
        builder.finish();
    }
    return saveFduFile(dm, fdu, path.toStdString()).saved();
}

inline bool writeDemoFile(const QString& path, bool large = false) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    if (large)
        buildLargeDemoDatabase(dm, fdu);
    else
        buildDemoDatabase(dm, fdu);
    return saveFduFile(dm, fdu, path.toStdString()).saved();
}

}  // namespace mivora

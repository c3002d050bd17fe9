#pragma once

// Fixture files for the GUI tests, built in code (each test program links the examples).
#include "DemoBuilder.h"
#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <QFile>
#include <QString>

#include <functional>

namespace mivora {

// Two satellites, one transponder each, three TV and two radio services.
inline void twoSatelliteDatabase(DemoBuilder& b) {
    b.addGroups({"Group 1", "Group 2"});
    const auto lnb = b.addLnb({});
    const auto sat1 = b.addSatellite("Astra", 19.2, lnb);
    const auto sat2 = b.addSatellite("Hot Bird", 13.0, 255);
    const auto tp1 = b.addTransponder(sat1, 11494, 22000, 1, 1, 1, "ARD");
    const auto tp2 = b.addTransponder(sat2, 11766, 27500, 0, 2, 2, "RAI");
    b.addService(tp1, {.name = "Das Erste", .svcId = 1});
    b.addService(tp1, {.name = "Radio One", .svcId = 2, .radio = true});
    b.addService(tp2, {.name = "Rai 1", .svcId = 3});
    b.addService(tp2, {.name = "Rai Radio", .svcId = 4, .radio = true});
    b.addService(tp2, {.name = "Rai 2", .svcId = 5});
}

// Two satellites (Astra with an LNB), three transponders, five TV and two radio services.
// "News" (the second group, bit 1) holds A, B, C and the radio service RA; D is in the
// first and the third group.
inline void commandsDatabase(DemoBuilder& b) {
    b.addGroups({"Sport", "News", "Kids & Teens"});
    const auto lnb = b.addLnb({});
    const auto astra = b.addSatellite("Astra", 19.2, lnb);
    const auto hotbird = b.addSatellite("Hotbird", 13.0, 255);
    const auto astraOne = b.addTransponder(astra, 11494, 22000, 1, 1, 1, "A-one");
    const auto astraTwo = b.addTransponder(astra, 12000, 27500, 0, 1, 2, "A-two");
    const auto hotbirdOne = b.addTransponder(hotbird, 10700, 22000, 1, 1, 3, "H-one");
    b.addService(astraOne, {.name = "A", .svcId = 1, .favIdx = 2});
    b.addService(astraOne, {.name = "B", .svcId = 2, .favIdx = 2});
    b.addService(astraTwo, {.name = "C", .svcId = 3, .favIdx = 2});
    b.addService(astraTwo, {.name = "D", .svcId = 4, .favIdx = 5});
    b.addService(hotbirdOne, {.name = "E", .svcId = 5});
    b.addService(astraOne, {.name = "RA", .svcId = 6, .radio = true, .favIdx = 2});
    b.addService(hotbirdOne, {.name = "RH", .svcId = 7, .radio = true});
}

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

// The same in place of whatever path held: the path, or empty when it could not be written.
inline QString freshFduFile(const QString& path, const std::function<void(DemoBuilder&)>& build) {
    QFile::remove(path);
    return writeFduFile(path, build) ? path : QString();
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

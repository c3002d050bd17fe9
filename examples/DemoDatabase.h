#pragma once

#include <cstddef>

namespace mivora {

class CFdu;
class TDM_V2x;

// The demo database: real satellites, transponders and services with Latin and
// Cyrillic names, LNBs, 16 named favourite groups and a few timers, built in
// code with fixed dates, so that it is the same every time. Replaces whatever
// the tables held.
void buildDemoDatabase(TDM_V2x& dm, CFdu& fdu);

// How many rows of each kind the generated database has.
struct DemoSize {
    std::size_t lnbs = 67;
    std::size_t satellites = 250;
    std::size_t transponders = 8000;
    std::size_t tvServices = 12000;
    std::size_t radioServices = 4000;
    std::size_t favourites = 20000;
    std::size_t timers = 100;

    // The largest database an FDU file holds.
    static DemoSize largest() { return {}; }
    // Every count halved, to show how the cost grows with the rows.
    DemoSize halved() const {
        return {lnbs,           satellites / 2, transponders / 2, tvServices / 2, radioServices / 2,
                favourites / 2, timers / 2};
    }
};

// A generated database of the given size, deterministic as the demo.
void buildGeneratedDatabase(TDM_V2x& dm, CFdu& fdu, const DemoSize& size);
inline void buildLargeDemoDatabase(TDM_V2x& dm, CFdu& fdu) {
    buildGeneratedDatabase(dm, fdu, DemoSize::largest());
}

}  // namespace mivora

#pragma once

#include "database/Value.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace mivora {

class TDM_V2x;

// The rows of a database that comparing and re-ordering look at, read once in
// row order without moving any cursor. Texts stay Windows-1251.
struct DatabaseSnapshot {
    struct Satellite {
        std::int64_t code = 0;
        int place = 0;
        std::string name;
        double usals = 0;
        std::vector<Value> compared;  // kSatelliteFields
    };
    struct Transponder {
        std::int64_t code = 0;
        int place = 0;
        std::int64_t satCode = -1;
        std::int64_t freq = 0;
        std::int64_t polar = 0;
        std::int64_t sr = 0;
        std::int64_t onid = 0, tsid = 0;  // 0 where the field has no value
        std::vector<Value> compared;      // kTransponderFields
    };
    struct Service {
        std::int64_t code = 0;
        int place = 0;      // in the whole table
        int listPlace = 0;  // among the services of its type, 1-based
        int typCh = -1;     // 1 TV, 0 radio, -1 none
        std::string name;
        std::int64_t svcId = 0;
        std::int64_t tpCode = -1;
        std::int64_t satCode = -1;
        std::uint32_t favIdx = 0;
        bool skip = false, lock = false, cas = false;
        std::vector<Value> compared;  // kServiceFields
    };

    static const std::vector<const char*> kSatelliteFields;
    static const std::vector<const char*> kTransponderFields;
    static const std::vector<const char*> kServiceFields;

    std::vector<Satellite> satellites;
    std::vector<Transponder> transponders;
    std::vector<Service> services;
    std::array<std::string, 16> groupNames;  // by group number - 1
    std::unordered_map<std::int64_t, std::size_t> satelliteByCode, transponderByCode;

    static DatabaseSnapshot read(const TDM_V2x& dm);
    // Fills satelliteByCode and transponderByCode from the rows, for a snapshot built by
    // hand (a list brought in from elsewhere).
    void reindex();

    const Satellite* satellite(std::int64_t code) const;
    const Transponder* transponder(std::int64_t code) const;
    // The satellite's name and the transponder as "12226 H", UTF-8.
    std::string satelliteText(const Service& service) const;
    std::string transponderText(std::int64_t tpCode) const;
};

}  // namespace mivora

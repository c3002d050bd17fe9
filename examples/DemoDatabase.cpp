/*
 * Builds two databases through DemoBuilder: a small one from literal tables and one of any size
 * from counters and a pseudo-random sequence. Both add groups, LNBs, satellites, transponders,
 * services and timers in an order that puts each row after the rows it refers to, and both end
 * with finish(). TV services go in before radio services, and the codes returned by addService are
 * kept so that timers can point at them. The two share the group names, whose order must match the
 * FavIdx bits.
 */
#include "DemoDatabase.h"

#include "DemoBuilder.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"

#include <cstdio>
#include <initializer_list>

namespace mivora {

namespace {

// Favourite groups, as bits of FavIdx.
enum Group : std::uint32_t {
    News = 1u << 0,
    Sport = 1u << 1,
    Movies = 1u << 2,
    Music = 1u << 3,
    Kids = 1u << 4,
    Documentary = 1u << 5,
    Hd = 1u << 6,
    German = 1u << 7,
    Italian = 1u << 8,
    English = 1u << 9,
    Ukrainian = 1u << 10,
    Turkish = 1u << 11,
    RussianRadio = 1u << 12,
    GermanRadio = 1u << 13,
    Family = 1u << 14,
    Chosen = 1u << 15,
};

// Entry n names bit n of Group, and addService writes the bit number as the group code. A name
// moved here without its bit would put services under the wrong heading; Hd is bit 6, and "HD"
// stands at index 6.
const std::vector<std::string> kGroupNames = {
    "Новости", "Спорт",    "Кино",     "Музыка",    "Детям",      "Познавательные",
    "HD",      "Deutsch",  "Italiano", "English",   "Українські", "Turkce",
    "Радио",   "Radio DE", "Семейные", "Избранное",
};

// Filled by position in satellites(). The last three fields have defaults and may be left out, but
// a service with AC3 sound has to spell out ca first, as "BBC One HD" does with 0, true.
struct Tv {
    const char* name;
    int sid;
    int pmt;
    // Also serves as the PCR PID when the row becomes a DemoService.
    int video;
    int audio;
    // Group bits joined with |, at most 16 of them; 0 puts the service in no group.
    std::uint32_t fav = 0;
    // A value other than 0 also sets IsCas in the service row.
    std::uint32_t ca = 0;
    bool ac3 = false;
};

// Has no fields for video, CA system or AC3, so these keep the DemoService defaults of 0 and
// false. The audio PID serves as the PCR PID.
struct Radio {
    const char* name;
    int sid;
    int pmt;
    int audio;
    std::uint32_t fav = 0;
};

struct Transponder {
    int freq;
    int sr;
    int polar;  // 0 V (or left), 1 H (or right)
    int onid;
    int tsid;
    const char* network;
    std::vector<Tv> tv;
    std::vector<Radio> radio;
    // Applies to the TV and radio services of this transponder alike. As the last field it can be
    // reached only if the radio list is written out, even when empty, as on 12303.
    int codePage = 0;
};

struct Satellite {
    const char* name;
    // Degrees east; west is negative, as -4.0 for "Amos 4.0W".
    double usals;
    // Position in the lnbs array of buildDemoDatabase, 0 to 4. It is passed on as the LNB
    // reference without going through the codes addLnb returns, so those codes must run from 0 in
    // the order of adding.
    int lnb;
    std::vector<Transponder> transponders;
};

// The order of the entries matters beyond looks: buildDemoDatabase numbers the channels by it and
// picks the services for its timers by index. A service put in ahead of those moves the timers to
// other channels. The lists hold 42 TV and 13 radio services, and the highest indexes used are 24
// and 6.
std::vector<Satellite> satellites() {
    return {
        {"Astra 19.2E",
         19.2,
         0,
         {
             {11494,
              22000,
              1,
              1,
              1019,
              "ARD",
              {{"Das Erste HD", 10301, 5100, 5101, 5102, News | Hd | German | Chosen},
               {"arte HD", 10302, 5110, 5111, 5112, Documentary | Hd | German},
               {"PHOENIX HD", 10331, 5120, 5121, 5122, News | German}},
              {}},
             {11362,
              22000,
              1,
              1,
              1011,
              "ZDFvision",
              {{"ZDF HD", 11110, 6100, 6110, 6120, News | Hd | German | Chosen},
               {"3sat HD", 11150, 6500, 6510, 6520, Documentary | German},
               {"KiKA HD", 11160, 6600, 6610, 6620, Kids | German}},
              {}},
             {12188,
              27500,
              1,
              1,
              1089,
              "RTL World",
              {{"RTL Television", 12003, 44, 163, 104, Movies | German},
               {"VOX", 12060, 540, 544, 547, Movies | German},
               {"RTLZWEI", 12020, 46, 166, 128, German},
               {"n-tv", 12090, 49, 169, 73, News | German}},
              {}},
             {12544,
              22000,
              1,
              1,
              1107,
              "ProSiebenSat.1",
              {{"ProSieben", 17501, 97, 511, 512, Movies | German},
               {"SAT.1", 17500, 96, 255, 256, German | Family},
               {"kabel eins", 17502, 98, 767, 768, Movies | German}},
              {}},
             {12266,
              27500,
              1,
              1,
              1093,
              "ARD",
              {},
              {{"Bayern 1", 28400, 400, 401, GermanRadio},
               {"hr3", 28421, 420, 421, GermanRadio},
               {"SWR3", 28427, 430, 431, GermanRadio | Music},
               {"Deutschlandfunk", 28010, 440, 441, GermanRadio | News}}},
         }},
        {"Hot Bird 13.0E",
         13.0,
         1,
         {
             {11766,
              29900,
              0,
              318,
              12400,
              "RAI",
              {{"Rai 1", 3401, 256, 512, 650, Italian | Family},
               {"Rai 2", 3402, 257, 513, 651, Italian},
               {"Rai 3", 3403, 258, 514, 652, Italian | News}},
              {{"Rai Radio 1", 3411, 270, 700, Italian | News},
               {"Rai Radio 2", 3412, 271, 701, Italian | Music}}},
             {12597,
              29900,
              0,
              318,
              2400,
              "Eutelsat",
              {{"BBC World News", 8204, 1051, 1052, 1053, News | English},
               {"Euronews English", 8250, 1061, 1062, 1063, News | English}},
              {}},
             {12520,
              27500,
              0,
              318,
              12500,
              "GlobeCast",
              {{"TV5MONDE Europe", 7401, 1071, 1072, 1073, Family},
               {"Fashion TV", 7412, 1081, 1082, 1083, Music}},
              {}},
         }},
        {"Eutelsat 36B",
         36.0,
         2,
         {
             {12226,
              27500,
              0,
              112,
              1,
              "Триколор",
              {{"Первый канал", 101, 1001, 1011, 1012, News | Family | Chosen, 0x2000},
               {"Россия 1", 102, 1002, 1021, 1022, News | Family, 0x2000},
               {"НТВ", 103, 1003, 1031, 1032, News, 0x2000},
               {"Пятый канал", 104, 1004, 1041, 1042, Movies, 0x2000},
               {"Матч!", 105, 1005, 1051, 1052, Sport | Chosen, 0x2000, true}},
              {{"Радио России", 201, 2001, 2011, RussianRadio | News},
               {"Маяк", 202, 2002, 2021, RussianRadio},
               {"Европа Плюс", 203, 2003, 2031, RussianRadio | Music}},
              1},
             {12303,
              27500,
              0,
              112,
              2,
              "Триколор",
              {{"ТНТ", 111, 1101, 1111, 1112, Movies | Family, 0x2000},
               {"СТС", 112, 1102, 1121, 1122, Movies | Kids, 0x2000},
               {"Пятница!", 113, 1103, 1131, 1132, Family, 0x2000},
               {"Моё ТВ", 114, 1104, 1141, 1142, Music, 0x2000},
               {"Карусель", 115, 1105, 1151, 1152, Kids | Chosen, 0x2000}},
              {},
              1},
         }},
        {"Astra 28.2E",
         28.2,
         3,
         {
             {10773,
              22000,
              1,
              2,
              2045,
              "BSkyB",
              {{"BBC One HD", 6941, 5000, 5001, 5002, English | Hd | Family, 0, true},
               {"BBC Two HD", 6942, 5010, 5011, 5012, English | Hd | Documentary}},
              {}},
             {11954,
              27500,
              1,
              2,
              2315,
              "BSkyB",
              {{"Sky Sports News", 4070, 3000, 3001, 3002, Sport | English, 8}},
              {{"BBC Radio 1", 6801, 3100, 3101, English | Music},
               {"BBC Radio 4", 6804, 3110, 3111, English | News}}},
         }},
        {"Amos 4.0W",
         -4.0,
         4,
         {
             {10759,
              30000,
              1,
              1541,
              4,
              "Інтер Медіа",
              {{"Інтер", 301, 3301, 3311, 3312, Ukrainian | Family, 2},
               {"Україна 24", 302, 3302, 3321, 3322, Ukrainian | News, 2},
               {"ICTV", 303, 3303, 3331, 3332, Ukrainian | Movies, 2},
               {"Київ ТБ", 304, 3304, 3341, 3342, Ukrainian}},
              {{"Радіо Промінь", 311, 3401, 3411, Ukrainian | Music}},
              1},
         }},
        {"Turksat 42E",
         42.0,
         4,
         {
             {11054,
              30000,
              0,
              1070,
              101,
              "TRT",
              {{"TRT 1", 17001, 1101, 1102, 1103, Turkish | Family},
               {"TRT Haber", 17003, 1121, 1122, 1123, Turkish | News},
               {"TRT Spor", 17004, 1131, 1132, 1133, Turkish | Sport}},
              {{"TRT FM", 17101, 1201, 1202, Turkish | Music}},
              5},
         }},
        {"Ямал 402 54.9E",
         54.9,
         4,
         {
             {11265,
              30000,
              1,
              1,
              7,
              "Газпром космические системы",
              {{"Звезда", 401, 4001, 4011, 4012, Documentary},
               {"Спас", 402, 4002, 4021, 4022, Family}},
              {},
              1},
         }},
    };
}

}  // namespace

// Satellites and transponders are stored while the literal tables are walked, but services are
// only collected, because TV and radio alternate from one transponder to the next. Two more passes
// then store the TV services and the radio services.
void buildDemoDatabase(TDM_V2x& dm, CFdu& fdu) {
    DemoBuilder builder(dm, fdu);
    builder.addGroups(kGroupNames);
    // The fields follow the order of DemoLnb: type, freq, lowFreq, highFreq, diseqc10, diseqc11,
    // positioner, power, v12, kh22. The first four serve one satellite each and differ in
    // diseqc10; the last is shared by the three satellites whose lnb is 4.
    const DemoLnb lnbs[] = {
        {1, 0, 9750, 10600, 1, 0, 0, true, false, false},
        {1, 0, 9750, 10600, 2, 0, 0, true, false, false},
        {1, 0, 9750, 10600, 3, 0, 0, true, false, false},
        {1, 0, 9750, 10600, 4, 0, 0, true, false, false},
        {0, 10750, 0, 0, 0, 1, 2, true, false, false},
    };
    for (const DemoLnb& lnb : lnbs)
        builder.addLnb(lnb);

    // The file lists all TV services before all radio services; the demo is
    // built in that order so that it reads back as it was made.
    struct Pending {
        // Code of a transponder already in its table, which addService needs in order to find the
        // satellite.
        std::int64_t transponder;
        DemoService service;
    };
    std::vector<Pending> tv, radio;
    // The vector returned by satellites() lives until the loop ends. What the pending services
    // keep from it are copies, so they can outlast it.
    for (const Satellite& sat : satellites()) {
        const std::int64_t satellite = builder.addSatellite(sat.name, sat.usals, sat.lnb);
        for (const Transponder& tp : sat.transponders) {
            const std::int64_t transponder = builder.addTransponder(
                satellite, tp.freq, tp.sr, tp.polar, tp.onid, tp.tsid, tp.network);
            for (const Tv& s : tp.tv) {
                DemoService service;
                service.name = s.name;
                service.svcId = s.sid;
                service.pmtPid = s.pmt;
                service.pcrPid = s.video;
                service.videoPid = s.video;
                service.audioPid = s.audio;
                service.ac3 = s.ac3;
                service.caSystemId = s.ca;
                service.codePage = tp.codePage;
                service.favIdx = s.fav;
                // The size is read before the push, so the first service gets 1. Radio counts in
                // its own vector and starts at 1 again.
                service.logicalChNum = static_cast<int>(tv.size()) + 1;
                tv.push_back({transponder, service});
            }
            for (const Radio& s : tp.radio) {
                DemoService service;
                service.name = s.name;
                service.svcId = s.sid;
                service.pmtPid = s.pmt;
                service.pcrPid = s.audio;
                service.audioPid = s.audio;
                service.radio = true;
                service.codePage = tp.codePage;
                service.favIdx = s.fav;
                service.logicalChNum = static_cast<int>(radio.size()) + 1;
                radio.push_back({transponder, service});
            }
        }
    }
    // Codes in the order of adding, so index n is the nth service of that kind, counted from 0.
    std::vector<std::int64_t> tvCodes, radioCodes;
    for (const Pending& p : tv)
        tvCodes.push_back(builder.addService(p.transponder, p.service));
    for (const Pending& p : radio)
        radioCodes.push_back(builder.addService(p.transponder, p.service));

    // Once across midnight, daily news, weekly radio on Mo/We/Fr, one switched
    // off, one whole day.
    builder.addTimer(tvCodes[20], 2024, 12, 31, 23, 30, 90, 1, 1, 0);
    builder.addTimer(tvCodes[0], 2025, 1, 6, 20, 0, 15, 2, 0, 0);
    // Index 6 is "Радио России". Bits 1, 3 and 5 stand for Monday, Wednesday and Friday, which
    // makes 42; the start date, 6 January 2025, is itself a Monday.
    builder.addTimer(radioCodes[6], 2025, 1, 6, 6, 0, 60, 3, 0, 2 | 8 | 32);
    builder.addTimer(tvCodes[24], 2025, 2, 14, 21, 15, 120, 0, 1, 0);
    // 24 * 60 passes 1440 minutes, so the end falls on the start time of the next day.
    builder.addTimer(tvCodes[18], 2025, 3, 1, 9, 0, 24 * 60, 1, 1, 0);
    builder.finish();
}

namespace {

// A small deterministic generator, so that the database is the same every run.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state_(seed) {}
    // A linear congruential step; unsigned arithmetic wraps modulo 2^32 by definition, so the
    // result does not depend on the platform. The low 8 bits are dropped because they repeat
    // soonest: the lowest just flips at each step. Seed 2024 gives the state 87935527 and returns
    // 343498.
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Gives 0 to n - 1; n must be above 0, since it is the divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state_;
};

// numbered("Kino", 2) gives "Kino 2". snprintf cuts a longer text to 47 bytes and still ends it
// with a zero.
std::string numbered(const char* stem, std::size_t n) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %zu", stem, n);
    return text;
}

}  // namespace

// Rows are spread over their parents by taking the index modulo the number of parents, so sizes
// need not divide evenly and a kind with no rows gets a fallback reference. Every draw moves the
// one shared sequence, so an added or removed draw changes the values drawn after it, down to the
// opaque records.
void buildGeneratedDatabase(TDM_V2x& dm, CFdu& fdu, const DemoSize& size) {
    DemoBuilder builder(dm, fdu);
    builder.addGroups(kGroupNames);
    Sequence random(2024);
    std::vector<std::int64_t> lnbs;
    for (std::size_t i = 0; i < size.lnbs; ++i) {
        DemoLnb lnb;
        lnb.diseqc10 = static_cast<int>(i % 5);
        // The pair (diseqc10, diseqc11) repeats only after 5 * 17 = 85 rows, so the default 67
        // LNBs all differ. Row 66 gets 1 and 13.
        lnb.diseqc11 = static_cast<int>(i / 5 % 17);
        lnbs.push_back(builder.addLnb(lnb));
    }
    const char* const stems[] = {"Astra", "Hot Bird", "Eutelsat", "Intelsat", "Express",
                                 "Ямал",  "Turksat",  "Thor",     "Hispasat", "Amos",
                                 "Badr",  "Nilesat",  "ABS",      "Yahsat"};
    std::vector<std::int64_t> satelliteCodes;
    for (std::size_t i = 0; i < size.satellites; ++i) {
        // Steps of 0.8 degrees from 30 west: row 0 is "Astra 30.0W", and row 249 is "Nilesat
        // 169.2E". The sign goes into the letter, so the number is printed without it.
        const double degrees = -30.0 + static_cast<double>(i) * 0.8;
        char name[48];
        std::snprintf(name, sizeof name, "%s %.1f%c", stems[i % std::size(stems)],
                      degrees < 0 ? -degrees : degrees, degrees < 0 ? 'W' : 'E');
        satelliteCodes.push_back(
            builder.addSatellite(name, degrees, lnbs.empty() ? 255 : lnbs[i % lnbs.size()]));
    }
    const char* const networks[] = {"SES",      "Eutelsat", "Триколор", "GlobeCast",
                                    "Intelsat", "RRSat",    "MTS"};
    std::vector<std::int64_t> transponderCodes;
    for (std::size_t i = 0; i < size.transponders; ++i) {
        const std::int64_t satellite =
            satelliteCodes.empty() ? 0 : satelliteCodes[i % satelliteCodes.size()];
        // Gives 10700 to 12749. This is the first draw of a transponder, and nothing before the
        // loop draws, so the first one gets 343498 % 2050 = 1148 and the frequency 11848.
        const int freq = 10700 + random.below(2050);
        const int sr = (i % 3 == 0) ? 27500 : (i % 3 == 1) ? 22000 : 30000;
        transponderCodes.push_back(builder.addTransponder(
            satellite, freq, sr, random.below(2), 1 + random.below(500),
            static_cast<int>(i % 65535) + 1, networks[i % std::size(networks)]));
    }
    const char* const tvStems[] = {"News",    "Kino",      "Sport",  "Музыка",
                                   "Детский", "Discovery", "Family", "Новости"};
    const char* const radioStems[] = {"Radio", "Радио", "FM", "Jazz"};
    // Both counters are shared by the two addServices calls below. servicesLeft therefore starts
    // with TV and radio together, so that favourites are left over for radio.
    std::size_t favouritesLeft = size.favourites;
    std::size_t servicesLeft = size.tvServices + size.radioServices;
    std::vector<std::int64_t> tvCodes;
    auto addServices = [&](std::size_t count, bool radio) {
        for (std::size_t i = 0; i < count; ++i) {
            DemoService service;
            service.name = numbered(
                radio ? radioStems[i % std::size(radioStems)] : tvStems[i % std::size(tvStems)],
                i + 1);
            service.svcId = 1 + static_cast<int>(i % 65000);
            // The three PIDs of a TV service are neighbours and so differ from one another. The
            // highest is 34 + 7999 = 8033, inside the 13-bit PID range that ends at 8191.
            service.pmtPid = 32 + static_cast<int>(i % 8000);
            service.audioPid = 33 + static_cast<int>(i % 8000);
            service.videoPid = radio ? 0 : 34 + static_cast<int>(i % 8000);
            service.pcrPid = radio ? service.audioPid : service.videoPid;
            service.radio = radio;
            static const std::uint32_t kCaSystems[] = {0x100, 0x400, 0x800, 0x10, 0x2000};
            // Every seventh service is given a CA system, and these take the five values in turn:
            // service 0 gets 0x100, service 7 gets 0x400, and service 35 is back at 0x100.
            service.caSystemId = i % 7 == 0 ? kCaSystems[i / 7 % std::size(kCaSystems)] : 0;
            service.codePage = i % 11 == 0 ? 1 : 0;
            service.logicalChNum = static_cast<int>(i) + 1;
            // Spread the favourites over the services: some in two groups.
            const std::size_t groupsHere = favouritesLeft > servicesLeft ? 2
                                           : favouritesLeft > 0          ? 1
                                                                         : 0;
            for (std::size_t g = 0; g < groupsHere; ++g)
                service.favIdx |= 1u << ((i + g * 5) % 16);
            favouritesLeft -= groupsHere;
            --servicesLeft;
            const std::int64_t transponder =
                transponderCodes.empty() ? 0 : transponderCodes[i % transponderCodes.size()];
            const std::int64_t code = builder.addService(transponder, service);
            // Timers are made for TV services alone, so radio codes are dropped.
            if (!radio)
                tvCodes.push_back(code);
        }
    };
    addServices(size.tvServices, false);
    addServices(size.radioServices, true);
    // The test for an empty tvCodes also guards the remainder below, which would divide by zero.
    // The step of 97 scatters the timers: with 12000 services the default 100 land on 100
    // different ones. Days stop at 28, so each date exists in every month.
    for (std::size_t i = 0; i < size.timers && !tvCodes.empty(); ++i)
        builder.addTimer(tvCodes[(i * 97) % tvCodes.size()], 2025,
                         1 + static_cast<unsigned>(i % 12), 1 + static_cast<unsigned>(i % 28),
                         static_cast<int>(i % 24), static_cast<int>(i * 7 % 60),
                         15 + static_cast<int>(i % 8) * 15, 1 + static_cast<int>(i % 3),
                         static_cast<int>(i % 2), i % 3 == 2 ? 0x3E : 0);
    // Written straight to fdu and not through the builder. It has to follow the builder's
    // construction, which replaces OpaqueRecords with an empty list. Each byte is the low 8 bits
    // of one draw.
    for (std::size_t i = 0; i < FduLayout::OpaqueRecordLimit; ++i) {
        for (std::size_t b = 0; b < FduLayout::OpaqueRecord; ++b)
            fdu.OpaqueRecords.records[i][b] = static_cast<std::uint8_t>(random.next());
    }
    fdu.OpaqueRecords.count = FduLayout::OpaqueRecordLimit;
    builder.finish();
}

}  // namespace mivora

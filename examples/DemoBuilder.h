#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivora {

class CFdu;
class TDM_V2x;

struct DemoLnb {
    int type = 1;  // Universal
    int freq = 0;
    int lowFreq = 9750;
    int highFreq = 10600;
    int diseqc10 = 0;
    int diseqc11 = 0;
    int positioner = 0;
    bool power = true;
    bool v12 = false;
    bool kh22 = false;
};

struct DemoService {
    std::string name;  // UTF-8
    int svcId = 0;
    int pmtPid = 0;
    int pcrPid = 0;
    int videoPid = 0;  // 0 for a radio service
    int audioPid = 0;
    bool radio = false;
    bool ac3 = false;
    std::uint32_t caSystemId = 0;
    int codePage = 0;  // DVB selector byte, 0 for none
    std::uint32_t favIdx = 0;
    int logicalChNum = 0;
};

// Fills the tables row by row through their rules, as the file readers do:
// each row gets its Code and number from the table, references name codes.
class DemoBuilder {
public:
    DemoBuilder(TDM_V2x& dm, CFdu& fdu);

    void addGroups(const std::vector<std::string>& utf8Names);
    std::int64_t addLnb(const DemoLnb& lnb);
    std::int64_t addSatellite(const std::string& utf8Name, double usals, std::int64_t lnb);
    std::int64_t addTransponder(std::int64_t satellite, int freq, int sr, int polar, int orgNetId,
                                int tsId, const std::string& utf8Network);
    // Services on transponder; favourites follow the FavIdx bits as a file gives them.
    std::int64_t addService(std::int64_t transponder, const DemoService& service);
    std::int64_t addTimer(std::int64_t service, int year, unsigned month, unsigned day, int hour,
                          int minute, int lengthMinutes, int mode, int type, int days);
    void finish();

private:
    TDM_V2x& dm_;
    CFdu& fdu_;
    std::vector<std::int32_t> favCount_;
};

}  // namespace mivora

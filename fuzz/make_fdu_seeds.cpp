// Writes the seed files of the FDU fuzzer into the folder given: databases
// saved by the writer, each also with stored (uncompressed) sections so that
// mutations reach the section readers.
#include "DemoDatabase.h"
#include "HostileFiles.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace mivora;

namespace {

// A failed open leaves the stream in a failed state, so the write then does nothing and the one
// test at the end reports either case.
bool writeSeed(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fdu_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error code is not tested: a folder that exists already is no error, and one that could
    // not be made shows up when the first seed fails to open.
    std::filesystem::create_directories(folder, ec);

    // Each builder fills a freshly created data module and file object; the one for "empty" does
    // nothing, so its seed is what an untouched database saves as.
    const std::vector<std::pair<std::string, std::function<void(TDM_V2x&, CFdu&)>>> databases = {
        {"empty",
         [](TDM_V2x&, CFdu&) {
         }},
        {"demo", buildDemoDatabase},
        {"tiny",
         [](TDM_V2x& dm, CFdu& fdu) {
             buildGeneratedDatabase(dm, fdu, {2, 2, 3, 4, 2, 5, 2});
         }},
        {"small",
         [](TDM_V2x& dm, CFdu& fdu) {
             buildGeneratedDatabase(dm, fdu, {4, 6, 40, 60, 20, 90, 12});
         }},
    };
    // The suffix goes between the database name and the extension: four databases in three
    // packings give twelve files, such as tiny.fdu, tiny-stored.fdu and tiny-checksum.fdu.
    const std::pair<const char*, FduPacking> packings[] = {
        {"", FduPacking::Compressed},
        {"-stored", FduPacking::Stored},
        {"-checksum", FduPacking::StoredWithChecksum},
    };
    for (const auto& [name, build] : databases) {
        for (const auto& [suffix, packing] : packings) {
            // Made anew for each packing too, so no seed carries rows or settings over from the
            // one before.
            TDM_V2x dm;
            dm.DataModuleCreate();
            CFdu fdu;
            build(dm, fdu);
            // Set after the builder has run, so this packing holds whatever the builder did to the
            // file object.
            fdu.packing = packing;
            std::vector<std::uint8_t> bytes;
            const FduSaveResult result = saveFduBytes(dm, fdu, bytes);
            const std::filesystem::path path = folder / (name + suffix + ".fdu");
            // A failed save ends the test before writeSeed, so no file is made from its bytes.
            if (!result.saved() || !writeSeed(path, bytes)) {
                std::cerr << "make_fdu_seeds: cannot write " << path.string() << ": "
                          << result.error << "\n";
                return 1;
            }
        }
    }
    // Small forms of the files that once made the reader slow or hungry.
    const std::pair<const char*, std::vector<std::uint8_t>> hostile[] = {
        {"hostile-directories", hostile::servicesWithManyDirectories(8, 3, 4)},
        {"hostile-network-names", hostile::networkNamesInManySections(8, 2, 4)},
        {"hostile-timers", hostile::repeatedTimerSections(3, 8)},
        {"hostile-groups", hostile::servicesInAllGroups(8)},
        {"hostile-cut-short", hostile::damagedServices(8, true)},
        {"hostile-corrupt", hostile::damagedServices(8, false)},
        {"hostile-version", hostile::fileOf(hostile::versionOfLength(40))},
    };
    // These bytes are file images already, so they skip the data module and the save and get no
    // packing variants.
    for (const auto& [name, bytes] : hostile) {
        const std::filesystem::path path = folder / (std::string(name) + ".fdu");
        if (!writeSeed(path, bytes)) {
            std::cerr << "make_fdu_seeds: cannot write " << path.string() << "\n";
            return 1;
        }
    }
    return 0;
}

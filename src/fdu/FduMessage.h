/*
 * Describes messages as data instead of finished text, so that the language is chosen only when a
 * message is shown. One macro list yields both the FduText ids and the kFduTexts table, which
 * keeps ids, keys and English templates in step. Code that has something to report calls
 * fduMessage with an id and arguments; each argument becomes a message of its own, so a message is
 * a small tree. renderMessage later turns that tree into text with the templates it is given, and
 * englishText does so in English.
 */
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mivora {

// Every message the file layer builds and every word it puts into one: its name, the key
// in the "Constants" section of the language files and the English template. Arguments
// are %1, %2 ... The window's text store takes these lines as its own.
// clang-format off
#define MIVORA_FDU_TEXTS(TEXT) \
    /* words */ \
    TEXT(SectionDirectory,      "FduSectionDirectory",      "directory") \
    TEXT(SectionVersion,        "FduSectionVersion",        "version") \
    TEXT(SectionTvServices,     "FduSectionTvServices",     "TV services") \
    TEXT(SectionRadioServices,  "FduSectionRadioServices",  "radio services") \
    TEXT(SectionSatellites,     "FduSectionSatellites",     "satellites") \
    TEXT(SectionTransponders,   "FduSectionTransponders",   "transponders") \
    TEXT(SectionLnbs,           "FduSectionLnbs",           "LNB configurations") \
    TEXT(SectionFavGroups,      "FduSectionFavGroups",      "favourite groups") \
    TEXT(SectionServiceNames,   "FduSectionServiceNames",   "service names") \
    TEXT(SectionNetworkNames,   "FduSectionNetworkNames",   "network names") \
    TEXT(SectionOpaqueBlock,    "FduSectionOpaqueBlock",    "kept data block") \
    TEXT(SectionTimers,         "FduSectionTimers",         "timers") \
    TEXT(SectionOpaqueRecords,  "FduSectionOpaqueRecords",  "kept data records") \
    TEXT(SectionUnknown,        "FduSectionUnknown",        "unknown section %1") \
    TEXT(NounServices,          "FduNounServices",          "services") \
    TEXT(NounTransponderSlots,  "FduNounTransponderSlots",  "transponder slots") \
    TEXT(NounNames,             "FduNounNames",             "names") \
    TEXT(NounRecords,           "FduNounRecords",           "records") \
    /* where a chunk was found */ \
    TEXT(TopChunk,              "FduTopChunk",              "Top chunk") \
    TEXT(DirectorySlot,         "FduDirectorySlot",         "Directory slot %1") \
    TEXT(InnerSlot,             "FduInnerSlot",             "%1, slot %2") \
    TEXT(ChunkWithSection,      "FduChunkWithSection",      "%1 (%2)") \
    TEXT(ChunkFails,            "FduChunkFails",            "%1: %2.") \
    /* why a chunk was not read */ \
    TEXT(HeaderBeyondData,      "FduHeaderBeyondData",      "its header lies beyond the end of the data") \
    TEXT(NoChunkThere,          "FduNoChunkThere",          "no chunk starts there") \
    TEXT(ChunkEmpty,            "FduChunkEmpty",            "the chunk is empty") \
    TEXT(SizePastData,          "FduSizePastData",          "its size (%1 bytes) runs past the end of the data") \
    TEXT(ChunkReadBefore,       "FduChunkReadBefore",       "an earlier slot already points at this chunk; not read again") \
    TEXT(SizeTooLarge,          "FduSizeTooLarge",          "its size (%1 bytes) is more than any FDU file holds") \
    TEXT(BudgetSpent,           "FduBudgetSpent",           "the file repeats its data beyond any real database; not read") \
    TEXT(UnknownMethod,         "FduUnknownMethod",         "unknown packing method %1") \
    TEXT(BadChecksum,           "FduBadChecksum",           "bad checksum") \
    TEXT(UnpacksTooLarge,       "FduUnpacksTooLarge",       "it would unpack to %1 bytes, more than any FDU file holds") \
    TEXT(NoMemoryToUnpack,      "FduNoMemoryToUnpack",      "not enough memory to unpack it") \
    TEXT(UnpacksShort,          "FduUnpacksShort",          "unpacks to %1 bytes, fewer than the %2 its header gives") \
    TEXT(UnpacksLong,           "FduUnpacksLong",           "%1: unpacks to more than the %2 bytes its header gives; the rest was dropped.") \
    TEXT(ZlibCorrupt,           "FduZlibCorrupt",           "the compressed data is corrupt (zlib: %1); the load stopped here") \
    TEXT(NoReader,              "FduNoReader",              "no reader for this kind of chunk; left out") \
    TEXT(NestedTooDeeply,       "FduNestedTooDeeply",       "directories nested too deeply; left out") \
    TEXT(DirectoryCount,        "FduDirectoryCount",        "%1 (directory): Count %2 read as %3.") \
    TEXT(SlotsBeyondData,       "FduSlotsBeyondData",       "%1 (directory): slots %2 to %3 lie beyond its data; not read.") \
    TEXT(OffsetBeyondData,      "FduOffsetBeyondData",      "its offset (%1) points beyond the end of the data") \
    /* why a load stopped */ \
    TEXT(LoadStopped,           "FduLoadStopped",           "The file could not be read.") \
    TEXT(FirstChunkUnread,      "FduFirstChunkUnread",      "the file's first chunk cannot be read: %1; nothing was loaded") \
    TEXT(FirstChunkUnreadIn,    "FduFirstChunkUnreadIn",    "the file's first chunk (%1) cannot be read: %2; nothing was loaded") \
    TEXT(FileCutShort,          "FduFileCutShort",          "the file is cut short: its data needs %1 bytes, the file has %2; nothing was loaded") \
    TEXT(SectionEndsEarly,      "FduSectionEndsEarly",      "the %1 section is damaged (the compressed data ends early)") \
    TEXT(SectionCorrupt,        "FduSectionCorrupt",        "the %1 section is damaged (the compressed data is corrupt)") \
    TEXT(NoneRead,              "FduNoneRead",              "%1; 0 of %2 %3 were read") \
    TEXT(FileTooLarge,          "FduFileTooLarge",          "the file is %1 bytes, far more than an FDU file holds (%2)") \
    TEXT(FileReadShort,         "FduFileReadShort",         "the file could not be read to its end (%1 of %2 bytes)") \
    TEXT(FileTooShort,          "FduFileTooShort",          "the file is too short for a channel database (%1 bytes; an FDU file has at least %2)") \
    TEXT(NotFduFile,            "FduNotFduFile",            "the file is not a channel database of the receiver (no FDU data at byte %1)") \
    TEXT(NothingLoaded,         "FduNothingLoaded",         "Nothing was loaded: the file's top chunk could not be read.") \
    TEXT(TimersLeftOut,         "FduTimersLeftOut",         "Section timers: a save writes at most %1 timers; %2 more were not read.") \
    TEXT(TimerSectionsLeftOut,  "FduTimerSectionsLeftOut",  "Section timers: the %1 timers a save writes were all read before the last %2 timer sections; those were not read.") \
    TEXT(CannotOpenFile,        "FduCannotOpenFile",        "Cannot open file %1") \
    TEXT(AndMoreOf,             "FduAndMoreOf",             "... and %1 more %2") \
    TEXT(RecordsNone,           "FduRecordsNone",           "no records") \
    TEXT(RecordOne,             "FduRecordOne",             "record %1") \
    TEXT(RecordRange,           "FduRecordRange",           "records %1 to %2") \
    TEXT(RecordSome,            "FduRecordSome",            "%1 records (%2)") \
    TEXT(VersionCut,            "FduVersionCut",            "Version: the text has %1 characters; cut to %2.") \
    TEXT(VersionLong,           "FduVersionLong",           "Version: the text \"%1\" has %2 characters; a save writes only the first %3.") \
    TEXT(SecondSection,         "FduSecondSection",         "Section %1: the file has a second one; skipped.") \
    TEXT(GroupNamesLong,        "FduGroupNamesLong",        "Section favourite groups: the name block is said to hold %1 bytes; read as %2.") \
    TEXT(GroupNamesShort,       "FduGroupNamesShort",       "Section favourite groups: the name block is cut short at %1 of %2 bytes.") \
    TEXT(NamesOutside,          "FduNamesOutside",          "Section %1: %2 of its names (the first is name %3) point outside the section; read as empty.") \
    TEXT(OpaqueShort,           "FduOpaqueShort",           "Section kept data block: holds %1 of %2 bytes; the rest is kept as zero.") \
    TEXT(DataBeyondImage,       "FduDataBeyondImage",       "The file has data after its first %1 bytes, the most an FDU file holds (from byte %2); it was not read, and a save writes zeros there.") \
    TEXT(GroupUnnamed,          "FduGroupUnnamed",          "Favourite groups: the file does not name group %1; added without a name.") \
    TEXT(GroupsUnnamed,         "FduGroupsUnnamed",         "Favourite groups: the file does not name groups %1 to %2; added without a name.") \
    TEXT(RestNoLnb,             "FduRestNoLnb",             "satellites name LNBs that are not in the file.") \
    TEXT(SatelliteNoLnb,        "FduSatelliteNoLnb",        "Satellite %1: LNB %2 is not in the file.") \
    TEXT(RestNoSatellite,       "FduRestNoSatellite",       "transponders name satellites that are not in the file.") \
    TEXT(TransponderNoSatellite, "FduTransponderNoSatellite", "Transponder %1 (%2 MHz): its satellite (position %3) is not in the file; a save writes it without a satellite.") \
    TEXT(RecordsKept,           "FduRecordsKept",           "Section %1: %2 %3; only the first %4 are kept.") \
    TEXT(RecordsMissing,        "FduRecordsMissing",        "Section %1: the header counts %2 records, the data holds %3; the rest was not read.") \
    TEXT(RecordsRepeat,         "FduRecordsRepeat",         "Section %1: %2 repeat %3 already read; skipped.") \
    TEXT(NounLnbs,              "FduNounLnbs",              "LNBs") \
    TEXT(NounSlots,             "FduNounSlots",             "slots") \
    TEXT(ServicesLeftOut,       "FduServicesLeftOut",       "Section %1: a save writes at most %2 services in all; %3 records were not read.") \
    TEXT(RestNoTransponder,     "FduRestNoTransponder",     "%1 name transponders that are not in the file.") \
    TEXT(ServiceNoTransponder,  "FduServiceNoTransponder",  "%1, record %2 (SvcId %3): transponder %4 is not in the file; the service has no satellite.") \
    TEXT(RestNoTime,            "FduRestNoTime",            "timers have no valid time of day.") \
    TEXT(RestNoService,         "FduRestNoService",         "timers name services that are not in the file.") \
    TEXT(TimerNoTime,           "FduTimerNoTime",           "Section timers, record %1: %2 to %3 is not a time of day; no timer was made.") \
    TEXT(TimerNoTvService,      "FduTimerNoTvService",      "Section timers, record %1: TV service %2 is not in the file; the timer has no channel.") \
    TEXT(TimerNoRadioService,   "FduTimerNoRadioService",   "Section timers, record %1: radio service %2 is not in the file; the timer has no channel.") \
    /* the system's reason, in its own words in English (%1) */ \
    TEXT(NoSuchFile,            "FduNoSuchFile",            "%1") \
    TEXT(AccessDenied,          "FduAccessDenied",          "%1") \
    TEXT(IsAFolder,             "FduIsAFolder",             "%1") \
    TEXT(FileReadOnly,          "FduFileReadOnly",          "%1 is read-only") \
    TEXT(NotRegularFile,        "FduNotRegularFile",        "not a regular file") \
    TEXT(DanglingLink,          "FduDanglingLink",          "Cannot write %1: it is a symbolic link to %2, which does not exist") \
    TEXT(LinkLoop,              "FduLinkLoop",              "Cannot write %1: its symbolic links go round in a loop (%2)") \
    TEXT(NoFifoReader,          "FduNoFifoReader",          "no program is reading from this FIFO") \
    TEXT(CannotWriteFile,       "FduCannotWriteFile",       "Cannot write %1: %2") \
    TEXT(OutputIsInput,         "FduOutputIsInput",         "%1 is the input file %2; choose another output file") \
    TEXT(FileLine,              "FduFileLine",              "File: %1") \
    TEXT(AndMore,               "FduAndMore",               "... and %1 more") \
    /* why a save was refused */ \
    TEXT(CannotCreateFile,      "FduCannotCreateFile",      "Cannot create file %1") \
    TEXT(NoFileName,            "FduNoFileName",            "no file name was given") \
    TEXT(TableOverLimit,        "FduTableOverLimit",        "Cannot save: %1 holds %2 %3; an FDU file holds at most %4.") \
    TEXT(ImageTooSmall,         "FduImageTooSmall",         "Cannot save: the image is too small.") \
    TEXT(NoMemoryToBuild,       "FduNoMemoryToBuild",       "Cannot save: not enough memory to build the %1 section.") \
    TEXT(NoMemoryToCompress,    "FduNoMemoryToCompress",    "Cannot save: not enough memory to compress the %1 section.") \
    TEXT(DoesNotFit,            "FduDoesNotFit",            "Cannot save: the database does not fit into an FDU file (%1 bytes); the %2 section would end at byte %3.") \
    TEXT(TooManyNames,          "FduTooManyNames",          "Cannot save: the %1 section holds at most 65,535 names; the database has %2.")
// clang-format on

enum class FduText : std::size_t {
// Takes the first of the three parts of a line and drops the key and the template. The ids
// therefore count from 0 in list order: SectionDirectory is 0, SectionVersion is 1, and
// SectionUnknown, the last of the section words, is 13.
#define MIVORA_FDU_TEXT_ID(id, key, english) id,
    // kFduTexts is expanded from the same list, so the number of an id is also the index of its
    // entry there. Plain has to stay behind the list: its number is then the count of entries, one
    // past the last index. Placed in front, it would shift every id by one against the table. A
    // line added in the middle renumbers the ids after it, so the numbers are no good for storing;
    // the keys are.
    MIVORA_FDU_TEXTS(MIVORA_FDU_TEXT_ID)
#undef MIVORA_FDU_TEXT_ID
        Plain,  // not a template: a name, a number or a system's reason, shown as it is
};

// The two views own nothing. In kFduTexts they point at string literals, which last as long as the
// program, so an entry can be copied freely. An entry built from a temporary string would be left
// with dangling views.
struct FduTextEntry {
    // The same number as the entry's index in kFduTexts.
    FduText id;
    // What ties a translation to its text: if a key is changed here, a language file that still
    // has the old one no longer matches it. Two entries must not share a key, or they could not be
    // translated apart.
    std::string_view key;
    // Being ASCII, it is valid UTF-8 as it stands and can serve beside translated templates
    // without conversion. The numbers in %1, %2 name the arguments by position, so a translation
    // may put them in another order.
    std::string_view english;  // ASCII
};

// The element type and the size are deduced from the entries, so a new line in the list needs no
// count adjusted here. The comma the expansion leaves after the last entry is allowed in a braced
// list. Plain gets no entry, so code that looks up an id has to deal with Plain before it indexes
// the table.
inline constexpr std::array kFduTexts{
#define MIVORA_FDU_TEXT_ENTRY(id, key, english) FduTextEntry{FduText::id, key, english},
    MIVORA_FDU_TEXTS(MIVORA_FDU_TEXT_ENTRY)
#undef MIVORA_FDU_TEXT_ENTRY
};

// A message as a key and its arguments, so that each reader can show it in its language.
// An argument is a message itself: a word to translate, or plain text.
struct FduMessage {
    // With this default a fresh FduMessage is a Plain one without text, which is what empty()
    // tests for.
    FduText id = FduText::Plain;
    // fduMessage leaves it empty for templated messages, whose text comes from the template and
    // args.
    std::string plain;  // the text of a Plain message
    // args[0] stands for %1, args[1] for %2 and so on. The vector holds the arguments by value, so
    // copying a message copies the whole tree beneath it and no part refers back to the caller's
    // data. plainMessage leaves it empty.
    std::vector<FduMessage> args;

    // A templated message counts as not empty even without arguments:
    // fduMessage(FduText::TopChunk) has neither plain text nor args, yet it stands for "Top
    // chunk". Testing plain alone would take it for nothing.
    bool empty() const { return id == FduText::Plain && plain.empty(); }
    // Compares id, plain text and arguments down the whole tree. No language enters into it, so
    // messages can be compared or searched for before any is rendered. The same words held once as
    // Plain text and once as a template are unequal.
    friend bool operator==(const FduMessage&, const FduMessage&) = default;
};

// For text that must appear as it is, such as a file name. A word that has a template should be
// passed as fduMessage with its id instead, since plain text carries no key to translate it by.
inline FduMessage plainMessage(std::string text) {
    return FduMessage{FduText::Plain, std::move(text), {}};
}

namespace detail {
// These overloads decide how fduMessage stores each argument. One that is already a message stays
// as it is and keeps its id, so a section word inside a sentence can still be translated. A bare
// FduText matches none of them and does not compile: the word has to be wrapped, as in
// fduMessage(FduText::NounServices).
inline FduMessage messageArgument(FduMessage message) {
    return message;
}
// Also the way in for numbers formatted beforehand, such as the result of groupedNumber. A
// std::string_view does not convert to std::string by itself, so a caller holding one has to make
// the string first.
inline FduMessage messageArgument(std::string text) {
    return plainMessage(std::move(text));
}
// The pointer must not be null, as a std::string is made from it. The characters are copied, so
// the text need not outlive the call.
inline FduMessage messageArgument(const char* text) {
    return plainMessage(text);
}
// Takes integers only; a floating-point number does not compile and has to be formatted by the
// caller. The digits come without grouping: 65535 gives "65535", and a message that should read
// "65,535" needs groupedNumber's string. bool and char count as integers too, so true gives "1"
// and 'A' its character code, "65" in ASCII.
template <typename Number>
requires std::is_integral_v<Number> FduMessage messageArgument(Number number) {
    return plainMessage(std::to_string(number));
}
}  // namespace detail

// The arguments must follow the template's %1, %2 in number and order; nothing here compares them
// with it. For example, fduMessage(FduText::ChunkWithSection, fduMessage(FduText::DirectorySlot,
// 3), fduMessage(FduText::SectionTimers)) holds two messages as arguments, the first with the
// plain text "3" as its own argument. With the English templates "%1 (%2)", "Directory slot %1"
// and "timers" this stands for "Directory slot 3 (timers)".
template <typename... Args>
FduMessage fduMessage(FduText id, Args&&... args) {
    // Each argument picks its messageArgument overload separately, so strings, numbers and
    // messages can be mixed in one call. Forwarding lets a temporary string or message be moved
    // into the call, while a named one is copied and stays usable. Without arguments the list is
    // empty and so is args.
    return FduMessage{id, {}, {detail::messageArgument(std::forward<Args>(args))...}};
}

// The template of each text in one language, UTF-8.
using FduTemplates = std::function<std::string(FduText)>;

// Returns a view where FduTemplates has to return a std::string, and the one does not turn into
// the other implicitly. To use it as FduTemplates, wrap it in a lambda that builds the string.
std::string_view englishTemplate(FduText id);
// The message is only read and holds no language, so one message can be rendered several times
// with different templates. templates must hold a function: calling an empty std::function throws
// std::bad_function_call.
std::string renderMessage(const FduMessage& message, const FduTemplates& templates);
// The system's reason for an errno value: its own words, keyed where they are common.
FduMessage systemReason(int error);
// The text mivora-fdu prints.
std::string englishText(const FduMessage& message);

}  // namespace mivora

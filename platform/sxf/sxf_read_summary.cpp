#include "platform/sxf/sxf_read_summary.h"

#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_messages.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"

namespace platform::sxf {

namespace {

void TakeMessages(SxfLibrary& library, SxfReadSummary& summary) {
    char ident[kMessageIdentSize], message[kMessageTextSize];
    int code = 0;
    while (library.PopMsg(ident, &code, message) > kNoMessage) summary.messages.push_back({code, message});
}

// Counts the features the engine hands out next, to the last one; with `passOver`, one
// that does not read is left out with its message, as no fault.
void CountFeatures(SxfEngine& engine, SxfReadSummary& summary, bool passOver = false) {
    for (int last = 0; !last;) {
        char name[kFeatureNameSize];
        void* feature = nullptr;
        const int fid = engine.SXFread_next_feature(name, &feature, &last);
        if (fid == kNoFurtherFeature) break;
        if (fid < 0) {
            if (passOver) {
                SxfReadSummary dropped;
                TakeMessages(engine, dropped);
            } else {
                ++summary.faults;
            }
            continue;
        }
        ++summary.counts[name];
        ++summary.total;
        engine.SXFdelete_feature(name, feature);
    }
}

}  // namespace

SxfReadSummary SummarizeSxfFile(const std::string& Path, bool readBeforeBreak) {
    SxfReadSummary summary;
    SxfEngine engine;
    engine.SetReadBeforeBreak(readBeforeBreak);
    char author[kTextSize], organization[kTextSize], translator[kTextSize], version[kTextSize];
    if (engine.SXFopen_part21(Path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, kModeOfHeader, author, organization,
                              translator, version) < 0) {
        TakeMessages(engine, summary);
        return summary;
    }
    summary.opened = true;
    summary.brokenOff = engine.ReadOnlyBeforeBreak();
    for (int table = kTableLayer; table <= kTableTextFont; ++table) {
        std::string entry(TableStructSize(table), '\0');
        for (int end = 0; !end;) {
            const int code = engine.SXFread_table(table, entry.data(), &end);
            if (code == kNoTableEntry - table) break;  // no (further) entry
            if (code < 0) ++summary.faults;
        }
    }
    for (int kind : {kAssemblyCurve, kAssemblySymbol, kAssemblySheet}) {
        for (int end = 0; !end;) {
            void* assembly = nullptr;
            const int id = engine.SXFread_assembly_name(kind, &assembly, &end);
            if (id == kNoFurtherAssembly) break;
            if (id < 0) {
                ++summary.faults;
                continue;
            }
            engine.SXFdelete_assembly(kind, assembly);
            CountFeatures(engine, summary);
        }
    }
    // A break leaves the features after the last assembly read with none to take them:
    // they were read all the same. A feature comment read before the break stands whole,
    // and one that does not read is a fault; an AP202 feature may refer to what the break
    // cut off, so one that does not read is passed over.
    if (summary.brokenOff && engine.ReadUnassembledFeatures()) {
        const bool passOver = engine.Mode() == kAp202ModeFile;
        if (passOver) TakeMessages(engine, summary);
        CountFeatures(engine, summary, passOver);
    }
    engine.SXFclose_part21();
    TakeMessages(engine, summary);
    return summary;
}

}  // namespace platform::sxf

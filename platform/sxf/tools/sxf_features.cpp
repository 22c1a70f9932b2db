// sxf-features FILE: reads an SXF file (SFC or P21) through the engine and prints one line
// per feature type as read, "<name> <count>", sorted by name, then "total <N>". A file
// that does not read prints the engine's messages and ends with status 1. The mode is the
// one the file's first bytes name ("AP202_mode" after "FILE_DESCRIPTION"), as the exchange
// library picks it.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_messages.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/text/text.h"

namespace {

using namespace platform::sxf;

void PrintMessages(SxfLibrary& library) {
    char ident[kMessageIdentSize], text[kMessageTextSize];
    int code = 0;
    while (library.PopMsg(ident, &code, text) > kNoMessage) {
        std::fprintf(stderr, "%s: %d: %s\n", ident, code, platform::text::ToUtf8(text).c_str());
    }
}

// AP202 mode when FILE_DESCRIPTION and then "AP202_mode" (without "feature_mode") stand in
// the file's first 510 bytes, else feature mode.
int ModeOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(510, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t description = head.find("FILE_DESCRIPTION");
    if (description == std::string::npos) return kFeatureModeFile;
    if (head.find("feature_mode", description) != std::string::npos) return kFeatureModeFile;
    return head.find("AP202_mode", description) != std::string::npos ? kAp202ModeFile : kFeatureModeFile;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sxf-features FILE\n");
        return 2;
    }
    const std::string path = platform::text::Utf8ToCp932(argv[1]);
    SxfEngine engine;
    char author[kTextSize], organization[kTextSize], translator[kTextSize], version[kTextSize];
    if (engine.SXFopen_part21(path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, ModeOf(argv[1]), author,
                              organization, translator, version) < 0) {
        PrintMessages(engine);
        return 1;
    }
    std::map<std::string, long> counts;
    long total = 0;
    bool failed = false;
    for (int kind : {kAssemblyCurve, kAssemblySymbol, kAssemblySheet}) {
        for (int end = 0; !end;) {
            void* assembly = nullptr;
            const int id = engine.SXFread_assembly_name(kind, &assembly, &end);
            if (id == kNoFurtherAssembly) break;
            if (id < 0) {
                failed = true;
                continue;
            }
            engine.SXFdelete_assembly(kind, assembly);
            for (int last = 0; !last;) {
                char name[kFeatureNameSize];
                void* feature = nullptr;
                const int fid = engine.SXFread_next_feature(name, &feature, &last);
                if (fid == kNoFurtherFeature) break;
                if (fid < 0) {
                    failed = true;
                    continue;
                }
                ++counts[name];
                ++total;
                engine.SXFdelete_feature(name, feature);
            }
        }
    }
    engine.SXFclose_part21();
    if (failed) {
        PrintMessages(engine);
        return 1;
    }
    for (const auto& [name, count] : counts) std::printf("%s %ld\n", name.c_str(), count);
    std::printf("total %ld\n", total);
    return 0;
}

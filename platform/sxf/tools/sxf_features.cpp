// sxf-features FILE: reads an SXF file (SFC or P21) through the engine and prints one line
// per feature type read, "<name> <count>", sorted by name, then "total <N>". A table entry,
// assembly or feature that does not read is named on standard error with the engine's
// message, which holds its place (instance number and line), and the rest is still read
// and counted: status 1. A file cut short or broken part way is read up to the break, what
// was read printed and the break named with its line: status 1 too. A file that does not
// open at all prints nothing but the engine's message: status 1 as well. The mode is the one the file's first bytes name ("AP202_mode" after
// "FILE_DESCRIPTION"), as the exchange library picks it.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_messages.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"
#include "platform/text/program_messages.h"
#include "platform/text/text.h"

namespace {

using namespace platform::sxf;
namespace text = platform::text;

const text::ProgramText kProgram{
    "sxf-features", "sxf-features ファイル",
    "SXF ファイル (SFC または P21) を読み、読めたフィーチャの数を種類ごとに「<種類> <数>」の行で\n"
    "種類の名前順に出力し、最後に「total <合計>」を出力します。\n"
    "読めない表・アセンブリ・フィーチャは、ファイル内の位置 (インスタンス番号と行) とともに\n"
    "標準エラー出力に書き、残りを読み続けます。\n"
    "途中で終わっているファイルや途中から壊れているファイルは、その前までを読んで出力し、\n"
    "途切れた位置 (行) を標準エラー出力に書きます。\n"
    "\n"
    "終了コード:\n"
    "  0  ファイルを最後まで読めた\n"
    "  1  読めない所があった (読めた分は出力する)、またはファイルを開けなかった\n"
    "  2  引数が正しくない"};

// The engine's queued messages, each as a fault of the file with its code. The file's
// name, which ends some of them, stands at the head of the line already.
void ReportMessages(SxfLibrary& library, const char* file, const std::string& path) {
    char ident[kMessageIdentSize], message[kMessageTextSize];
    int code = 0;
    const std::string named = ": " + path;
    while (library.PopMsg(ident, &code, message) > kNoMessage) {
        std::string what = message;
        if (what.size() > named.size() && what.compare(what.size() - named.size(), named.size(), named) == 0)
            what.resize(what.size() - named.size());
        text::ReportFault(kProgram, file, "", what + " (エラー " + std::to_string(code) + ")");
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

// Every entry of every table; false when one did not read.
bool ReadTables(SxfEngine& engine) {
    bool whole = true;
    for (int table = kTableLayer; table <= kTableTextFont; ++table) {
        std::string entry(TableStructSize(table), '\0');
        for (int end = 0; !end;) {
            const int code = engine.SXFread_table(table, entry.data(), &end);
            if (code == kNoTableEntry - table) break;  // no (further) entry
            if (code < 0) whole = false;
        }
    }
    return whole;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int exit = text::CheckArguments(kProgram, argc, argv, 1); exit >= 0) return exit;
    const char* file = argv[1];
    const std::string path = text::Utf8ToCp932(file);
    SxfEngine engine;
    engine.SetReadBeforeBreak(true);
    char author[kTextSize], organization[kTextSize], translator[kTextSize], version[kTextSize];
    if (engine.SXFopen_part21(path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, ModeOf(file), author, organization,
                              translator, version) < 0) {
        ReportMessages(engine, file, path);
        return text::kExitFaults;
    }
    bool whole = ReadTables(engine) && !engine.ReadOnlyBeforeBreak();
    std::map<std::string, long> counts;
    long total = 0;
    for (int kind : {kAssemblyCurve, kAssemblySymbol, kAssemblySheet}) {
        for (int end = 0; !end;) {
            void* assembly = nullptr;
            const int id = engine.SXFread_assembly_name(kind, &assembly, &end);
            if (id == kNoFurtherAssembly) break;
            if (id < 0) {
                whole = false;
                continue;
            }
            engine.SXFdelete_assembly(kind, assembly);
            for (int last = 0; !last;) {
                char name[kFeatureNameSize];
                void* feature = nullptr;
                const int fid = engine.SXFread_next_feature(name, &feature, &last);
                if (fid == kNoFurtherFeature) break;
                if (fid < 0) {
                    whole = false;
                    continue;
                }
                ++counts[name];
                ++total;
                engine.SXFdelete_feature(name, feature);
            }
        }
    }
    engine.SXFclose_part21();
    for (const auto& [name, count] : counts) std::printf("%s %ld\n", name.c_str(), count);
    std::printf("total %ld\n", total);
    // Messages beside a whole read (a replaced character) are named too.
    ReportMessages(engine, file, path);
    return whole ? text::kExitWhole : text::kExitFaults;
}

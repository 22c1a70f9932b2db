// sxf-features FILE: reads an SXF file (SFC or P21) through the engine and prints one line
// per feature type read, "<name> <count>", sorted by name, then "total <N>". A table entry,
// assembly or feature that does not read is named on standard error with the engine's
// message, which holds its place (instance number and line), and the rest is still read
// and counted: status 1. A file cut short or broken part way is read up to the break, what
// was read printed (the features whose assembly the file did not reach included), and
// that the file breaks off said with the line of the break: status 1 too. A file that does not
// open at all prints nothing but the engine's message, a folder only that it is one: status
// 1 as well. The file is read in the mode its header names, as every reader of SXF files is
// told it (sxf_mode.h).
#include <cstdio>
#include <string>

#include "platform/sxf/sxf_read_summary.h"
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
    "途中で終わっているファイルや途中から壊れているファイルは、その前までを読んで、読めた\n"
    "フィーチャ (属するアセンブリまで届かなかったものも含む) を出力し、ファイルが途切れている\n"
    "ことと途切れた位置 (行) を標準エラー出力に書きます。\n"
    "\n"
    "終了コード:\n"
    "  0  ファイルを最後まで読めた\n"
    "  1  読めない所があった (読めた分は出力する)、またはファイルを開けなかった\n"
    "  2  引数が正しくない"};

// The engine's messages, each as a fault of the file with its code. The file's name,
// which ends some of them, stands at the head of the line already.
void ReportMessages(const SxfReadSummary& summary, const char* file, const std::string& path) {
    const std::string named = ": " + path;
    for (const SxfReadSummary::Message& m : summary.messages) {
        std::string what = m.text;
        if (what.size() > named.size() && what.compare(what.size() - named.size(), named.size(), named) == 0)
            what.resize(what.size() - named.size());
        text::ReportFault(kProgram, file, "", what + " (エラー " + std::to_string(m.code) + ")");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const int exit = text::CheckArguments(kProgram, argc, argv, 1); exit >= 0) return exit;
    const char* file = argv[1];
    if (text::ReportIfFolder(kProgram, file)) return text::kExitFaults;
    const std::string path = text::Utf8ToCp932(file);
    const SxfReadSummary summary = SummarizeSxfFile(path, /*readBeforeBreak=*/true);
    if (summary.opened) {
        for (const auto& [name, count] : summary.counts) std::printf("%s %ld\n", name.c_str(), count);
        std::printf("total %ld\n", summary.total);
    }
    // Messages beside a whole read (a replaced character) are named too.
    ReportMessages(summary, file, path);
    if (summary.opened && summary.brokenOff)
        text::ReportFault(kProgram, file, "",
                          "ファイルが途中で途切れています。数はその前までに読めたフィーチャのものです");
    return summary.Whole() ? text::kExitWhole : text::kExitFaults;
}

// cressel-check FILE...: prints the hash check's result for each file named, as the photo
// checker gets it, with its meaning: "PATH<TAB>RESULT<TAB>MEANING". Boards (".svg") go
// through JACIC_SVG_CheckHashValue, any other file through CresselValue. A file that could
// not be checked is also named on standard error with the reason, and a folder, which has no
// result line, as a folder: status 1. Paths are taken
// as the terminal gives them (UTF-8).
#include <cstdint>
#include <cstdio>
#include <string>

#include "desktop/photoauth/cressel/cressel.h"
#include "platform/text/program_messages.h"
#include "platform/text/text.h"

namespace {

namespace text = platform::text;

struct CodeMeaning {
    int code;
    bool checked;  // the check ran: the result is a finding, not a reason it could not run
    const char* meaning;
};

const CodeMeaning kPhotoCodes[] = {
    {1, true, "改ざんなし (写真・撮影日時とも元のまま)"},
    {0, true, "改ざんあり (写真と撮影日時の両方が元と異なる)"},
    {-1, true, "改ざんあり (写真が元と異なる。撮影日時は元のまま)"},
    {-2, true, "改ざんあり (撮影日時が元と異なる。写真は元のまま)"},
    {-101, false, "ファイルが短く、セグメントの識別子を読めない"},
    {-201, false, "ファイルを開けない (ファイルがない、または読む権限がない)"},
    {-203, false, "ファイルを読めない"},
    {-204, false, "ファイルが空"},
    {-206, false, "読んだ後にファイルを閉じられない"},
    {-301, false, "JPEG の構造が壊れている"},
    {-303, false, "画像の前に改ざん検知のメタデータ (APP5) がない"},
    {-304, false, "改ざん検知のメタデータはあるが、使えるものがない"},
    {-305, false, "改ざん検知の値が二つそろっていない"},
    {-307, false, "Exif の撮影日時 (DateTimeOriginal) がない"},
    {-900, false, "検査できない (メモリ不足、ファイルの大きさを得られないなど)"},
};

// A board without a blackboard photo is answered with its original photo's codes, so the
// codes not listed here mean what they mean for a photo.
const CodeMeaning kBoardCodes[] = {
    {1, true, "改ざんなし (二枚の写真とも元のまま、ハッシュコードが一致)"},
    {0, true, "改ざんあり (ハッシュコードが一致しない、またはハッシュコードがない)"},
    {-21, false, "黒板に原本写真がない"},
    {-22, false, "原本写真の構造またはメタデータが使えない"},
    {-23, true, "改ざんあり (原本写真の画像が元と異なる)"},
    {-24, true, "改ざんあり (原本写真の撮影日時が元と異なる、または Exif の撮影日時がない)"},
    {-25, true, "改ざんあり (原本写真の画像と撮影日時の両方が元と異なる)"},
    {-42, false, "黒板写真の構造またはメタデータが使えない"},
    {-43, true, "改ざんあり (黒板写真の画像が元と異なる)"},
    {-44, true, "改ざんあり (黒板写真の撮影日時が元と異なる、または Exif の撮影日時がない)"},
    {-45, true, "改ざんあり (黒板写真の画像と撮影日時の両方が元と異なる)"},
    {-101, false, "埋め込まれた写真が短く、セグメントの識別子を読めない"},
    {-900, false,
     "検査できない (ファイルを開けない・読めない、XML として正しくない、照合用の設定 SvgGuard "
     "が空など)"},
};

template <std::size_t N>
const CodeMeaning* Find(const CodeMeaning (&table)[N], int code) {
    for (const CodeMeaning& entry : table)
        if (entry.code == code) return &entry;
    return nullptr;
}

const CodeMeaning& MeaningOf(bool board, int code) {
    static const CodeMeaning unknown{0, false, "不明な結果"};
    const CodeMeaning* found = board ? Find(kBoardCodes, code) : nullptr;
    if (found == nullptr) found = Find(kPhotoCodes, code);
    return found != nullptr ? *found : unknown;
}

template <std::size_t N>
void AppendCodes(std::string& help, const CodeMeaning (&table)[N]) {
    for (const CodeMeaning& entry : table) {
        const std::string code = std::to_string(entry.code);
        const std::size_t pad = code.size() < 4 ? 4 - code.size() : 0;
        help += "  " + std::string(pad, ' ') + code + "  " + entry.meaning + "\n";
    }
}

std::string HelpText() {
    std::string help =
        "写真 (JPEG) の改ざん検知の値と、電子小黒板の写真 (SVG) のハッシュコードを検査し、\n"
        "ファイルごとに「<ファイル><TAB><結果><TAB><意味>」の行を出力します。\n"
        "拡張子が .svg のファイルは電子小黒板の写真として、それ以外は JPEG 写真として検査します。\n"
        "検査できなかったファイルは、その理由とともに標準エラー出力にも書きます。\n"
        "フォルダは検査せず、フォルダであることを標準エラー出力に書きます。\n"
        "\n"
        "写真 (JPEG) の結果:\n";
    AppendCodes(help, kPhotoCodes);
    help += "\n電子小黒板の写真 (SVG) の結果 (黒板写真のない黒板は、原本写真の JPEG の結果):\n";
    AppendCodes(help, kBoardCodes);
    help +=
        "\n"
        "終了コード:\n"
        "  0  すべてのファイルを検査できた (改ざんありの結果を含む)\n"
        "  1  検査できなかったファイルがあった\n"
        "  2  引数が正しくない";
    return help;
}

}  // namespace

int main(int argc, char** argv) {
    static const std::string help = HelpText();
    const text::ProgramText program{"cressel-check", "cressel-check ファイル...", help.c_str()};
    if (const int exit = text::CheckArguments(program, argc, argv, 1, nullptr, true); exit >= 0)
        return exit;
    int status = text::kExitWhole;
    for (int i = 1; i < argc; ++i) {
        // A folder is not checked: it has no result line.
        if (text::ReportIfFolder(program, argv[i])) {
            status = text::kExitFaults;
            continue;
        }
        const std::string path = text::Utf8ToCp932(argv[i]);
        std::string lower = text::ToLowerAscii(path);
        const bool board = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".svg") == 0;
        const int result =
            board ? JACIC_SVG_CheckHashValue(path.c_str()) : CresselValue(path.c_str());
        const CodeMeaning& meaning = MeaningOf(board, result);
        std::printf("%s\t%d\t%s\n", argv[i], result, text::ToUtf8(meaning.meaning).c_str());
        if (!meaning.checked) {
            text::ReportFault(program, argv[i], "",
                              std::string("検査できません: ") + meaning.meaning + " (結果 " +
                                  std::to_string(result) + ")");
            status = text::kExitFaults;
        }
    }
    return status;
}

// pdf-to-sxf IN.pdf OUTFOLDER: every page of the PDF file into an SFC file in the folder,
// named after the PDF file (with the page number when it has several pages), through the
// library's exports only. Prints the files written; a conversion that fails gives the
// reason of the library's error code in words, with the library's message in Japanese
// (its code, its text and the file it names): status 1.
// What the library left out of a page is told page by page, and the written pages stay:
// status 3. The folders of OUTFOLDER that are not there are made, and removed again when
// the conversion fails; a folder or file that cannot be written is named with the cause.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/pdfimport/brennick/brennick_api.h"
#include "platform/text/program_messages.h"
#include "platform/text/text.h"

namespace {

namespace text = platform::text;

const text::ProgramText kProgram{
    "pdf-to-sxf", "pdf-to-sxf PDFファイル 出力フォルダー",
    "PDF ファイルの各ページを SXF (SFC) ファイルに変換し、出力フォルダーに書きます。ファイル名は\n"
    "PDF ファイルの名前で、複数ページのときはページ番号が付きます。書いた SFC ファイルの名前を\n"
    "1 行ずつ、そのページの画像 (JPEG) ファイルの名前を字下げして出力します。\n"
    "出力フォルダーがないときは作り、変換できなかったときは作ったフォルダーを消します。\n"
    "変換できないときは、その理由を標準エラー出力に書きます。ページの内容のうち変換できずに\n"
    "省いたもの (大きすぎる画像、適用できない演算子、使えないフォントやシェーディングなど) は、\n"
    "ページ番号とともに標準エラー出力に書きます。省いたもののあるページも書きます。\n"
    "\n"
    "終了コード:\n"
    "  0  すべてのページを変換した\n"
    "  1  変換できなかった (理由を標準エラー出力に書く)\n"
    "  2  引数が正しくない\n"
    "  3  すべてのページを書いたが、内容の一部を省いた (省いたものを標準エラー出力に書く)"};

// The pages were written, with some of their content left out.
constexpr int kExitLeftOut = 3;

// The reason of an error code of the library (its message table's rows) in words; some
// codes are told apart by the detail the library adds to its message.
std::string Reason(int code, const std::string& message) {
    auto has = [&](const char* detail) { return message.find(detail) != std::string::npos; };
    switch (code) {
        case -11: return "変換ライブラリへの引数が正しくありません";
        case -12: return "コマンドの引数が正しくありません";
        case -13: return "PDF に必要な項目がありません";
        case -20: return "ファイルを開けません";
        case -21: return "ファイルを読めないか、書式が正しくありません";
        case -22: return "ファイルを書き込めません";
        case -23: return "PDF のデータが正しくないか、扱えない形式です";
        case -24: return "実行できません";
        case -25: return "フォルダーにアクセスできません";
        case -26: return "印刷できません";
        case -27:
            if (has("Password of PDF is necessary")) return "PDF にパスワードが必要です";
            return "PDF のパスワードが正しくないか、変換が許されていません";
        case -28: return "ライブラリを読み込めないか、関数がありません";
        case -29: return "実行中の処理でエラーが起きました";
        case -30: return "設定または環境が正しくありません";
        case -31: return "システムの呼び出しに失敗しました";
        case -33: return "画像を処理できません";
        case -34: return "0 で割る計算になりました";
        case -35: return "計算できません";
        case -200: return "変換ライブラリの内部エラーです";
        case -201: return "メモリが足りません";
        case -9997: return "変換が取り消されました";
        case -9998: return "データが途中で終わっています";
        case -9999:
            if (has("[0 byte:")) return "ファイルが空です (0 バイト)";
            return "原因のわからないエラーです";
        default: return "変換できません";
    }
}

// The text of the library's message table for a code, in Japanese.
std::string CodeText(int code) {
    switch (code) {
        case -11: return "関数の引数のエラー";
        case -12: return "コマンドの引数のエラー";
        case -13: return "必須の引数がないエラー";
        case -20: return "ファイルを開くときのエラー";
        case -21: return "ファイルの読み込みのエラー";
        case -22: return "ファイルの書き込みのエラー";
        case -23: return "不正なデータ";
        case -24: return "実行のエラー";
        case -25: return "フォルダーのアクセスのエラー";
        case -26: return "印刷のエラー";
        case -27: return "パスワードのエラー";
        case -28: return "ライブラリの読み込みのエラー、または関数がない";
        case -29: return "実行中の処理のエラー";
        case -30: return "設定または環境のエラー";
        case -31: return "システムの呼び出しのエラー";
        case -33: return "画像の処理のエラー";
        case -34: return "0 で割るエラー";
        case -35: return "計算のエラー";
        case -200: return "内部エラー";
        case -201: return "メモリのエラー";
        case -9997: return "操作が取り消された";
        case -9998: return "データの終わりのエラー";
        case -9999: return "原因不明のエラー";
        default: return "エラー";
    }
}

// The library's message "[n]:text[tag:value]..." in Japanese: the code as it stands, the
// table's text for it, and of its details the file names (their tags in Japanese) and
// the library's sentences that it knows; the other details are the library's own
// English notes on where it failed, and are left out. The paths are CP932.
std::string LibraryMessage(int code, const std::string& message) {
    const std::size_t colon = message.find("]:");
    if (message.empty() || message.front() != '[' || colon == std::string::npos) return {};
    std::string out = message.substr(0, colon + 2) + CodeText(code);
    const std::size_t first = message.find('[', colon);
    if (first == std::string::npos || message.back() != ']') return out;
    // The pairs, split where one ends and the next begins.
    const std::string pairs = message.substr(first + 1, message.size() - first - 2);
    std::size_t at = 0;
    while (at <= pairs.size()) {
        std::size_t end = pairs.find("][", at);
        if (end == std::string::npos) end = pairs.size();
        const std::string pair = pairs.substr(at, end - at);
        at = end + 2;
        const std::size_t sep = pair.find(':');
        const std::string tag = sep == std::string::npos ? std::string() : pair.substr(0, sep);
        const std::string value = sep == std::string::npos ? pair : pair.substr(sep + 1);
        std::string shown;
        if (tag == "Filename" || tag == "file") shown = "ファイル名:" + value;
        else if (tag == "pdffilename") shown = "PDF ファイル名:" + value;
        else if (tag == "sxffilename") shown = "SXF ファイル名:" + value;
        else if (tag == "0 byte") shown = "0 バイト:" + value;
        else if (tag.empty() && value == "Password of PDF is necessary") shown = "PDF にパスワードが必要";
        else if (tag.empty() && value == "No security permission of PDF") shown = "PDF のセキュリティで許されていない";
        if (!shown.empty()) out += "[" + shown + "]";
    }
    return out;
}

namespace fs = std::filesystem;

// Why the system refused a write, in the user's words.
std::string Cause(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return "権限がありません";
        case EROFS: return "読み取り専用の場所です";
        case ENOSPC: return "ディスクの空きが足りません";
        case EDQUOT: return "ディスクの使用量の上限に達しています";
        case EFBIG: return "ファイルが大きすぎます";
        case ENOTDIR: return "パスの途中にフォルダーではないものがあります";
        case EISDIR: return "同じ名前のフォルダーがあります";
        case ENOENT: return "パスの途中のフォルダーがありません";
        case EEXIST: return "同じ名前のファイルがあります";
        case ENAMETOOLONG: return "名前が長すぎます";
        case ELOOP: return "シンボリックリンクが循環しています";
        case EIO: return "ディスクの読み書きでエラーが起きました";
        case EMFILE:
        case ENFILE: return "開いているファイルが多すぎます";
        case ENOMEM: return "メモリが足りません";
        default: return "システムのエラー " + std::to_string(error) + " が起きました";
    }
}

// "書き込めません" and the cause, when there is one.
std::string CannotWrite(int error) {
    return error != 0 ? "書き込めません (" + Cause(error) + ")" : "書き込めません";
}

// The folder the files go to. Its folders that are not there are made, outermost first;
// Abandon removes them again, innermost first, as far as they are still empty.
class OutputFolder {
public:
    // What stopped the folder from being there for writing: the path, and the errno value
    // or kNotAFolder.
    struct Fault {
        fs::path path;
        int error = 0;
    };
    static constexpr int kNotAFolder = -1;

    Fault Prepare(const fs::path& folder) {
        fs::path at = folder.lexically_normal();
        if (!at.has_filename()) at = at.parent_path();  // "out/" as "out"
        std::vector<fs::path> missing;
        std::error_code error;
        fs::path there = at;  // the innermost folder that is there
        for (; !there.empty(); there = there.parent_path()) {
            if (fs::symlink_status(there, error).type() != fs::file_type::not_found) break;
            missing.push_back(there);
            if (there == there.parent_path()) break;
        }
        if (!there.empty() && !fs::is_directory(there, error)) return {there, kNotAFolder};
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (fs::create_directory(*it, error))
                made_.push_back(*it);
            else if (error)
                return {*it, error.value()};
        }
        // Permission and a read-only file system are told now rather than by the library,
        // whose message would give the system's English text.
        if (!at.empty() && ::access(at.c_str(), W_OK | X_OK) != 0) return {at, errno};
        return {};
    }

    void Abandon() {
        std::error_code error;
        while (!made_.empty() && fs::remove(made_.back(), error)) made_.pop_back();
        made_.clear();
    }

private:
    std::vector<fs::path> made_;
};

// What the conversion left out, page by page, on standard error; whether there was any.
bool ReportNotices(BRENNICKHANDLE handle, const char* file) {
    const int count = brennick_getnoticecount(handle);
    for (int i = 0; i < count; ++i) {
        int page = 0;
        const char* notice = brennick_getnotice(handle, i, &page);
        if (notice == nullptr) continue;
        text::ReportFault(kProgram, file, "ページ " + std::to_string(page), notice);
    }
    return count > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int exit = text::CheckArguments(kProgram, argc, argv, 2); exit >= 0) return exit;
    // A page is millions of small blocks that live until it is written and go together
    // then, with short-lived ones in between: fast bins keep every freed block apart until
    // a large request sweeps them all up, which on a page of 100,000 placed forms took a
    // third of the time. Without them a freed block joins its free neighbours at once.
    mallopt(M_MXFAST, 0);
    // The PDF file's own faults are told before any output folder is made.
    if (text::ReportIfFolder(kProgram, argv[1])) return text::kExitFaults;
    if (std::error_code error; fs::status(argv[1], error).type() == fs::file_type::not_found) {
        text::ReportFault(kProgram, argv[1], "", "ファイルが見つかりません");
        return text::kExitFaults;
    }
    // The library takes and gives CP932 paths and texts; the terminal has UTF-8.
    using platform::text::ToUtf8;
    using platform::text::Utf8ToCp932;
    // The settings folder the build lays out beside the programs.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string etc = Utf8ToCp932((program.parent_path() / "Brennick").string() + "/");
    OutputFolder out;
    if (const OutputFolder::Fault fault = out.Prepare(argv[2]); !fault.path.empty()) {
        out.Abandon();
        text::ReportFault(kProgram, fault.path.string(), "",
                          fault.error == OutputFolder::kNotAFolder ? "書き込めません (フォルダーではありません)"
                                                                   : CannotWrite(fault.error));
        return text::kExitFaults;
    }
    const std::string sxf =
        Utf8ToCp932((std::filesystem::path(argv[2]) / std::filesystem::path(argv[1]).stem()).string() + ".sfc");
    const std::string pdf = Utf8ToCp932(argv[1]);
    BRENNICKHANDLE handle = brennick_create();
    if (handle == nullptr) {
        out.Abandon();
        text::ReportFault(kProgram, argv[1], "", "変換ライブラリを使えません (メモリが足りません)");
        return text::kExitFaults;
    }
    int result = brennick_init(handle, etc.c_str());
    if (result >= 0) result = brennick_brennick(handle, pdf.c_str(), nullptr, sxf.c_str());
    if (result < 0) {
        const char* message = brennick_geterrormsg(handle);
        const std::string detail = message != nullptr ? message : "";
        int cause = 0;
        const char* fault = brennick_getfilefault(handle, &cause);
        const std::string written = fault != nullptr ? fault : "";
        const bool unwritten = fault != nullptr;
        // The pages converted before the failure may have left things out too.
        ReportNotices(handle, argv[1]);
        brennick_release(handle);
        out.Abandon();
        const std::string library = LibraryMessage(result, detail);
        if (unwritten)
            text::ReportFault(kProgram, ToUtf8(written), "", CannotWrite(cause));
        else
            text::ReportFault(kProgram, argv[1], "", Reason(result, detail) + (library.empty() ? "" : " (" + library + ")"));
        return text::kExitFaults;
    }
    for (int i = 0; i < brennick_getoutsxffilecount(handle); ++i) {
        std::printf("%s\n", ToUtf8(brennick_getoutsxffilename(handle, i)).c_str());
        for (int j = 0; j < brennick_getoutjpegfilecount(handle, i); ++j)
            std::printf("  %s\n", ToUtf8(brennick_getoutjpegfilename(handle, i, j)).c_str());
    }
    const bool leftOut = ReportNotices(handle, argv[1]);
    brennick_release(handle);
    return leftOut ? kExitLeftOut : text::kExitWhole;
}

// jww-info FILE: prints the data version of a JWW or JWS file, one line "<class> <count>"
// for every class of object read (sorted by name) and "total <N>".
// jww-info --roundtrip FILE: reads the file into a figure, writes the figure through the
// writer into a temporary file (with the file's own head as template; a JWS file takes the
// symbol template beside the program), reads that back and prints the same lines for it.
// A file whose data breaks off or is damaged after its head prints what was read before
// and names the place on the error output; a file that does not read at all names the
// reason, and a folder is said to be one. These end with status 1.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_session.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/program_messages.h"
#include "platform/text/text.h"
#include "cad/kernel/services/kernel_start.h"

namespace {

namespace text = platform::text;

const text::ProgramText kProgram{
    "jww-info", "jww-info [--roundtrip] ファイル",
    "JWW または JWS の図面を読み、データのバージョンを「version <番号>」の行で、読めたオブジェクトの\n"
    "数をクラスごとに「<クラス> <数>」の行でクラスの名前順に出力し、最後に「total <合計>」を\n"
    "出力します。\n"
    "--roundtrip を付けると、図面を図に読み込んで JWW に書き出し、それを読み直した結果を出力します。\n"
    "データが途中で終わっているか壊れている図面は、その前までに読めた分を出力し、その位置を\n"
    "標準エラー出力に書きます。\n"
    "\n"
    "終了コード:\n"
    "  0  図面を最後まで読めた\n"
    "  1  読めない所があった (読めた分は出力する)、または図面を読めなかった\n"
    "  2  引数が正しくない"};

long Count(const CQoSyncCObList& list, std::map<std::string, long>& counts) {
    long n = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CObject* object = list.GetNext(pos);
        ++counts[object->GetRuntimeClass()->m_lpszClassName];
        ++n;
        if (object->IsKindOf(VT_RUNTIME_CLASS(CDataList)))
            n += Count(static_cast<const CDataList*>(object)->m_elements, counts);
    }
    return n;
}

// The lines of what the document holds; the number of objects.
long Print(const CJwwData& doc) {
    std::map<std::string, long> counts;
    Count(doc.m_Elements, counts);
    Count(doc.m_Blocks, counts);
    long total = 0;
    std::printf("version %u\n", doc.m_head.Version);
    for (const auto& [name, n] : counts) {
        std::printf("%s %ld\n", name.c_str(), n);
        total += n;
    }
    std::printf("total %ld\n", total);
    return total;
}

// The versions the reader takes; a file of one of them that is refused broke off or is
// damaged after its head.
bool ReadableVersion(std::uint32_t version) { return version >= 220 && version <= 700; }

// Reads the file; kExitWhole, or kExitFaults after the reason (and what was read before a
// fault in the data) is printed. `file` is the name the user gave; `copy` names the
// written copy as the place of its faults, empty for the file itself.
int Read(const char* file, const char* path, CJwwData& doc, CQoFig* fig, const std::string& copy = "") {
    auto at = [&](const std::string& place) { return copy.empty() || place.empty() ? copy + place : copy + ": " + place; };
    CString message;
    int result = 0;
    try {
        result = JwwLoadFile(path, doc, fig, JwwLoadOptions{}, &message);
    } catch (const CException& e) {
        text::ReportFault(kProgram, file, at(""), e.what());
        return text::kExitFaults;
    }
    if (result == 0) return text::kExitWhole;
    std::string reason = "図面を読み込めません";
    if (result == -1) {
        reason = "ファイルを開けません";
    } else if (platform::files::GetFileSize(path) == std::optional<std::uint64_t>(0)) {
        reason = "ファイルが空です";
    } else if (result == kJwwNoElements) {
        reason = "JWS の図面に図形がありません";
    } else if (result == kJwwReadFailed) {
        // The reader's message names the element or definition where the data broke off;
        // what came before it is printed unless the break lies in the head.
        if (doc.m_head.Version != 0) Print(doc);
        reason = static_cast<const char*>(message);
    } else if (result == kJwwBadVersion) {
        if (doc.m_head.Version == 0) {
            reason = "JWW・JWS の図面ではないか、図面の先頭が途中で終わっています";
        } else if (ReadableVersion(doc.m_head.Version)) {
            const long read = Print(doc);
            text::ReportFault(kProgram, file, at("オブジェクト " + std::to_string(read) + " 個の後"),
                              "図面のデータが途中で終わっているか、正しくありません");
            return text::kExitFaults;
        } else {
            // The reader's message is two lines: the version, then that it does not read.
            reason = static_cast<const char*>(message);
            for (std::size_t at = reason.find('\n'); at != std::string::npos; at = reason.find('\n'))
                reason.replace(at, 1, "。");
        }
    }
    text::ReportFault(kProgram, file, at(""), reason);
    return text::kExitFaults;
}

std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    std::string path(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    qoStartKernel();
    if (const int exit = text::CheckArguments(kProgram, argc, argv, 1, "--roundtrip"); exit >= 0) return exit;
    bool roundtrip = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--roundtrip") == 0)
            roundtrip = true;
        else
            file = argv[i];
    }
    if (text::ReportIfFolder(kProgram, file)) return text::kExitFaults;
    const std::string path = text::Utf8ToCp932(file);
    CQoFig fig{-1, DefaultFigServices()};
    CJwwData doc;
    if (const int status = Read(file, path.c_str(), doc, roundtrip ? &fig : nullptr); status != 0) return status;
    if (!roundtrip) {
        Print(doc);
        return text::kExitWhole;
    }
    const std::string copy = std::string(qoGetTempPath().GetString()) + "jww-info-" + std::to_string(::getpid()) + ".jww";
    const std::string templatePath = doc.IsJws() != 0 ? ProgramFolder() + "Jws30Write.jww" : path;
    int written = 0;
    try {
        written = JwwSaveFile(copy.c_str(), &fig, templatePath.c_str(), JwwSaveOptions{});
    } catch (const CException& e) {
        text::ReportFault(kProgram, file, "", e.what());
        return text::kExitFaults;
    }
    if (written != 1) {
        text::ReportFault(kProgram, file, "", "図面を書き出せません");
        return text::kExitFaults;
    }
    CJwwData back;
    const int status = Read(file, copy.c_str(), back, nullptr, "書き出した写し");
    platform::files::DeleteFile(copy);
    if (status != 0) return status;
    Print(back);
    return text::kExitWhole;
}

// jww-info FILE: prints the data version of a JWW or JWS file, one line "<class> <count>"
// for every class of object read (sorted by name) and "total <N>".
// jww-info --roundtrip FILE: reads the file into a figure, writes the figure through the
// writer into a temporary file (with the file's own head as template; a JWS file takes the
// symbol template beside the program), reads that back and prints the same lines for it.
// A file that does not read gives the reader's message on the error output and status 1.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_session.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"

namespace {

void Count(const CQoSyncCObList& list, std::map<std::string, long>& counts) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CObject* object = list.GetNext(pos);
        ++counts[object->GetRuntimeClass()->m_lpszClassName];
        if (object->IsKindOf(VT_RUNTIME_CLASS(CDataList))) Count(static_cast<const CDataList*>(object)->m_elements, counts);
    }
}

void Print(const CJwwData& doc) {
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
}

int Fail(const char* text) {
    std::fprintf(stderr, "%s\n", platform::text::ToUtf8(text).c_str());
    return 1;
}

// Reads the file; 0, or the status after the reader's message.
int Read(const char* path, CJwwData& doc, CQoFig* fig) {
    CString message;
    int result = 0;
    try {
        result = JwwLoadFile(path, doc, fig, JwwLoadOptions{}, &message);
    } catch (const CException& e) {
        return Fail(e.what());
    }
    if (result == kJwwBadVersion || result == kJwwReadFailed) return Fail(message);
    if (result == -1) {
        CString text;
        text.Format("ファイル [%s] を読み込めません", path);
        return Fail(text);
    }
    return result == 0 ? 0 : Fail("図面を読み込めません");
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
    const bool roundtrip = argc == 3 && std::strcmp(argv[1], "--roundtrip") == 0;
    if (!(argc == 2 || roundtrip)) {
        std::fprintf(stderr, "usage: jww-info [--roundtrip] FILE\n");
        return 2;
    }
    const std::string path = platform::text::Utf8ToCp932(argv[argc - 1]);
    // A figure as the kernel's hosts give one, with the system line styles.
    CQoFig fig;
    fig.GetLineStyleCtrl()->SetDefault();
    CJwwData doc;
    if (const int status = Read(path.c_str(), doc, roundtrip ? &fig : nullptr); status != 0) return status;
    if (!roundtrip) {
        Print(doc);
        return 0;
    }
    const std::string copy = std::string(qoGetTempPath().GetString()) + "jww-info-" + std::to_string(::getpid()) + ".jww";
    const std::string templatePath = doc.IsJws() != 0 ? ProgramFolder() + "Jws30Write.jww" : path;
    int written = 0;
    try {
        written = JwwSaveFile(copy.c_str(), &fig, templatePath.c_str(), JwwSaveOptions{});
    } catch (const CException& e) {
        return Fail(e.what());
    }
    if (written != 1) return Fail("図面を書き出せません");
    CJwwData back;
    const int status = Read(copy.c_str(), back, nullptr);
    platform::files::DeleteFile(copy);
    if (status != 0) return status;
    Print(back);
    return 0;
}

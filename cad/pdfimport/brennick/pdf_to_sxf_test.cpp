// The pdf-to-sxf program: its exit code and messages for each kind of input, the reason of
// each error of the library in words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/text/program_messages_testing.h"

namespace {

const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The arguments, the exit code, a piece of standard output and one of standard error.
TEST(PdfToSxfProgram, ExitCodesAndMessagesForEachInput) {
    platform::files::TestFolder folder("pdf-to-sxf-inputs");
    const std::string dir = folder.path() + "/", out = dir + "out";
    std::set<std::string> made;
    if (FILE* list = popen(("python3 '" VT_TESTDATA_DIR "/make_pdfs.py' '" + dir + "'").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, list) != nullptr) made.insert(std::string(line, std::strcspn(line, "\n")));
        pclose(list);
    }
    if (made.count("drawing-cairo.pdf") == 0 || made.count("enc-user.pdf") == 0)
        GTEST_SKIP() << "the PDF generator needs cairo and qpdf";
    std::ifstream in(dir + "drawing-cairo.pdf", std::ios::binary);
    const std::string whole(std::istreambuf_iterator<char>(in), {});
    std::ofstream(dir + "cut.pdf", std::ios::binary) << whole.substr(0, whole.size() / 2);
    std::ofstream(dir + "empty.pdf", std::ios::binary);
    platform::text::testing::ExpectRuns(VT_PDF_TO_SXF, {
        {"--help", 0, U8(u8"使い方: pdf-to-sxf PDFファイル 出力フォルダー\n"), ""},
        {"", 2, "", U8(u8"使い方: pdf-to-sxf PDFファイル 出力フォルダー\n詳しくは pdf-to-sxf --help を見てください")},
        {"'" + dir + "drawing-cairo.pdf'", 2, "", U8(u8"使い方: pdf-to-sxf")},
        {"-x '" + dir + "drawing-cairo.pdf' '" + out + "'", 2, "", U8(u8"pdf-to-sxf: オプション -x はありません")},
        // A missing file and a folder are said as such, before any output folder is made.
        {"'" + dir + "none.pdf' '" + out + "'", 1, "", "none.pdf: " + std::string(U8(u8"ファイルが見つかりません\n"))},
        {"'" + dir + "' '" + out + "'", 1, "", dir + U8(u8": ファイルではなくフォルダです\n")},
        {"'" + dir + "empty.pdf' '" + out + "'", 1, "",
         "empty.pdf: " + std::string(U8(u8"ファイルが空です (0 バイト) ([9999]:原因不明のエラー[0 バイト:"))},
        {"'" + dir + "cut.pdf' '" + out + "'", 1, "",
         "cut.pdf: " + std::string(U8(u8"PDF のデータが正しくないか、扱えない形式です ([23]:不正なデータ"))},
        {"'" + dir + "enc-user.pdf' '" + out + "'", 1, "",
         "enc-user.pdf: " +
             std::string(U8(u8"PDF にパスワードが必要です ([27]:パスワードのエラー[PDF にパスワードが必要]"))},
        {"'" + dir + "drawing-cairo.pdf' '" + out + "'", 0, out + "/drawing-cairo.sfc\n", ""},
    });
}

}  // namespace

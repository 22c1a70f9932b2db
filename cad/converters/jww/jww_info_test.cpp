// The jww-info program: its exit code and messages for each kind of input.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "cad/converters/jww/jww_testing.h"
#include "platform/files/test_folder.h"
#include "platform/text/program_messages_testing.h"

namespace {

using jww::testing::Fixture;

const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The arguments, the exit code, a piece of standard output and one of standard error.
TEST(JwwInfo, ExitCodesAndMessagesForEachInput) {
    platform::files::TestFolder folder("jww-info-inputs");
    const std::string dir = folder.path() + "/";
    std::ifstream in(Fixture("v420.jww"), std::ios::binary);
    const std::string whole(std::istreambuf_iterator<char>(in), {});
    // The last bytes of the block list missing: the elements before it are read.
    std::ofstream(dir + "cut.jww", std::ios::binary) << whole.substr(0, whole.size() - 5);
    std::ofstream(dir + "empty.jww", std::ios::binary);
    std::ofstream(dir + "text.jww", std::ios::binary) << "not a drawing\n";
    platform::text::testing::ExpectRuns(VT_JWW_INFO, {
        {"--help", 0, U8(u8"  2  引数が正しくない\n"), ""},
        {"", 2, "", U8(u8"使い方: jww-info [--roundtrip] ファイル\n詳しくは jww-info --help を見てください")},
        {"--x '" + Fixture("v420.jww") + "'", 2, "", U8(u8"jww-info: オプション --x はありません")},
        {"'" + dir + "none.jww'", 1, "", U8(u8"none.jww: ファイルを開けません\n")},
        {"'" + dir + "'", 1, "", "jww-info: " + dir + U8(u8": ファイルではなくフォルダです\n")},
        {"'" + dir + "empty.jww'", 1, "", U8(u8"empty.jww: ファイルが空です\n")},
        {"'" + dir + "text.jww'", 1, "", U8(u8"text.jww: JWW・JWS の図面ではないか、図面の先頭が途中で終わっています\n")},
        {"'" + dir + "cut.jww'", 1, "CDataTen 2\ntotal 12\n",
         U8(u8"cut.jww: ブロック定義 2 の要素 1 の読み込みに失敗しました（ファイルが途中で終わっています）\n")},
        {"'" + Fixture("v701.jww") + "'", 1, "", U8(u8"v701.jww: バージョン 7.01 の図面です。読み込めません\n")},
        {"'" + Fixture("v420.jww") + "'", 0, "CDataTen 2\ntotal 14\n", ""},
        // Real drawings changed by make_fault_fixtures.py: a block member that names the
        // definition still being read is refused, and a text width of -23,274,275 reads.
        {"'" + Fixture("fault_block_member_names_its_definition.jww") + "'", 1,
         "version 351\nCDataBlock 1\nCDataSen 4\ntotal 5\n",
         U8(u8"fault_block_member_names_its_definition.jww: ブロック定義 1 の要素 2 の読み込みに失敗しました（データの参照が壊れています）\n")},
        {"'" + Fixture("fault_text_width_huge_negative.jww") + "'", 0,
         "version 600\nCDataEnko 4\nCDataMoji 23\nCDataSen 38\nCDataTen 6\ntotal 71\n", ""},
    });
}

}  // namespace

// The AP202 writer's externally defined items in the form the output library writes them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_testing.h"

namespace platform::sxf {
namespace {

// The sample drawing in AP202 mode, with a text in a font that no table entry declares.
std::string WrittenSample(const std::string& path) {
    SxfEngine engine;
    char author[kTextSize] = "a", organization[kTextSize] = "o", translator[kTextSize] = "t";
    EXPECT_EQ(engine.SXFopen_part21(path.c_str(), kAccessWrite, 0.00001, 1e-11, 0.0001, 2, kAp202ModeFile, author,
                                    organization, translator, nullptr),
              0);
    testing::WriteSampleDrawing(engine);
    TextStruct text{1, 1, 40, {}, 1.0, 2.0, 3.5, 7.0, 0.0, 0.0, 0.0, 1, 1};
    std::strcpy(text.str, "t");
    EXPECT_GT(engine.WriteNextFeature("TEXT", &text), 0);
    EXPECT_EQ(engine.Close(), 0);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An externally defined item's id is a select of identifier and message, written typed:
// every text font (also one of a code without a table entry), symbol and hatch style is
// named by IDENTIFIER('…'), the hatch style as measured on the library's files.
TEST(Ap202Writer, ExternallyDefinedItemsAreNamedByIdentifiers) {
    files::TestFolder folder("ap202-writer-external");
    const std::string bytes = WrittenSample(folder.path() + "/EXTERNAL.P21");
    const std::regex item("=EXTERNALLY_DEFINED_(\\w+)\\(([^,]*),");
    std::set<std::string> kinds;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), item); it != std::sregex_iterator(); ++it) {
        kinds.insert((*it)[1]);
        EXPECT_EQ((*it)[2].str().rfind("IDENTIFIER('", 0), 0u) << it->str();
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"HATCH_STYLE", "SYMBOL", "TEXT_FONT"}));
    EXPECT_NE(bytes.find("=EXTERNALLY_DEFINED_TEXT_FONT(IDENTIFIER('$$SXF_code_40'),#"), std::string::npos);
    EXPECT_TRUE(std::regex_search(bytes, std::regex("=EXTERNALLY_DEFINED_HATCH_STYLE\\(IDENTIFIER\\('Area_control'\\),"
                                                    "#\\d+,' '\\);\\r\\n")));
}

}  // namespace
}  // namespace platform::sxf

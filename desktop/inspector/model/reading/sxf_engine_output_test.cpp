// The drawing scanners read what the SXF engine writes: the attribute file and the raster
// names of the attribute groups in SFC and P21 files written through the engine.
#include <gtest/gtest.h>

#include <string>

#include "desktop/inspector/model/reading/sxf_parser.h"
#include "platform/files/test_folder.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_testing.h"

namespace {

std::string WriteSample(const std::string& path, int mode) {
    platform::sxf::SxfEngine engine;
    char author[257] = "", organization[257] = "", translator[257] = "";
    if (engine.SXFopen_part21(path.c_str(), platform::sxf::kAccessWrite, 1e-5, 1e-11, 1e-4, 2, mode,
                              author, organization, translator, nullptr) != 0)
        return "not opened";
    platform::sxf::testing::WriteSampleDrawing(engine);
    return engine.Close() == 0 ? path : "not closed";
}

TEST(SxfEngineOutput, ScannersFindAttributeFileAndRasterNames) {
    platform::files::TestFolder folder("sxf_engine_output");
    const std::pair<std::string, int> forms[] = {{"/D0PL001Z.SFC", platform::sxf::kFeatureModeFile},
                                                 {"/D0PL001Z.P21", platform::sxf::kAp202ModeFile}};
    for (const auto& [name, mode] : forms) {
        const std::string drawing = WriteSample(folder.path() + name, mode);
        const std::unique_ptr<TCustomSXFParser> parser = CreateSxfParser(drawing);
        ASSERT_NE(parser, nullptr) << drawing;
        EXPECT_EQ(parser->GetAttributeStyle(drawing), 2) << name;
        EXPECT_EQ(parser->GetAttributeFile(drawing), folder.path() + "/D0PL001Z.SAF") << name;
        // The attribute file is not there: the raster names come from the drawing's lines.
        EXPECT_EQ(parser->GetRasterFiles(drawing), folder.path() + "/RASTER01.TIF") << name;
    }
}

}  // namespace

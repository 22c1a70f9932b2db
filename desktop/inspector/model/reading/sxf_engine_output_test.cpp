// The drawing scanners read what the SXF engine writes: the attribute file and the raster
// names of the attribute groups in an SFC file written through the engine.
#include <gtest/gtest.h>

#include <string>

#include "desktop/inspector/model/reading/sxf_parser.h"
#include "platform/files/test_folder.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_testing.h"

namespace {

TEST(SxfEngineOutput, SfcScannerFindsAttributeFileAndRasterNames) {
    platform::files::TestFolder folder("sxf_engine_output");
    const std::string drawing = folder.path() + "/D0PL001Z.SFC";
    platform::sxf::SxfEngine engine;
    char author[257] = "", organization[257] = "", translator[257] = "";
    ASSERT_EQ(engine.SXFopen_part21(drawing.c_str(), platform::sxf::kAccessWrite, 1e-5, 1e-11,
                                    1e-4, 2, platform::sxf::kFeatureModeFile, author,
                                    organization, translator, nullptr),
              0);
    platform::sxf::testing::WriteSampleDrawing(engine);
    ASSERT_EQ(engine.Close(), 0);

    TSFCParser parser;
    EXPECT_EQ(parser.GetAttributeStyle(drawing), 2);
    EXPECT_EQ(parser.GetAttributeFile(drawing), folder.path() + "/D0PL001Z.SAF");
    // The attribute file is not there: the raster names come from the drawing's lines.
    EXPECT_EQ(parser.GetRasterFiles(drawing), folder.path() + "/RASTER01.TIF");
}

}  // namespace

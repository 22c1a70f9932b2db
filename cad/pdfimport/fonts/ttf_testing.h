// Test helpers of the TrueType reader: a reader whose rebuild steps are not looked at,
// and the folder of the fonts testdata/make_ttf_fonts.py writes (made once a process).
#pragma once

#include <cstdlib>
#include <string>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/fonts/ttfparam.h"

using TestTrueTypeReader = Cwttfacereader;

inline std::string TrueTypeTestFonts() {
    static const std::string folder = [] {
        const std::string f = TestFolderPath() + "/ttf_reader_fonts";
        std::system(("mkdir -p '" + f + "' && /usr/bin/python3 '" VT_TESTDATA_DIR "/make_ttf_fonts.py' '" + f + "'").c_str());
        return f;
    }();
    return folder;
}

// Test helpers of the TrueType reader: a reader whose rebuild steps are not looked at,
// and the folder of the fonts testdata/make_ttf_fonts.py writes (made once a process).
#pragma once

#include <cstdlib>
#include <string>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/pdf/wttfont.h"

class TestTrueTypeReader : public Cwttfont {
public:
    int SetSubsetMode(int) override { return -200; }
    int SelectGlyphsByCodes(std::uint32_t, std::uint32_t) override { return -200; }
    int SelectAllGlyphs(int*) override { return -200; }
    int SelectGlyphList(const std::uint16_t*, int) override { return -200; }
    int SetSubsetName(const char*, int) override { return -200; }
    int BuildSubsetGlyphs(const int[3], int) override { return -200; }
    int WriteSubsetFont(int (*)(void*, const void*, std::size_t), void*) override { return -200; }
};

inline std::string TrueTypeTestFonts() {
    static const std::string folder = [] {
        const std::string f = TestFolderPath() + "/ttf_reader_fonts";
        std::system(("mkdir -p '" + f + "' && /usr/bin/python3 '" VT_TESTDATA_DIR "/make_ttf_fonts.py' '" + f + "'").c_str());
        return f;
    }();
    return folder;
}

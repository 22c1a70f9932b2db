/*
 * Checks which faces of a font file give a record, which error a bad file or argument gives, and
 * what the system query adds. Reads with quick set do without the system, so those fonts need not
 * be installed; two tests take their fonts from the list in face_values.txt. The last test goes
 * through the installed reader and its cache by changing a file under an unchanged path. The trace
 * test needs no font at all and calls the outline-metrics check directly with chosen sizes.
 */
#include "cad/pdfimport/fonts/ttfparam.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/fonts/ttf_testing.h"
#include "cad/pdfimport/pdf/pdfunicode.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// Charset 128 is Shift-JIS, the table that goes with the code page 932 passed throughout.
Cwunicode* Sjis() {
    int error = 0;
    return TestCodeTables()->GetTable(128, &error);
}

TEST(FaceParameters, CollectionSkipsTheDamagedFaceAndCountsEveryFace) {
    Cwttfparamtbl table(1000);
    const std::string fonts = TrueTypeTestFonts();
    // Face 3 has no OS/2 table: it gives no record, the other three do.
    ASSERT_EQ(table.ReadFontFile(Sjis(), (fonts + "/four_faces.ttc").c_str(), 932, 1000, 1), 4);
    // The records lie without gaps while faceIndex keeps the place in the file: the face at index
    // 3 is record 2.
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_STREQ(table.GetParam(0)->englishFamilyName.GetStr(), "Face1");
    EXPECT_STREQ(table.GetParam(2)->englishFamilyName.GetStr(), "Face4");
    EXPECT_EQ(table.GetParam(2)->faceIndex, 3);
    EXPECT_EQ(table.GetParam(0)->maxWidth, 500);

    // The same table is used again: a count of 2 afterwards shows that the three earlier records
    // were replaced.
    ASSERT_EQ(table.ReadFontFile(Sjis(), (fonts + "/two_faces.ttc").c_str(), 932, 1000, 1), 2);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_STREQ(table.GetParam(1)->GetFaceName(), "FaceTwo");
}

TEST(FaceParameters, FilesWithoutRecords) {
    Cwttfparamtbl table(1000);
    const std::string fonts = TrueTypeTestFonts();
    // Macintosh names only: counted, no record.
    EXPECT_EQ(table.ReadFontFile(Sjis(), (fonts + "/mac_names.ttf").c_str(), 932, 1000, 1), 1);
    // ReadFaceNames asks for platform 3 alone, so Macintosh names leave all five strings empty and
    // Read answers 0.
    EXPECT_EQ(table.GetCount(), 0);
    // Another kind of file gives 0 and an empty table.
    EXPECT_EQ(table.ReadFontFile(Sjis(), (fonts + "/kind_OTTO.ttf").c_str(), 932, 1000, 1), 0);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.ReadFontFile(Sjis(), (fonts + "/missing.ttf").c_str(), 932, 1000, 1), -20);
    EXPECT_EQ(table.ReadFontFile(nullptr, (fonts + "/short_loca.ttf").c_str(), 932, 1000, 1), -200);
    EXPECT_EQ(table.ReadFontFile(Sjis(), nullptr, 932, 1000, 1), -200);
    // A single font without hhea fails.
    EXPECT_EQ(table.ReadFontFile(Sjis(), (fonts + "/no_hhea.ttf").c_str(), 932, 1000, 1), -23);
}

TEST(FaceParameters, NotInstalledFaceIsRefusedBySystemQuery) {
    Cwttfparamtbl table(1000);
    // Quick is 0 here. The file's own tables are read without error, and QuerySystemFont then
    // finds no such face; as this is a single font, the error is returned.
    EXPECT_EQ(table.ReadFontFile(Sjis(), (TrueTypeTestFonts() + "/short_loca.ttf").c_str(), 932, 1000, 0), -31);
}

// An outline-metrics answer of another size than asked is traced with the face's name
// and refused; the size asked, or 1, is taken.
TEST(FaceParameters, AShortOutlineMetricsAnswerIsTracedAndRefused) {
    const std::string path = TestFolderPath() + "/ttfparam_trace.txt";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(std::fopen(path.c_str(), "w+"), std::fclose);
    ASSERT_NE(trace, nullptr);
    GetTraceLog()->AttachStream(trace.get(), 1);
    EXPECT_EQ(ttfparam_checkoutlinemetrics("IPAGothic", 212, 212), 0);
    EXPECT_EQ(ttfparam_checkoutlinemetrics("IPAGothic", 212, 1), 0);
    EXPECT_EQ(ttfparam_checkoutlinemetrics("IPAGothic", 212, 100), -31);
    // The trace is detached before the stream is closed at the end of the test, so the log is not
    // left with a closed file.
    GetTraceLog()->AttachStream(nullptr, 0);
    EXPECT_EQ(comerr_getno(), -31);
    Cwstring message;
    EXPECT_NE(std::string(comerr_getmessage(&message)).find("[API:GetOutlineTextMetrics]"), std::string::npos)
        << message.GetStr();
    // A stream that was written needs repositioning before it is read.
    std::rewind(trace.get());
    char text[200] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, trace.get());
    // The whole text is compared, so the two accepted calls must have written nothing.
    EXPECT_EQ(std::string(text, n), "[IPAGothic]GetOutlineTextMetrics error\n");
}

TEST(FaceParameters, InstalledFacesMatchFontTools) {
    std::ifstream values(TrueTypeTestFonts() + "/face_values.txt");
    std::string line;
    int seen = 0;
    while (std::getline(values, line)) {
        std::istringstream fields(line);
        std::string path, family, descent, pitch;
        std::getline(fields, path, '\t');
        std::getline(fields, family, '\t');
        std::getline(fields, descent, '\t');
        std::getline(fields, pitch, '\t');
        // The file's own pitch (panose) without the system's answer, then the full read.
        Cwttfparamtbl table(1000);
        ASSERT_EQ(table.ReadFontFile(Sjis(), path.c_str(), 932, 1000, 1), 1) << path;
        ASSERT_EQ(table.GetCount(), 1) << path;
        const Cwttfparam* face = table.GetParam(0);
        EXPECT_EQ(face->englishFamilyName.GetStr(), family) << path;
        EXPECT_EQ(face->descent, std::stoi(descent)) << path;
        // Compared after the quick read, because the full read replaces the pitch by the system's.
        EXPECT_EQ(face->pitchFlag, std::stoi(pitch)) << path;
        ASSERT_EQ(table.ReadFontFile(Sjis(), path.c_str(), 932, 1000, 0), 1) << path;
        ASSERT_EQ(table.GetCount(), 1) << path;
        EXPECT_EQ(table.GetParam(0)->unitsPerEmOut, 1000) << path;
        EXPECT_EQ(table.GetParam(0)->descent, std::stoi(descent)) << path;
        ++seen;
    }
    // A missing or empty list would otherwise pass without one comparison.
    EXPECT_GT(seen, 0);
}

// The installed reader keeps each file's faces for the process; a file that changes is read
// again, so a font replaced while the program runs is seen as it now is.
TEST(FaceParameters, TheInstalledReaderReadsAChangedFileAgain) {
    std::ifstream values(TrueTypeTestFonts() + "/face_values.txt");
    std::vector<std::pair<std::string, std::string>> installed;  // path, family
    for (std::string line; std::getline(values, line);) {
        std::istringstream fields(line);
        std::string path, family;
        std::getline(fields, path, '\t');
        std::getline(fields, family, '\t');
        // Neighbouring entries of one family are merged, so that the first two kept differ and the
        // exchanged file can be told by its family.
        if (installed.empty() || installed.back().second != family) installed.emplace_back(path, family);
    }
    ASSERT_GE(installed.size(), 2u);
    ttfparam_installfontreader();
    const Cpcttfreader reader = fig_getttfreader();
    ASSERT_NE(reader, nullptr);
    const std::string path = TestFolderPath() + "/installed_face_cache.ttf";
    auto copy = [&](const std::string& from) {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
    };
    auto families = [&]() {
        std::vector<Cpcttfface> faces;
        EXPECT_EQ(reader(Sjis(), path.c_str(), 932, 1000, &faces), 1);
        std::string all;
        for (const Cpcttfface& face : faces) all += face.familyEnglish + ";";
        return all;
    };
    copy(installed[0].first);
    EXPECT_EQ(families(), installed[0].second + ";");
    // The file is unchanged, so the answer kept from the first call must be the same.
    EXPECT_EQ(families(), installed[0].second + ";");
    copy(installed[1].first);
    EXPECT_EQ(families(), installed[1].second + ";");
    // Without the file no cache key can be made, so the old entry is not used and the direct read
    // fails.
    std::remove(path.c_str());
    std::vector<Cpcttfface> none;
    EXPECT_LT(reader(Sjis(), path.c_str(), 932, 1000, &none), 0);
    EXPECT_TRUE(none.empty());
}

}  // namespace

// pdf-to-sxf ended while it writes: by SIGTERM it leaves nothing of the write behind, and
// what a SIGKILL left goes with the next run into the same folder. A run that fails leaves
// none of the folders it made, and an output it cannot write is named with the cause.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cad/pdfimport/brennick/tools/pdf_to_sxf_testing.h"
#include "platform/files/test_folder.h"
#include "platform/text/program_messages_testing.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A PDF file of these objects, numbered from 1 (the first the catalog).
std::string PdfOf(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// A one-page PDF of `lines` separate strokes; a few thousand make a write that takes
// some tens of milliseconds.
std::string PdfOfLines(int lines) {
    std::string content;
    for (int i = 0; i < lines; ++i) {
        content += std::to_string((i % 400) * 2) + " " + std::to_string(i / 400) + ".5 m " +
                   std::to_string((i % 400) * 2 + 20) + " " + std::to_string(i / 400 + 7) + " l S\n";
    }
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    return PdfOf(objects);
}

std::vector<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return {names.begin(), names.end()};
}

bool IsTemporary(const std::string& name) {
    return name.rfind(".~vt", 0) == 0;
}

int Wait(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// Whether a listing of the output folder shows the program in its write: a temporary
// file is there.
bool InTheWrite(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (IsTemporary(name)) return true;
    return false;
}

// Whether it shows the program in the write of its image: besides the drawing that was
// there, two files under names of their own (the drawing's and the image's, whatever
// the image's temporary is called) and no finished one.
bool InTheImageWrite(const std::vector<std::string>& names) {
    int unfinished = 0;
    for (const std::string& name : names) {
        if (name == "kept.sfc") continue;
        const std::string::size_type dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        if (extension == ".sfc" || extension == ".jpg") return false;
        ++unfinished;
    }
    return unfinished >= 2;
}

// Starts the program and stops it while the listing shows it in the middle of a write;
// returns the stopped process, or -1 when the program ended first.
pid_t StopWhileWriting(const std::string& pdf, const std::string& out,
                       bool (*inTheWrite)(const std::vector<std::string>&)) {
    const pid_t child = StartPdfToSxf(pdf, out);
    for (;;) {
        if (inTheWrite(Listing(out))) {
            kill(child, SIGSTOP);
            int status = 0;
            waitpid(child, &status, WUNTRACED);
            // Stopped with the files still as they were: in the middle of it.
            if (WIFSTOPPED(status) && inTheWrite(Listing(out))) return child;
            kill(child, SIGKILL);
            Wait(child);
            return -1;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The run stopped in its write, a few tries for a machine so busy that the write ended
// between a look at the folder and the stop.
pid_t StoppedRun(const std::string& pdf, const std::string& out,
                 bool (*inTheWrite)(const std::vector<std::string>&) = InTheWrite) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const pid_t child = StopWhileWriting(pdf, out, inTheWrite);
        if (child > 0) return child;
        for (const std::string& name : Listing(out))
            if (name != "kept.sfc") fs::remove(out + "/" + name);
    }
    return -1;
}

class PdfToSxfEnded : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kPdfToSxf)) << kPdfToSxf;
        pdf = folder.path() + "/plan.pdf";
        std::ofstream(pdf, std::ios::binary) << PdfOfLines(6000);
        fs::create_directories(out);
        std::ofstream(out + "/kept.sfc") << "a drawing that was there before";
    }

    platform::files::TestFolder folder{"pdf-to-sxf-ended"};
    std::string pdf;
    std::string out = folder.path() + "/OUT";
};

TEST_F(PdfToSxfEnded, BySigtermLeavesNoTemporary) {
    const pid_t child = StoppedRun(pdf, out);
    ASSERT_GT(child, 0) << "the program never wrote";
    kill(child, SIGTERM);
    kill(child, SIGCONT);
    const int status = Wait(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_THAT(Listing(out), ElementsAre("kept.sfc"));
}

// Killed in the middle of writing over a drawing of the same name, the run leaves the old
// drawing whole.
TEST_F(PdfToSxfEnded, BySigkillLeavesTheDrawingItWasReplacingWhole) {
    const std::string old = out + "/plan.sfc";
    // A few tries, as StoppedRun makes, each over the old drawing again: a run that ended
    // before it was stopped put its own in place.
    pid_t child = -1;
    for (int attempt = 0; attempt < 5 && child <= 0; ++attempt) {
        std::ofstream(old) << "the plan that was there before";
        child = StopWhileWriting(pdf, out, InTheWrite);
    }
    ASSERT_GT(child, 0) << "the program never wrote";
    kill(child, SIGKILL);
    Wait(child);
    std::ifstream in(old);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the plan that was there before");
}

// A one-page PDF that draws a gray image of side x side samples over the page; the JPEG
// of a 3000-sample side takes some tenths of a second to write.
std::string PdfOfImage(int side) {
    std::string samples(static_cast<std::size_t>(side) * side, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>((i * 7 + i / side * 13) % 251);
    const std::string content = "q 800 0 0 560 20 20 cm /Im1 Do Q\n";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Resources << /XObject << /Im1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " + std::to_string(side) +
            " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " + std::to_string(samples.size()) +
            " >>\nstream\n" + samples + "\nendstream"};
    return PdfOf(objects);
}

// The drawing's images are written under temporaries too: ended in the write of one, the
// run leaves neither the image nor the drawing.
TEST_F(PdfToSxfEnded, BySigtermInItsImageLeavesNoTemporary) {
    const std::string image = folder.path() + "/photo.pdf";
    std::ofstream(image, std::ios::binary) << PdfOfImage(3000);
    const pid_t child = StoppedRun(image, out, InTheImageWrite);
    ASSERT_GT(child, 0) << "the program never wrote its image";
    kill(child, SIGTERM);
    kill(child, SIGCONT);
    const int status = Wait(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_THAT(Listing(out), ElementsAre("kept.sfc"));
}

TEST_F(PdfToSxfEnded, BySigkillLeavesATemporaryTheNextRunRemoves) {
    const pid_t child = StoppedRun(pdf, out);
    ASSERT_GT(child, 0) << "the program never wrote";
    kill(child, SIGKILL);
    Wait(child);
    std::vector<std::string> left = Listing(out);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(IsTemporary(left[0])) << left[0];

    const std::string small = folder.path() + "/small.pdf";
    std::ofstream(small, std::ios::binary) << PdfOfLines(10);
    const int status = Wait(StartPdfToSxf(small, out));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_THAT(Listing(out), ElementsAre("kept.sfc", "small.sfc"));
}

const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What a page leaves out is told on standard error with its page, the pages are written
// and the status is the one the help names. Page 1 strokes a line and then a curve with no
// current point (poppler: "No current point in curveto", the line drawn); page 2 draws a
// line and an RGB image of 19000 x 19000 samples, more than the decoding takes (its data
// is never decoded, so a few bytes stand for them).
TEST(PdfToSxf, WhatAPageLeavesOutIsToldAndThePagesAreWritten) {
    ASSERT_TRUE(fs::exists(kPdfToSxf)) << kPdfToSxf;
    platform::files::TestFolder folder("pdf-to-sxf-left-out");
    const std::string dir = folder.path() + "/";
    const std::string curve = "10 10 m 20 20 l S 30 30 40 40 50 50 c S";
    const std::string image = "10 10 m 190 10 l S q 100 0 0 100 50 50 cm /Im1 Do Q";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(curve.size()) + " >>\nstream\n" + curve + "\nendstream",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 7 0 R >> >> "
        "/Contents 6 0 R >>",
        "<< /Length " + std::to_string(image.size()) + " >>\nstream\n" + image + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width 19000 /Height 19000 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
        "/Length 3 >>\nstream\nabc\nendstream"};
    std::ofstream(dir + "plan.pdf", std::ios::binary) << PdfOf(objects);
    const auto run = platform::text::testing::RunProgram(kPdfToSxf + " '" + dir + "plan.pdf' '" + dir + "out'");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, dir + "out/plan-001.sfc\n" + dir + "out/plan-002.sfc\n");
    const std::string file = "pdf-to-sxf: " + dir + "plan.pdf: ";
    EXPECT_EQ(run.err, file + U8(u8"ページ 1: 現在点がないため、曲線 (c) を省きました\n") + file +
                           U8(u8"ページ 2: 画像 /Im1 (19000 × 19000 画素) は展開すると 1,083,000,000 バイトになり、"
                              u8"上限の 1,073,741,824 バイトを超えるため省きました\n"));
    // Each page keeps its line, from x = 10 points (3.527778 mm); the second has no picture.
    EXPECT_NE(ReadFile(dir + "out/plan-001.sfc").find("line_feature('1','1','1','4','3.527778'"), std::string::npos);
    const std::string second = ReadFile(dir + "out/plan-002.sfc");
    EXPECT_NE(second.find("line_feature('1','1','1','4','3.527778'"), std::string::npos);
    EXPECT_EQ(second.find(".jpg"), std::string::npos);
    // The help names the status.
    const auto help = platform::text::testing::RunProgram(kPdfToSxf + " --help");
    EXPECT_NE(help.out.find(U8(u8"  3  すべてのページを書いたが、内容の一部を省いた")), std::string::npos) << help.out;
}

// Each run: its exit code and messages, and the folders that are there after it. The
// folders it makes for its output go again when the conversion fails, those that were
// there stay; what stands where a folder or the drawing should be is named, not the
// library's English system text.
TEST(PdfToSxf, AFailedRunLeavesNoFolderItMadeAndNamesWhatItCannotWrite) {
    ASSERT_TRUE(fs::exists(kPdfToSxf)) << kPdfToSxf;
    platform::files::TestFolder folder("pdf-to-sxf-folders");
    const std::string dir = folder.path() + "/";
    std::ofstream(dir + "plan.pdf", std::ios::binary) << PdfOfLines(10);
    std::string noise;
    for (int i = 0; i < 1000; ++i) noise += static_cast<char>(i * 73 + i / 7);
    std::ofstream(dir + "random.bin", std::ios::binary) << noise;
    std::ofstream(dir + "a-file") << "not a folder";
    fs::create_directories(dir + "taken/plan.sfc");
    fs::create_directories(dir + "kept");
    struct Case {
        platform::text::testing::ProgramCase run;
        std::vector<std::string> there, gone;
    };
    const Case cases[] = {
        // The library's reason in Japanese, with its code and the file it names.
        {{"'" + dir + "random.bin' '" + dir + "out/x/y/z'", 1, "",
          "random.bin: " + std::string(U8(u8"PDF のデータが正しくないか、扱えない形式です ([23]:不正なデータ[ファイル名:")) +
              dir + "random.bin])\n"},
         {},
         {"out"}},
        {{"'" + dir + "random.bin' '" + dir + "kept/a/b/'", 1, "", U8(u8"PDF のデータが正しくないか")},
         {"kept"},
         {"kept/a"}},
        {{"'" + dir + "plan.pdf' '" + dir + "a-file/sub'", 1, "",
          dir + U8(u8"a-file: 書き込めません (フォルダーではありません)")},
         {},
         {"a-file/sub"}},
        {{"'" + dir + "plan.pdf' '" + dir + "taken'", 1, "",
          dir + U8(u8"taken/plan.sfc: 書き込めません (同じ名前のフォルダーがあります)")},
         {"taken/plan.sfc"},
         {}},
        {{"'" + dir + "plan.pdf' '" + dir + "made/a/b'", 0, "made/a/b/plan.sfc\n", ""}, {"made/a/b/plan.sfc"}, {}},
        // A PDF that is not there, or a folder, is said before any folder is made.
        {{"'" + dir + "none.pdf' '" + dir + "new/a'", 1, "", dir + U8(u8"none.pdf: ファイルが見つかりません\n")},
         {},
         {"new"}},
        {{"'" + dir + "kept' '" + dir + "new/a'", 1, "", dir + U8(u8"kept: ファイルではなくフォルダです\n")}, {}, {"new"}},
    };
    for (const Case& c : cases) {
        platform::text::testing::ExpectRuns(kPdfToSxf, {c.run});
        for (const std::string& path : c.there) EXPECT_TRUE(fs::exists(dir + path)) << c.run.arguments << " " << path;
        for (const std::string& path : c.gone) EXPECT_FALSE(fs::exists(dir + path)) << c.run.arguments << " " << path;
    }
}

}  // namespace

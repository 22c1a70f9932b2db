/*
 * Checks the recognition of document kinds and the document-wide values on small inputs built in
 * memory. Padded stretches a text past the 512-byte minimum, and DosEps puts a binary EPS header
 * in front of PostScript. The encryption and page-size test indexes its data before the lookups,
 * because these search indexed objects. The last test takes its input from the qpdf program, which
 * must be installed.
 */
#include <string>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"

namespace {

std::string Padded(std::string head, std::size_t size = 600) {
    // The line break ends the header line before the padding; LineFrom would otherwise take the
    // spaces as part of it.
    head += "\n";
    // The larger of the two sizes is used, so a text longer than the requested size is never cut.
    head.resize(std::max(size, head.size()), ' ');
    return head;
}

// A binary EPS header (C5 D0 D3 C6, PostScript offset and length) in front of the text.
std::string DosEps(const std::string& ps, std::size_t offset) {
    // The offset must leave room for the 12 header bytes written below; the bytes after them stay
    // zero.
    std::string out(offset, '\0');
    const unsigned char magic[] = {0xC5, 0xD0, 0xD3, 0xC6};
    std::memcpy(out.data(), magic, 4);
    // Both values are stored low byte first, so offset 30 becomes 1E 00 00 00.
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
        out[8 + i] = static_cast<char>((ps.size() >> (8 * i)) & 0xFF);
    }
    return out + ps;
}

TEST(WendleReadDoc, RecognizesDocumentKinds) {
    // Recognition as EPS needs both the "EPSF-3" in the head and one of the setup end markers.
    const std::string eps = Padded("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: pstoedit\n"
                                   "%%CreationDate: 2024-01-02\n%%EndPageSetup\n0 0 moveto");
    struct Case {
        std::string data;
        int kind;
        std::string header;
    } cases[] = {
        {Padded("%PDF-1.4"), CQoWendle::kDocPDF, "PDF-1.4"},
        {Padded("%PDF-1.4", 512), CQoWendle::kDocUnknown, ""},  // 512 bytes are too few
        {Padded("\xEF\xBB\xBF%PDF-1.7"), CQoWendle::kDocPDF, "PDF-1.7"},
        {Padded("\xEF\xBB\xBF%PDF-2.0"), CQoWendle::kDocUnknown, ""},
        {Padded("%!PS-Adobe-3.0\n%%Creator: cairo\n%%EndSetup\nnewpath"), CQoWendle::kDocPostScript,
         "!PS-Adobe-3.0"},
        {Padded("%!PS-Adobe-3.0\nno setup end"), CQoWendle::kDocUnknown, "!PS-Adobe-3.0"},
        {Padded("junk %PDFContents\n0 0 m"), CQoWendle::kDocContent, ""},
        {DosEps(eps, 30), CQoWendle::kDocEPS, "PS-Adobe-3.0 EPSF-3.0"},
        {DosEps(eps, 32), CQoWendle::kDocEPS, "PS-Adobe-3.0 EPSF-3.0"},
    };
    for (const Case& c : cases) {
        CQoWendle w;
        w.RecognizeDocument(c.data.data(), c.data.size());
        EXPECT_EQ(w.m_nDocKind, c.kind) << c.data.substr(0, 20);
        EXPECT_EQ(w.m_strHeaderLine, c.header) << c.data.substr(0, 20);
    }
    CQoWendle w;
    // Kept in a named string because m_pContentStart points into it and is read below.
    const std::string file = DosEps(eps, 30);
    w.RecognizeDocument(file.data(), file.size());
    EXPECT_EQ(w.m_strDocCreator, "pstoedit");
    EXPECT_EQ(w.m_strDocDate, "2024-01-02");
    ASSERT_NE(w.m_pContentStart, nullptr);
    EXPECT_EQ(std::string(w.m_pContentStart, 14), "%%EndPageSetup");
}

TEST(WendleReadDoc, ContentTestOfTheFirstBytes) {
    const std::string eps = DosEps("%!PS-Adobe-3.0 EPSF-3.0\n", 30);
    struct Case {
        std::string head;
        int readable;
    } cases[] = {
        {"%PDF-1.5\n", 1}, {"%PDF-2.0\n", 1}, {"%!PS-Adobe-3.0\n", 1}, {"%PDFContents", 1},
        {std::string(32, '\0') + "%!PS-Adobe-3.0", 1}, {eps, 1}, {"%!PS-Adobe-2.0\n", 0},
        {"GIF89a", 0},
    };
    for (const Case& c : cases) {
        std::string head = c.head;
        // Filled to 64 zero-padded bytes, which is longer than each case, so the size passed below
        // holds for all of them.
        head.resize(64, '\0');
        EXPECT_EQ(CQoWendle::IsReadableHeader(reinterpret_cast<const unsigned char*>(head.data()), 64),
                  c.readable)
            << c.head;
    }
}

TEST(WendleReadDoc, ProducerKinds) {
    struct Case {
        const char* producer;
        int ghostscript;
    } cases[] = {
        {"GPL Ghostscript 10.00.0", 1},
        {"Adobe PDF Library; GPL Ghostscript 9.5", 0},
        {"cairo 1.16.0", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CQoWendle::IsGhostscriptProducer(c.producer), c.ghostscript);
}

TEST(WendleReadDoc, EncryptionAndDefaultPage) {
    const std::string plain =
        "%PDF-1.4\n2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 100 50]>>\nendobj\n"
        "xref\n0 1\n0000000000 65535 f \ntrailer\n<</Size 3 /Root 1 0 R>>\nstartxref\n9\n%%EOF\n";
    CQoWendle w;
    w.IndexPDFData(plain.data(), plain.size());
    EXPECT_EQ(w.FindEncryptRef(), -1);
    ASSERT_EQ(w.ReadDefaultPageRect(), 1);
    // 100 and 50 points times 25.4 / 72 give 35.2778 and 17.6389 mm.
    EXPECT_NEAR(w.m_DefaultPageRect.Max.x, 35.2778, 1e-4);
    EXPECT_NEAR(w.m_DefaultPageRect.Max.y, 17.6389, 1e-4);
    w.ReleasePDFFile();

    std::string encrypted = plain;
    // Replacing zero characters inserts the key in front of /Root.
    encrypted.replace(encrypted.find("/Root"), 0, "/Encrypt 7 0 R ");
    w.IndexPDFData(encrypted.data(), encrypted.size());
    EXPECT_EQ(w.FindEncryptRef(), 7);
}

TEST(WendleReadDoc, QpdfEncryptedFilesNameTheirEncryption) {
    const std::string dir = ::testing::TempDir();
    const std::string out = dir + "/enc.pdf";
    wendle::testing::Shell("qpdf --empty --encrypt u o 256 -- " + out + " 2>&1");
    const std::string data = wendle::testing::ReadAll(out);
    ASSERT_FALSE(data.empty());
    CQoWendle w;
    w.IndexPDFData(data.data(), data.size());
    // The object number is qpdf's choice, so the test asks for a positive one and not for a fixed
    // value.
    EXPECT_GT(w.FindEncryptRef(), 0);
}

}  // namespace

/*
 * Tests the PDF reader from the outside, on files qpdf makes and on documents built byte by byte
 * in memory. WithXref() closes a body with a classic cross-reference table, so a test chooses the
 * objects and records their offsets. TestPdfDocument then opens the bytes, and a test either
 * resolves whole objects with ResolveObject() or goes to one with GotoObject() and calls a single
 * value reader. The value readers expect one token to be taken after GotoObject(), while the
 * stream readers are bound and read directly after it. Tests that need qpdf skip themselves
 * without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"

namespace {

// Compares the reader with a summary lying beside each fixture as "<path>.objects". A summary line
// gives object number, kind, type and stream length, so "7 dict /Page 0" asks that object 7
// resolves to a dictionary of type /Page with length 0.
TEST(PdfReader, EveryObjectOfOtherProgramsFilesResolvesAsQpdfSeesIt) {
    const std::vector<std::string> files = MakeFixtures();
    // Fewer than two fixtures is taken to mean that qpdf could not make its files, so there is
    // nothing to compare with.
    if (files.size() < 2) GTEST_SKIP() << "qpdf is not installed";
    for (const std::string& path : files) {
        TestPdfDocument doc(ReadFileBytes(path));
        ASSERT_EQ(doc.Open(), 0) << path;
        std::ifstream summary(path + ".objects");
        std::string line;
        int checked = 0;
        while (std::getline(summary, line)) {
            std::istringstream in(line);
            int number = 0;
            long length = 0;
            std::string kind, type;
            in >> number >> kind >> type >> length;
            ResolvedObject object;
            // ASSERT rather than EXPECT: the comparisons below would read an object that was not
            // filled.
            ASSERT_EQ(ResolveObject(doc, number, &object), 0) << path << " object " << number;
            if (kind == "dict") {
                EXPECT_EQ(object.kind, 2) << path << " object " << number;
                // The summary writes "-" for a dictionary without a /Type, because an empty column
                // would shift the fields that the stream extraction splits at blanks.
                EXPECT_EQ(object.type, type == "-" ? "" : type) << path << " object " << number;
                EXPECT_EQ(object.length, length) << path << " object " << number;
            } else {
                // Kind 2 is a dictionary, with or without stream data. For other values the
                // summary's kind is not compared further, just that no dictionary was found.
                EXPECT_NE(object.kind, 2) << path << " object " << number;
            }
            // A stream with data must also decode; a negative decoded size would be an error code.
            if (length > 0) {
                EXPECT_GE(object.decoded, 0) << path << " object " << number;
            }
            ++checked;
        }
        // Guards against an empty pass: a summary that cannot be opened yields no lines, and the
        // loop would then have checked nothing.
        EXPECT_GT(checked, 5) << path;
        if (path.find("/qpdf.pdf") != std::string::npos) {
            // qpdf writes the first /ID string in hexadecimal: its 16 bytes are kept.
            EXPECT_EQ(doc.GetTrailer()->m_id.size(), 16u);
            EXPECT_STREQ(doc.GetTrailer()->m_root, "1 0 R");
        }
        if (path.find("hybrid.pdf") != std::string::npos) {
            // The objects only the /XRefStm stream lists, compressed in object 4.
            ResolvedObject object;
            ASSERT_EQ(ResolveObject(doc, 5, &object), 0);
            EXPECT_EQ(object.type, "/Font");
            ASSERT_EQ(ResolveObject(doc, 6, &object), 0);
            EXPECT_EQ(object.type, "/Annot");
        }
        if (path.find("update.pdf") != std::string::npos) {
            // The newest section frees the information dictionary and replaces object 4.
            ResolvedObject object;
            // An object freed by a later section must come back as absent, although an older
            // section still lists it.
            EXPECT_EQ(ResolveObject(doc, 10, &object), Cpdfbase::kAbsent);
            ASSERT_EQ(ResolveObject(doc, 4, &object), 0);
            // The length tells which version of object 4 was read, so the newest section has to
            // win over the earlier ones.
            EXPECT_EQ(object.length, 37);
        }
    }
}

// Appends a table, trailer and startxref to a body. offsets[i] is the byte position of object i +
// 1, so the numbers must run from 1 without gaps; entry 0 is added here as the head of the free
// list. With three offsets the head reads "0 4".
std::string WithXref(std::string body, const std::vector<std::size_t>& offsets, const std::string& trailer, int entryBytes = 20) {
    // Taken before anything is appended: the old end of the body is where "xref" will stand, and
    // startxref has to name that byte.
    const std::size_t xref = body.size();
    body += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n";
    // An entry's text is 18 bytes: ten digits, a blank, five digits, a blank and the letter. A
    // line end of one, two or three bytes makes it 19, 20 or 21. Any other entryBytes gives the 20
    // of the standard.
    const std::string eol = entryBytes == 19 ? "\n" : (entryBytes == 21 ? " \r\n" : " \n");
    body += "0000000000 65535 f" + eol;
    char entry[32];
    for (std::size_t o : offsets) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n", o);
        body += entry + eol;
    }
    return body + "trailer\n" + trailer + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

// A small document: objects 1 to 3, the third a string with escapes.
std::string SmallBody(std::vector<std::size_t>* offsets) {
    std::string body = "%PDF-1.4\n";
    const char* objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 0 /Kids [] >>",
                             "(a\\101\\8\\9\\q\\(\\)\\\nb)"};
    for (int i = 0; i < 3; ++i) {
        // The offset has to be noted before the object is appended. The header line is nine bytes
        // long, so object 1 starts at byte 9.
        offsets->push_back(body.size());
        body += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    return body;
}

// Follows one object stream through its life: resolving an object inside it expands the stream
// into a file in the temporary folder, and Clear() removes that file.
TEST(PdfReader, ObjectStreamsExpandIntoPrivateTemporaryFilesRemovedOnClose) {
    const std::vector<std::string> files = MakeFixtures();
    std::string path;
    for (const std::string& f : files)
        if (f.find("objstm.pdf") != std::string::npos) path = f;
    if (path.empty()) GTEST_SKIP() << "qpdf is not installed";
    TestPdfDocument doc(ReadFileBytes(path));
    ASSERT_EQ(doc.Open(), 0);
    ResolvedObject object;
    ASSERT_EQ(ResolveObject(doc, 2, &object), 0);  // the catalog, compressed
    EXPECT_EQ(object.type, "/Catalog");
    Cobjstreamtbl& streams = doc.GetXref()->m_objstreams;
    // Open() and one resolved object have led to a single entry in the table of streams, so item 0
    // is the stream that holds the catalog.
    ASSERT_EQ(streams.GetCount(), 1);
    // Copied into a string of its own, since the path is still needed after Clear() has dropped
    // the stream.
    const std::string expanded = static_cast<Cobjstream*>(streams.ItemAt(0))->GetFileName();
    char folder[1100];
    ASSERT_GT(com_gettemppath(folder, sizeof folder), 0);
    // rfind() with position 0 matches at the start alone, so this asks that the path begins with
    // the temporary folder.
    EXPECT_EQ(expanded.rfind(std::string(folder) + "/", 0), 0u) << expanded;
    EXPECT_EQ(com_isfile(expanded.c_str(), 0), 1);
    // Every object of the stream reads back from the expanded file, which holds them in
    // the plain body form.
    const std::string body = ReadFileBytes(expanded);
    EXPECT_NE(body.find("2 0 obj <<"), std::string::npos);
    EXPECT_NE(body.find("endobj\r\n"), std::string::npos);
    doc.Clear();
    // The file must be gone as soon as the document is cleared, while the document object itself
    // still lives.
    EXPECT_EQ(com_isexist(expanded.c_str(), 0), 0);
}

TEST(PdfReader, ManyObjectStreamsReadBackWithFewOpenFiles) {
    // 1,500 leaves that the catalog reaches, packed by qpdf into fifteen object streams
    // and read jumping between them (1531 is prime, above the objects' count): every object reads right while only a few of the
    // expanded files stay open.
    std::map<int, std::string> objects;
    std::string kids;
    for (int n = 3; n < 1503; ++n) {
        // The object number doubles as /Length, which gives each leaf a distinct value from 3 to
        // 1502 to recognise it by later.
        objects[n] = "<< /Type /Leaf /Length " + std::to_string(n) + " >>";
        kids += std::to_string(n) + " 0 R ";
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /Leaves [" + kids + "] >>";
    objects[2] = "<< /Type /Pages /Count 0 /Kids [] >>";
    const std::string folder = TestFolderPath();
    {
        std::ofstream(folder + "/leaves.pdf", std::ios::binary) << BuildPdf(objects);
    }
    const std::string packed = folder + "/leaves-objstm.pdf";
    // A non-zero exit status covers both a missing qpdf and a failed run; in either case there is
    // no packed file to read.
    if (std::system(("qpdf --object-streams=generate '" + folder + "/leaves.pdf' '" + packed + "' 2>/dev/null").c_str()) !=
        0)
        GTEST_SKIP() << "qpdf is not installed";
    // Counts the descriptors of this process through /proc. The directory iterator's own
    // descriptor is counted too, but it is there in each call and cancels out when two counts are
    // subtracted.
    const auto openFiles = [] {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
        return count;
    };
    // Taken before the document exists, so that whatever the document opens counts against the
    // limit below.
    const int before = openFiles();
    TestPdfDocument doc(ReadFileBytes(packed));
    ASSERT_EQ(doc.Open(), 0);
    // qpdf numbers the objects anew: the leaves are known by their lengths.
    int most = 0;
    // The second round returns to streams that were visited before, when more of them are known
    // than may stay open.
    for (int round = 0; round < 2; ++round) {
        std::set<long> leaves;
        for (int k = 0; k < 1531; ++k) {
            // 97 and 1531 share no factor, so k from 0 to 1530 gives each number from 1 to 1531
            // once: 1, 98, 195 and so on, with k = 16 wrapping round to 22. The step is close to
            // the hundred or so objects of one stream, which makes successive reads change streams
            // often.
            const int n = 1 + (k * 97) % 1531;
            ResolvedObject object;
            // Numbers that do not resolve are passed over, because the range reaches beyond the
            // last object, and so is anything that is not a leaf.
            if (ResolveObject(doc, n, &object) == 0 && object.type == "/Leaf") leaves.insert(object.length);
            most = std::max(most, openFiles() - before);
        }
        EXPECT_EQ(leaves.size(), 1500u);
        // With 1,500 distinct lengths, a smallest of 3 and a largest of 1502 leave no room for a
        // wrong or missing one.
        EXPECT_EQ(*leaves.begin(), 3);
        EXPECT_EQ(*leaves.rbegin(), 1502);
    }
    EXPECT_GE(doc.GetXref()->m_objstreams.GetCount(), 15);  // more than may stay open
    EXPECT_LE(most, static_cast<int>(Cobjstreamtbl::kMaxIdleOpen) + 3);
    doc.Clear();
    // Clear() has to close the expanded files as well as the document's own input.
    EXPECT_LE(openFiles(), before);
}

// Lists object 3 first, then the free entry 0, then objects 1 and 2. A lookup that expects
// ascending subsections, or stops at the first start number above the one it seeks, would miss
// objects here.
TEST(PdfReader, SubsectionsOutOfOrderAreAllFound) {
    std::vector<std::size_t> offsets;
    std::string body = SmallBody(&offsets);
    const std::size_t xref = body.size();
    char line[64];
    body += "xref\n3 1\n";
    // offsets counts from 0, so offsets[2] belongs to object 3.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[2]);
    body += line;
    body += "0 1\n0000000000 65535 f \n1 2\n";
    for (int i = 0; i < 2; ++i) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[static_cast<std::size_t>(i)]);
        body += line;
    }
    body += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    TestPdfDocument doc(body);
    ASSERT_EQ(doc.Open(), 0);
    for (int n = 1; n <= 3; ++n) {
        ResolvedObject object;
        EXPECT_EQ(ResolveObject(doc, n, &object), 0) << n;
    }
    ResolvedObject object;
    // Object 0 is listed but free and object 4 is not listed; both give the same answer, absent.
    EXPECT_EQ(ResolveObject(doc, 0, &object), Cpdfbase::kAbsent);
    EXPECT_EQ(ResolveObject(doc, 4, &object), Cpdfbase::kAbsent);
}

TEST(PdfReader, TablesOfEachEntrySizeAndStrings) {
    // Twenty bytes is the standard size; 19 and 21 come from a line end of a bare LF or of blank,
    // CR, LF. A reader that multiplies by a fixed 20 would drift by a byte per entry.
    for (int bytes : {19, 20, 21}) {
        std::vector<std::size_t> offsets;
        const std::string body = SmallBody(&offsets);
        TestPdfDocument doc(WithXref(body, offsets, "<< /Size 4 /Root 1 0 R /ID [(literal) <00FF>] >>", bytes));
        ASSERT_EQ(doc.Open(), 0) << bytes;
        EXPECT_EQ(doc.GetTrailer()->m_id, "literal");  // a literal first /ID string is taken too
        for (int n = 1; n <= 3; ++n) {
            ResolvedObject object;
            EXPECT_EQ(ResolveObject(doc, n, &object), 0) << bytes << " " << n;
            // Objects 1 and 2 are dictionaries, kind 2, and object 3 is a string, kind 1.
            EXPECT_EQ(object.kind, n == 3 ? 1 : 2) << bytes << " " << n;
        }
        ASSERT_EQ(doc.GotoObject(3), 0);
        // One token is taken after GotoObject() before a value reader is called; the same step
        // comes before the other direct calls of value readers in these tests.
        doc.GetInput()->GetToken(nullptr, nullptr, 0);
        ASSERT_EQ(doc.ReadString(1), 0);
        // Octal 101 is "A"; "\8", "\9" and "\q" stand for the character; the escaped line
        // end continues the line.
        EXPECT_EQ(doc.GetStringBuffer(), "aA89q()b");
    }
}

// Covers how string bytes become text: FEFF marks big-endian and FFFE little-endian UTF-16, and a
// string without a mark keeps its bytes. In "<41 4>" the blank is ignored and the odd last digit
// is completed with 0, so the bytes are 41 and 40, "A@".
TEST(PdfReader, TextStringsInUtf16) {
    struct {
        const char* value;
        const char* text;
    } cases[] = {
        {"<FEFF00410042>", "AB"},
        {"<FEFF001B6A61001B0041>", "A"},  // a language escape is skipped
        {"<FFFE41004200>", "AB"},
        {"<FEFF65E5672C3000>", "\x93\xfa\x96\x7b\x81\x40"},  // Japanese through the code table
        {"(plain)", "plain"},
        {"<41 4>", "A@"},
    };
    for (const auto& c : cases) {
        std::string body = "%PDF-1.4\n";
        std::vector<std::size_t> offsets = {body.size()};
        body += std::string("1 0 obj\n") + c.value + "\nendobj\n";
        // The trailer has no /Root: Open() accepts that, so a single object is enough for tests
        // that do not read the pages.
        TestPdfDocument doc(WithXref(body, offsets, "<< /Size 2 >>"));
        ASSERT_EQ(doc.Open(), 0);
        ASSERT_EQ(doc.GotoObject(1), 0);
        doc.GetInput()->GetToken(nullptr, nullptr, 0);
        ASSERT_EQ(doc.ReadString(0), 0) << c.value;
        EXPECT_EQ(doc.GetStringBuffer(), c.text) << c.value;
    }
}

// Numbers may lack the digit before the point or carry a plus sign. They are read twice, once as a
// whole array and once element by element, because these are separate paths through the reader.
TEST(PdfReader, NumbersWithAPointOrASign) {
    std::string body = "%PDF-1.4\n";
    std::vector<std::size_t> offsets = {body.size()};
    body += "1 0 obj\n[.5 +5 -2.25 7]\nendobj\n";
    TestPdfDocument doc(WithXref(body, offsets, "<< /Size 2 >>"));
    ASSERT_EQ(doc.Open(), 0);
    ASSERT_EQ(doc.GotoObject(1), 0);
    doc.GetInput()->GetToken(nullptr, nullptr, 0);
    Ccomdoubletbl values;
    ASSERT_EQ(doc.ReadRealArray(&values), 0);
    ASSERT_EQ(values.GetCount(), 4);
    const double expected[] = {0.5, 5, -2.25, 7};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(values.GetValue(i, nullptr), expected[i]);
    // Each element alone is a number to the value kind.
    ASSERT_EQ(doc.GotoObject(1), 0);
    Cpdfinput* in = doc.GetInput();
    in->GetToken(nullptr, nullptr, 0);
    ASSERT_EQ(doc.GotoArray(nullptr, nullptr), 0);
    int error = 0, length = 0;
    while (in->GetArrayLevel() == 0) in->GetToken(&error, &length, 0);
    // The loop above has just taken the opening bracket. ValueKind() looks at the coming element
    // without consuming it, so ReadReal() gets the same number and then moves on to the next one.
    // Kind 0 is a number.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(doc.ValueKind(&error, nullptr, nullptr), 0) << i;
        double v = 0;
        EXPECT_EQ(doc.ReadReal(&v), 0);
        EXPECT_DOUBLE_EQ(v, expected[i]);
    }
}

// A key whose value is missing has none: the value kind does not look past the end of its
// dictionary, array or object for one.
TEST(PdfReader, AMissingValueHasNoKind) {
    // The missing value is followed by the end of a dictionary, the end of an array, and the end
    // of an object whose dictionary is never closed.
    const char* cases[] = {"<< /A >>", "[ /A ]", "<< /A"};
    for (const char* text : cases) {
        // Object 2 holds a number right behind object 1. A search that ran past the end of object
        // 1 would find a value there and report a number.
        TestPdfDocument doc(BuildPdf({{1, text}, {2, "5"}}));
        ASSERT_EQ(doc.Open(), 0) << text;
        ASSERT_EQ(doc.GotoObject(1), 0) << text;
        Cpdfinput* in = doc.GetInput();
        int error = 0, length = 0;
        // Steps up to /A itself, leaving its value as the next thing to read. The assertion ends
        // the test if the input runs out before the key is found.
        for (const char* token = in->GetToken(&error, &length, 0); token != nullptr && std::strcmp(token, "/A") != 0;
             token = in->GetToken(&error, &length, 0))
            ASSERT_NE(in->GetNextKind(), 0) << text;
        // Kind 100 with no error: a missing value is an answer, not a failure, and callers can
        // treat the key as absent.
        EXPECT_EQ(doc.ValueKind(&error, nullptr, nullptr), 100) << text;
        EXPECT_EQ(error, 0) << text;
    }
}

TEST(PdfReader, NameKeysHoldingOtherValuesReadOn) {
    // A name key whose value is no name takes its first token as the name, which matches
    // nothing; the keys after it, and not those inside it, are read on.
    struct {
        // The last two rows put the real /PageMode first and a second one inside the value of
        // /PageLayout. If the reader went into that value, /UseNone would replace /UseOutlines.
        const char* keys;
        const char* layout;
    } cases[] = {
        {"/PageLayout /OneColumn /PageMode /UseOutlines", "/OneColumn"},
        {"/PageLayout null /PageMode /UseOutlines", "null"},
        {"/PageLayout 5 /PageMode /UseOutlines", "5"},
        {"/PageLayout (SinglePage) /PageMode /UseOutlines", "("},
        {"/PageMode /UseOutlines /PageLayout << /PageMode /UseNone >>", "<<"},
        {"/PageMode /UseOutlines /PageLayout [/PageMode /UseNone]", "["},
    };
    for (const auto& c : cases) {
        TestPdfDocument doc(BuildPdf({{1, std::string("<< /Type /Catalog /Pages 2 0 R ") + c.keys + " >>"},
                                      {2, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>"},
                                      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"}}));
        // OpenAll() is needed here instead of Open(), because the catalog and the page tree must
        // have been read for the checks below.
        ASSERT_EQ(doc.OpenAll(), 0) << c.keys;
        EXPECT_EQ(doc.GetPageCount(), 1) << c.keys;
        EXPECT_STREQ(doc.GetRoot().m_pagelayout, c.layout) << c.keys;
        EXPECT_STREQ(doc.GetRoot().m_pagemode, "/UseOutlines") << c.keys;
    }
}

// Feeds the reader broken structures, each block on its own. The aim is that reading ends with a
// code or an empty result; a few of the files still open, and then the lookups are what is
// checked.
TEST(PdfReader, DamagedFilesEndWithANegativeCode) {
    std::vector<std::size_t> offsets;
    const std::string body = SmallBody(&offsets);
    // A /Prev chain back to the section itself.
    {
        // Built twice: the first version serves to find where the table starts. The body in front
        // of it is the same both times, so the offset holds for the second version, whose /Prev
        // points at its own section.
        std::string file = WithXref(body, offsets, "<< /Size 4 /Root 1 0 R /Prev 0 >>");
        const std::size_t xref = file.find("xref\n");
        file = WithXref(body, offsets, "<< /Size 4 /Root 1 0 R /Prev " + std::to_string(xref) + " >>");
        TestPdfDocument doc(file);
        // The loop is no error: the section is read and its objects remain usable, provided the
        // chain is not followed for ever.
        EXPECT_EQ(doc.Open(), 0);
        ResolvedObject object;
        EXPECT_EQ(ResolveObject(doc, 1, &object), 0);
    }
    // Subsection heads whose numbers do not fit 64 bits, or whose objects run past the
    // largest object number, are refused: a saturated count would pass any sum.
    for (const char* head : {"1 99999999999999999999", "99999999999999999999 1", "2147483647 2"}) {
        // In "2147483647 2" the second object would be number 2147483648, one more than a 32-bit
        // signed integer holds. The other two heads have a count or a start of about 10 to the
        // 20th, beyond 64 bits.
        std::string file = body;
        const std::size_t xref = file.size();
        file += std::string("xref\n") + head + "\n0000000009 00000 n \ntrailer\n<< /Size 4 /Root 1 0 R >>\n";
        file += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
        TestPdfDocument doc(file);
        EXPECT_EQ(doc.Open(), -23) << head;
    }
    // A cross-reference stream whose only compressed object lies in the stream itself.
    {
        std::string file = "%PDF-1.5\n";
        const std::size_t at = file.size();
        // The explicit lengths matter: without them the first zero byte would end each string.
        const std::string rows = std::string("\x00\x00\x00\x00", 4) + std::string("\x02\x01\x00\x00", 4) + "\x01" + std::string(1, static_cast<char>(at)) + std::string("\x00\x00", 2);
        file += "1 0 obj\n<< /Type /XRef /Size 2 /W [1 2 1] /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
                "\nendstream\nendobj\n";
        file += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
        TestPdfDocument doc(file);
        // Two outcomes are accepted: the file is refused when opened, or it opens and the object
        // cannot be resolved.
        if (doc.Open() == 0) {
            ResolvedObject object;
            EXPECT_LT(ResolveObject(doc, 1, &object), 0);
        }
    }
    // An object stream that holds itself: object 2 lies in stream 2.
    {
        std::string file = "%PDF-1.5\n";
        const std::size_t objstm = file.size();
        file += "2 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Length 9 >>\nstream\n2 0 (x)\n\nendstream\nendobj\n";
        const std::size_t xref = file.size();
        std::string rows;
        // Writes one row for /W [1 2 1]: a type byte, a two-byte field with the high byte first,
        // and a last byte. The stream starts at byte 94 here, so object 1's row is 01 00 5E 00.
        auto row = [&](int type, int field2, int field3) {
            rows += static_cast<char>(type);
            rows += static_cast<char>(field2 >> 8);
            rows += static_cast<char>(field2 & 0xFF);
            rows += static_cast<char>(field3);
        };
        row(0, 0, 0);
        row(1, static_cast<int>(xref), 0);
        // Type 2 means compressed: object 2 is said to be entry 0 of stream 2. Fetching it needs
        // stream 2, which leads back to the same row; no row gives the stream's real offset, so
        // the lookup has to notice the circle.
        row(2, 2, 0);
        (void)objstm;
        file += "1 0 obj\n<< /Type /XRef /Size 3 /W [1 2 1] /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
                "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        TestPdfDocument doc(file);
        ASSERT_EQ(doc.Open(), 0);
        ResolvedObject object;
        EXPECT_LT(ResolveObject(doc, 2, &object), 0);
    }
    // Objects that only name each other: the value readers give up after a few hops.
    {
        std::string b = "%PDF-1.4\n";
        std::vector<std::size_t> o = {b.size()};
        b += "1 0 obj\n2 0 R\nendobj\n";
        o.push_back(b.size());
        b += "2 0 obj\n<< /A 1 0 R /K [3 0 R] >>\nendobj\n";
        o.push_back(b.size());
        b += "3 0 obj\n3 0 R\nendobj\n";
        TestPdfDocument doc(WithXref(b, o, "<< /Size 4 >>"));
        ASSERT_EQ(doc.Open(), 0);
        ASSERT_EQ(doc.GotoObject(1), 0);
        doc.GetInput()->GetToken(nullptr, nullptr, 0);
        int error = 0;
        EXPECT_EQ(doc.ValueKind(&error, nullptr, nullptr), 2);  // through 2 0 R
        ASSERT_EQ(doc.GotoObject(3), 0);
        doc.GetInput()->GetToken(nullptr, nullptr, 0);
        EXPECT_EQ(doc.ValueKind(&error, nullptr, nullptr), 100);  // 3 0 R names itself
        Cwstring text;
        // For a reference that leads nowhere these readers succeed with nothing: an empty text
        // here and an array without elements below.
        EXPECT_GE(doc.ReadValueText(&text), 0);
        EXPECT_STREQ(text.GetStr(), "");
        Clongtbl numbers;
        EXPECT_GE(doc.ReadIntArray(&numbers), 0);
        EXPECT_EQ(numbers.GetCount(), 0);
        ASSERT_EQ(doc.GotoObject(1), 0);
        doc.GetInput()->GetToken(nullptr, nullptr, 0);
        double v = 0;
        // Object 1 leads to a dictionary, which is a value of the wrong kind for a number, so this
        // is an error and not an empty result.
        EXPECT_EQ(doc.ReadReal(&v), -23);
    }
    // /Length beyond the end of the file, without "endstream".
    {
        std::string b = "%PDF-1.4\n";
        std::vector<std::size_t> o = {b.size()};
        // The body ends without a line end, so the table follows directly after "short". startxref
        // still names the right byte, and the file opens.
        b += "1 0 obj\n<< /Length 99999999 >>\nstream\nshort";
        TestPdfDocument doc(WithXref(b, o, "<< /Size 2 >>"));
        ASSERT_EQ(doc.Open(), 0);
        ASSERT_EQ(doc.GotoObject(1), 0);
        Cpdfstreamdat stream;
        stream.Bind(doc.GetInput(), &doc);
        // Neither way of finding the end works: the stated length runs past the file, and there is
        // no "endstream" to search for.
        EXPECT_LT(stream.Read(), 0);
    }
    // /Size naming more rows than the stream holds: the rows it holds are found, and a row
    // it does not hold cannot be read.
    {
        std::string file = "%PDF-1.5\n";
        const std::size_t at = file.size();
        // With /W [1 4 4] a row is nine bytes, so 18 bytes hold two: object 0, free, and object 1
        // at offset 9, which is this stream itself. Trusting /Size would mean room for
        // 18,000,000,000 bytes.
        file += "1 0 obj\n<< /Type /XRef /Size 2000000000 /W [1 4 4] /Length 18 >>\nstream\n" +
                std::string("\x00\x00\x00\x00\x00\x00\x00\xFF\xFF\x01\x00\x00\x00\x09\x00\x00\x00\x00", 18) +
                "\nendstream\nendobj\n";
        file += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
        TestPdfDocument doc(file);
        ASSERT_EQ(doc.Open(), 0);
        ResolvedObject object;
        EXPECT_EQ(ResolveObject(doc, 1, &object), 0);
        EXPECT_EQ(object.type, "/XRef");
        // Object 2 would start at byte 18 of the rows, exactly their end. The next check takes the
        // last number that /Size allows, whose row offset of 17,999,999,991 no longer fits 32
        // bits.
        EXPECT_EQ(doc.GotoObject(2), -21);
        EXPECT_EQ(doc.GotoObject(1999999999), -21);
    }
}

TEST(PdfReader, ManyStreamsWithoutTheirEndAreRefusedInLinearTime) {
    // 20,000 streams, none with "endstream" or "endobj" after it: each length check fails
    // and the scan finds nothing, without reading the rest of the file again for each.
    std::string body = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (int n = 1; n <= 20000; ++n) {
        offsets.push_back(body.size());
        // Seven bytes into the data there is more data, so the stated length is wrong. Odd numbers
        // name a filter and even ones do not, which covers both kinds of stream.
        body += std::to_string(n) + " 0 obj\n<< /Length 7" + (n % 2 ? " /Filter /FlateDecode" : "") +
                " >>\nstream\n" + std::string(60, n % 2 ? '\x9C' : 'q') + "\n";
    }
    TestPdfDocument doc(WithXref(body, offsets, "<< /Size 20001 >>"));
    ASSERT_EQ(doc.Open(), 0);
    // Timing starts after the document is built and opened, so it measures the refusals. The body
    // is about 2 MB; searching to its end for each stream would read some 20 GB, which the limit
    // of ten seconds is meant to catch.
    const auto start = std::chrono::steady_clock::now();
    int refused = 0;
    for (int n = 1; n <= 20000; ++n) {
        ResolvedObject object;
        if (ResolveObject(doc, n, &object) == -23) ++refused;
    }
    EXPECT_EQ(refused, 20000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Guards against work that grows with the square of the size, such as walking a list from its
// start for each element or growing a table by one place at a time.
TEST(PdfReader, LongArraysAndLargeObjectStreamsReadInLinearTime) {
    const auto start = std::chrono::steady_clock::now();
    // An array of 500,000 numbers.
    std::string array = "[";
    for (int i = 0; i < 500000; ++i) array += std::to_string(i % 1000) + " ";
    array += "]";
    std::string body = "%PDF-1.5\n";
    std::vector<std::size_t> offsets = {body.size()};
    body += "1 0 obj\n" + array + "\nendobj\n";
    // An object stream of 50,000 small objects, numbers 3 to 50,002.
    std::string head, data;
    for (int k = 0; k < 50000; ++k) {
        // The head holds pairs of object number and offset, the offset counted from the start of
        // the data. It is noted before the value is added, so the head begins "3 0 4 2 5 4", as "0
        // ", "1 " and "2 " take two bytes each.
        head += std::to_string(k + 3) + " " + std::to_string(data.size()) + " ";
        data += std::to_string(k) + " ";
    }
    offsets.push_back(body.size());
    // /First is the length of the head, the point from which the offsets count, and /Length covers
    // head and data together.
    body += "2 0 obj\n<< /Type /ObjStm /N 50000 /First " + std::to_string(head.size()) + " /Length " +
            std::to_string(head.size() + data.size()) + " >>\nstream\n" + head + data + "\nendstream\nendobj\n";
    // The table lists just objects 1 and 2. The 50,000 inner objects are not needed there, because
    // the stream is read directly below.
    TestPdfDocument doc(WithXref(body, offsets, "<< /Size 3 >>"));
    ASSERT_EQ(doc.Open(), 0);
    ASSERT_EQ(doc.GotoObject(1), 0);
    doc.GetInput()->GetToken(nullptr, nullptr, 0);
    Cpdflongtbl values;
    ASSERT_EQ(doc.ReadIntArray(&values), 0);
    ASSERT_EQ(values.GetCount(), 500000);
    // The values repeat from 0 to 999, so element 123456 must be 456; a skipped or doubled element
    // before it would show.
    EXPECT_EQ(values.GetValue(123456, nullptr), 456);
    ASSERT_EQ(doc.GotoObject(2), 0);
    Cobjstream stream;
    stream.Bind(doc.GetInput(), &doc);
    ASSERT_EQ(stream.Read(), 0);
    EXPECT_EQ(stream.m_offsets.GetCount(), 50000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// In the first row /First 8 is the length of the head "3 0 4 2 ", object 3 is at data offset 0 and
// object 4 at offset 2. The refused rows have the wrong /Type, far more objects than the head
// lists, and an offset of 9 in two bytes of data.
TEST(PdfReader, ObjectStreamsExpandIntoPlainBodies) {
    struct {
        const char* dictionary;
        const char* data;
        int result;
        const char* expanded;
    } cases[] = {
        {"/Type /ObjStm /N 2 /First 8", "3 0 4 2 42(s)", 0, "3 0 obj 42 endobj\r\n4 0 obj (s)endobj\r\n"},
        {"/Type /ObjStm /N 0 /First 0", "", 0, ""},
        {"/Type /XRef /N 1 /First 4", "3 0 42", -23, nullptr},
        {"/Type /ObjStm /N 9999 /First 4", "3 0 42", -23, nullptr},
        {"/Type /ObjStm /N 1 /First 4", "3 9 42", -23, nullptr},
    };
    for (const auto& c : cases) {
        std::string body = "%PDF-1.5\n";
        std::vector<std::size_t> offsets = {body.size()};
        const std::string data = c.data;
        body += "1 0 obj\n<< " + std::string(c.dictionary) + " /Length " + std::to_string(data.size()) +
                " >>\nstream\n" + data + "\nendstream\nendobj\n";
        TestPdfDocument doc(WithXref(body, offsets, "<< /Size 2 >>"));
        ASSERT_EQ(doc.Open(), 0);
        ASSERT_EQ(doc.GotoObject(1), 0);
        Cobjstream stream;
        stream.Bind(doc.GetInput(), &doc);
        EXPECT_EQ(stream.Read(), c.result) << c.dictionary;
        if (c.expanded != nullptr) {
            // An empty stream may have no file at all, so an empty file name counts as empty
            // content.
            EXPECT_EQ(*stream.GetFileName() != '\0' ? ReadFileBytes(stream.GetFileName()) : std::string(), c.expanded) << c.dictionary;
        }
    }
}

// Opens each proper prefix of the input files and tries to resolve objects in those that open.
// Most results are not compared; what counts is that the calls return.
TEST(PdfReader, TruncationAtEveryOffsetEndsWithoutACrashOrAHang) {
    const std::vector<std::string> files = MakeFixtures();
    std::vector<std::string> inputs;
    for (const std::string& path : files)
        if (path.find("plain.pdf") != std::string::npos || path.find("objstm.pdf") != std::string::npos)
            inputs.push_back(ReadFileBytes(path));
    // Without qpdf's files a hand-made document stands in, so this test still runs. SmallBody()
    // fills offsets before WithXref() reads them, since arguments are evaluated before the call
    // and offsets is passed by reference.
    if (inputs.empty()) {
        std::vector<std::size_t> offsets;
        inputs.push_back(WithXref(SmallBody(&offsets), offsets, "<< /Size 4 /Root 1 0 R >>"));
    }
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& whole : inputs) {
        const std::size_t last = whole.rfind("startxref");
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            TestPdfDocument doc(whole.substr(0, cut));
            const int opened = doc.Open();
            // Cut before the final "startxref", a file has lost the pointer to its cross
            // references and must be refused. Later cuts may remove just the line end or part of
            // the number, so either result is allowed.
            if (cut < last) {
                EXPECT_LT(opened, 0) << cut;
            }
            if (opened < 0) continue;
            // The return value is ignored on purpose: in a shortened file an object may be whole,
            // broken or gone.
            for (int n = 1; n < 16; ++n) {
                ResolvedObject object;
                ResolveObject(doc, n, &object);
            }
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace

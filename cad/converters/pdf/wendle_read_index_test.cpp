#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cad/converters/pdf/pdf_read_line.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/util/zlib_binding.h"

#include <zlib.h>

namespace {

using wendle::testing::Shell;

// A PDF put together object by object, with a cross-reference table that fits.
using wendle::testing::PdfBuilder;

std::string Deflate(const std::string& data) {
    zLib_canuse();
    unsigned long n = data.size() + data.size() / 100 + 64;
    std::string out(n, '\0');
    zLib_compress(reinterpret_cast<unsigned char*>(out.data()), &n,
                  reinterpret_cast<const unsigned char*>(data.data()), data.size());
    out.resize(n);
    return out;
}

std::string PlainPdf() {
    PdfBuilder b;
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Contents 4 0 R"
          " /Resources <</Font <</F1 9 0 R /F2 10 0 R>> >> >>\nendobj\n");
    b.Add(b.Stream(4, "/Filter /FlateDecode", Deflate("0 0 m 100 50 l S\n")));
    return b.Finish(1);
}

struct Reader {
    explicit Reader(const std::string& pdf) : data(pdf) { w.IndexPDFData(data.data(), data.size()); }
    std::string Data(int no, int decode, int* status = nullptr) {
        const char* s = nullptr;
        const char* e = nullptr;
        if (w.GetPDFObj(no, &s, &e, decode, status) == nullptr || s == nullptr) return "<none>";
        return std::string(s, e);
    }
    std::string data;
    CQoWendle w;
};

TEST(WendleReadIndex, IndexesObjectsAndKinds) {
    Reader r(PlainPdf());
    struct Case { int no, kind, filter; } cases[] = {
        {1, CQoWendle::kKindCatalog, 0}, {2, CQoWendle::kKindPages, 0},
        {3, CQoWendle::kKindPage, 0}, {4, 0, CQoWendle::kFilterFlate}};
    for (const Case& c : cases) {
        const _tPDFObj* o = r.w.GetPDFObj(c.no, nullptr, nullptr, 0, nullptr);
        ASSERT_NE(o, nullptr) << c.no;
        EXPECT_EQ(o->Kind, c.kind) << c.no;
        EXPECT_EQ(o->Filter, c.filter) << c.no;
        EXPECT_EQ(o->Container, -1);
    }
    EXPECT_NE(r.w.FindPDFObjByType(CQoWendle::kKindXRef, -1), nullptr);
    int status = 1;
    EXPECT_EQ(r.Data(4, 1, &status), "0 0 m 100 50 l S\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r.Data(99, 1), "<none>");
}

TEST(WendleReadIndex, HeadersAndTerminators) {
    const std::string pdf =
        "%PDF-1.4\n"
        "5 0 obj\n<</A 1>> endobj\n(more)\nendobj\n"
        "6 1 obj\n<</B 2>>\nendobj\n"
        "x 7 0 obj\n<</C 3>>\nendobj\n"
        "8 0 obj\n<</D 4>>\nendobj";
    Reader r(pdf);
    EXPECT_EQ(r.Data(5, 0), "5 0 obj\n<</A 1>> endobj\n(more)\nendobj\n");
    EXPECT_EQ(r.Data(6, 0), "<none>");  // generation 1
    EXPECT_EQ(r.Data(7, 0), "<none>");  // the line does not start with the number
    EXPECT_EQ(r.Data(8, 0), "8 0 obj\n<</D 4>>\nendobj");
}

TEST(WendleReadIndex, StreamsFiltersAndLengths) {
    PdfBuilder b;
    const std::string flate = Deflate("q Q\n");
    b.Add("7 0 obj\n<</Length 8 0 R /Filter /FlateDecode>>\nstream\n" + flate + "\nendstream\nendobj\n");
    b.Add("8 0 obj\n" + std::to_string(flate.size()) + "\nendobj\n");
    b.Add(b.Stream(9, "/Filter /ASCIIHexDecode", "414243>"));
    b.Add(b.Stream(10, "/Filter /LZWDecode", "xyz"));
    // A /Length far beyond the object reads only the object's own bytes.
    b.Add("11 0 obj\n<</Length 999999 /Filter /FlateDecode>>\nstream\n" + Deflate("BT ET\n") +
          "\nendstream\nendobj\n");
    b.Add("12 0 obj\n<</Length1 40 /Length 3>>\nstream\nabc\nendstream\nendobj\n");
    Reader r(b.Finish(1));
    int status = 1;
    EXPECT_EQ(r.Data(7, 1, &status), "q Q\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r.w.GetPDFObj(8, nullptr, nullptr, 0, nullptr)->SubType, CQoWendle::kSubNumber);
    EXPECT_EQ(r.Data(9, 1, &status), "414243>\nendstream\nendobj\n");  // handed out as it is
    EXPECT_EQ(status, 0);
    r.Data(10, 1, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(r.Data(11, 1, &status), "BT ET\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r.w.GetPDFObj(12, nullptr, nullptr, 0, nullptr)->StreamLength, 3u);
}

TEST(WendleReadIndex, StreamsLargerThanTheDecodeBufferAreInflated) {
    const std::string big(CQoWendle::kDecodeCapacity + 1000, 'x');
    PdfBuilder b;
    b.Add(b.Stream(4, "/Filter /FlateDecode", Deflate(big)));
    Reader r(b.Finish(1));
    int status = 1;
    const char* s = nullptr;
    const char* e = nullptr;
    ASSERT_NE(r.w.GetPDFObj(4, &s, &e, 1, &status), nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(static_cast<std::size_t>(e - s), big.size());
    EXPECT_EQ(r.w.PopExpandBuff(), -1);
}

// Streams at the edges of the decode buffer and past the first overflow block come out
// whole, byte for byte; one cut short or broken past the buffer, or whose check value is
// wrong or cut, is a data error, its object's text left as it stands. Noisy ones pack
// into long streams, whose check value is summed beside the inflation.
TEST(WendleReadIndex, StreamsAroundTheDecodeBufferInflateWholeOrFail) {
    const std::size_t room = CQoWendle::kDecodeCapacity;
    std::string pattern;
    for (int i = 0; i < 251; ++i) pattern += static_cast<char>('!' + (i * 37) % 90);
    std::mt19937 noise(5);
    auto text = [&](std::size_t size, bool noisy) {
        std::string t;
        t.reserve(size);
        if (noisy)
            while (t.size() < size) t += static_cast<char>('!' + noise() % 90);
        while (t.size() < size) t += pattern;
        t.resize(size);
        return t;
    };
    const struct {
        std::size_t size;
        bool noisy;
        int damage;  // 0 whole, 1 cut in half, 2 bytes changed near the end, 3 the check
                     // value's last byte changed, 4 cut inside the check value
        int status;
    } cases[] = {
        {room - 1, false, 0, 0}, {room, false, 0, 0}, {room + 1, false, 0, 0}, {2 * room + 5, false, 0, 0},
        {3 * room, false, 1, Z_DATA_ERROR}, {3 * room, false, 2, Z_DATA_ERROR},
        {room / 2, true, 0, 0}, {room / 2, true, 3, Z_DATA_ERROR}, {room / 2, true, 4, Z_DATA_ERROR},
        {room + 1, true, 0, 0}, {room + 1, true, 1, Z_DATA_ERROR}, {room + 1, true, 3, Z_DATA_ERROR},
        {2 * room + 5, true, 0, 0},
    };
    std::string data, whole;
    bool noisy = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.noisy << " " << c.damage);
        // Packed once for the cases that damage it differently.
        if (c.size != data.size() || c.noisy != noisy) {
            data = text(c.size, c.noisy);
            noisy = c.noisy;
            whole = Deflate(data);
        }
        std::string packed = whole;
        if (c.damage == 1) packed.resize(packed.size() / 2);
        if (c.damage == 2)
            for (std::size_t i = packed.size() - 40; i < packed.size() - 20; ++i) packed[i] = static_cast<char>(~packed[i]);
        if (c.damage == 3) packed.back() = static_cast<char>(packed.back() ^ 1);
        if (c.damage == 4) packed.resize(packed.size() - 2);
        PdfBuilder b;
        b.Add(b.Stream(4, "/Filter /FlateDecode", packed));
        Reader r(b.Finish(1));
        int status = 1;
        const std::string got = r.Data(4, 1, &status);
        EXPECT_EQ(status, c.status);
        if (c.status == 0) EXPECT_TRUE(got == data) << got.size();
        else EXPECT_EQ(got.substr(0, 30), "4 0 obj\n<</Filter /FlateDecode");
    }
}

TEST(WendleReadIndex, NestedStreamsKeepTheEnclosingData) {
    PdfBuilder b;
    b.Add(b.Stream(4, "/Filter /FlateDecode", Deflate("outer content\n")));
    b.Add(b.Stream(5, "/Filter /FlateDecode", Deflate("inner\n")));
    Reader r(b.Finish(1));
    const char* s = nullptr;
    const char* e = nullptr;
    r.w.GetPDFObj(4, &s, &e, 1, nullptr);
    EXPECT_EQ(r.w.PushExpandBuff(), 1);
    EXPECT_EQ(r.Data(5, 1), "inner\n");
    EXPECT_EQ(std::string(s, e), "outer content\n");
    EXPECT_EQ(r.w.PopExpandBuff(), 0);
    EXPECT_EQ(r.w.PopExpandBuff(), -1);
}

TEST(WendleReadIndex, IncrementalUpdateTheLaterObjectWins) {
    std::string pdf = PlainPdf();
    pdf += "3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 80] /Contents 4 0 R>>\nendobj\n";
    Reader r(pdf);
    EXPECT_NE(r.Data(3, 0).find("[0 0 200 80]"), std::string::npos);
}

TEST(WendleReadIndex, ObjectStreamsFromQpdf) {
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "/plain.pdf", out = dir + "/objstm.pdf";
    {
        std::ofstream f(in, std::ios::binary);
        f << PlainPdf();
    }
    Shell("qpdf --object-streams=generate --compress-streams=y " + in + " " + out + " 2>&1");
    Reader r(wendle::testing::ReadAll(out));
    ASSERT_NE(r.w.FindPDFObjByType(CQoWendle::kKindObjStm, -1), nullptr);
    const _tPDFObj* page = r.w.FindPDFObjByType(CQoWendle::kKindPage, -1);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->Container, -1);
    EXPECT_NE(std::string(page->Text, page->TextLen).find("/MediaBox"), std::string::npos);
    EXPECT_NE(r.w.FindPDFObjByType(CQoWendle::kKindCatalog, -1), nullptr);
    EXPECT_NE(r.w.FindPDFObjByType(CQoWendle::kKindPages, -1), nullptr);
}

// The objects of an object stream start where /First says: a stream whose first object is
// a number has its first dictionary inside the second object, and offsets taken from
// there would cut every object at the wrong place.
TEST(WendleReadIndex, ObjectStreamObjectsStartAtFirst) {
    const std::string header = "5 0 6 3 7 34 ";
    const std::string objects = "42 <</Type /Pages /Kids [3 0 R]>> [1 2 3]";
    PdfBuilder b;
    b.Add("1 0 obj\n<</Type /Catalog /Pages 6 0 R>>\nendobj\n");
    b.Add(b.Stream(4, "/Type /ObjStm /N 3 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
                   Deflate(header + objects)));
    Reader r(b.Finish(1));
    EXPECT_EQ(r.Data(5, 0), "42 ");
    EXPECT_EQ(r.Data(6, 0), "<</Type /Pages /Kids [3 0 R]>> ");
    EXPECT_EQ(r.Data(7, 0), "[1 2 3]");
    const _tPDFObj* pages = r.w.FindPDFObjByType(CQoWendle::kKindPages, -1);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->ObjNo, 6);
    EXPECT_EQ(pages->Container, 4);
}

TEST(WendleReadIndex, Parsers) {
    CQoWendle w;
    std::vector<std::int32_t> nos;
    struct ArrayCase { std::string text; std::vector<std::int32_t> nos; } arrays[] = {
        {" [4 0 R 5 0 R\n 70000 0 R]", {4, 5, 70000}},
        {" 12 0 R", {12}},
        {" []", {}},
        {" [4 1 R 5 0 R]", {4}},
    };
    for (const ArrayCase& c : arrays) {
        w.ParseObjNoArray(c.text.data(), c.text.data() + c.text.size(), nos);
        EXPECT_EQ(nos, c.nos) << c.text;
    }
    std::vector<double> numbers;
    const std::string box = "[0 0, 595.5 -842.25]";
    EXPECT_EQ(CQoWendle::ParseNumbers(box.data() + 1, box.data() + box.size(), numbers), 4);
    EXPECT_EQ(numbers, (std::vector<double>{0, 0, 595.5, -842.25}));

    std::vector<_PDFLABELTOOBJNO> labels;
    const std::string dict = " <</F1 9 0 R/F2 10 0 R\n/GS0 <</Type /ExtGState>> >>";
    EXPECT_EQ(w.ParseLabelDict(dict.data(), dict.data() + dict.size(), labels), 2);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_STREQ(labels[0].Name, "/F1");
    EXPECT_EQ(labels[1].ObjNo, 10u);
    CQoWendle::ClearLabelList(labels);
}

// Numbers of every form read as the standard conversion reads them, to the bit and to the
// character where it stops: the short decimals of content streams, the digit runs and
// exponents past them, signs, bare points and words that are no number.
TEST(WendleReadIndex, ParseNumbersReadsAsTheStandardConversion) {
    auto standard = [](const std::string& text) {
        std::vector<double> list;
        const char* p = text.data();
        const char* end = p + text.size();
        for (;;) {
            while (p < end && (*p == ' ' || *p == '\n')) ++p;
            if (p < end && *p == '+') ++p;
            double v = 0;
            const auto r = std::from_chars(p, end, v);
            if (r.ec != std::errc() || r.ptr == p) break;
            list.push_back(v);
            p = r.ptr;
        }
        return list;
    };
    std::vector<std::string> texts = {
        "0 -0 0.0 -0.000 5. .5 -.5 +3 +-2 417.25 -842.25",
        "0.1 0.2 0.30000000000000004 123456789.123456789 9007199254740992 9007199254740993",
        "18446744073709551615 99999999999999999999 0.0000000000000000000001 0.00000000000000000000001",
        "1e5 2E-3 1.e2 -4.25e+1 1e400",
        "1.5e 3",
        "0x1A",
        "inf -Infinity nan -NAN 2",
        "++5",
        "-x 1",
        "-. 1",
        ". 1",
        "- 1",
        "12 34.5x 6",
    };
    std::mt19937_64 random(20261229);
    std::string many;
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 18);
        std::string number = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) number += static_cast<char>('0' + random() % 10);
        const int point = static_cast<int>(random() % (digits + 1));
        if (point < digits) number.insert(number.size() - static_cast<std::size_t>(point), ".");
        many += number + " ";
    }
    texts.push_back(many);
    for (const std::string& text : texts) {
        std::vector<double> got;
        CQoWendle::ParseNumbers(text.data(), text.data() + text.size(), got);
        const std::vector<double> want = standard(text);
        ASSERT_EQ(got.size(), want.size()) << text.substr(0, 80);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(want[i])) << i << " " << text.substr(0, 80);
    }
}

TEST(WendleReadIndex, LabelDictByReference) {
    PdfBuilder b;
    b.Add("20 0 obj\n<</Im1 21 0 R>>\nendobj\n");
    Reader r(b.Finish(1));
    std::vector<_PDFLABELTOOBJNO> labels;
    const std::string text = " 20 0 R";
    EXPECT_EQ(r.w.ParseLabelDict(text.data(), text.data() + text.size(), labels), 1);
    EXPECT_STREQ(labels[0].Name, "/Im1");
    CQoWendle::ClearLabelList(labels);
}

TEST(WendleReadIndex, MapsFilesWrittenOnDisk) {
    const std::string path = ::testing::TempDir() + "/mapped.pdf";
    {
        std::ofstream f(path, std::ios::binary);
        f << PlainPdf();
    }
    CQoWendle w;
    EXPECT_EQ(w.MapPDFFile((::testing::TempDir() + "/missing.pdf").c_str()), 0);
    ASSERT_EQ(w.MapPDFFile(path.c_str()), 1);
    w.ScanPDFObjects();
    EXPECT_NE(w.FindPDFObjByType(CQoWendle::kKindPage, -1), nullptr);
    w.ReleasePDFFile();
    EXPECT_EQ(w.FindPDFObjByType(CQoWendle::kKindPage, -1), nullptr);
}

}  // namespace

namespace {

// What the writer of this converter produces reads back: every page is indexed and its
// content inflates into chunks that the line reader cuts.
TEST(WendleReadIndex, OurWritersOutputReadsBack) {
    wendle::testing::Figure f;
    f.Line({10, 10}, {190, 10});
    f.Ctrl()->Write(f.Dtb(), 1, DtArc{{50, 50}, 20, 0, 90, 0}, wendle::testing::Figure::Attr(3));
    const std::string path = ::testing::TempDir() + "/written.pdf";
    CQoWendle writer;
    ASSERT_EQ(writer.DoSave(path.c_str(), &f.fig, nullptr, nullptr), 1);
    Reader r(wendle::testing::ReadAll(path));
    const _tPDFObj* page = r.w.FindPDFObjByType(CQoWendle::kKindPage, -1);
    ASSERT_NE(page, nullptr);
    const char* e = page->Text + page->TextLen;
    const char* contents = CQoWendle::SearchText(page->Text, "/Contents", e);
    ASSERT_NE(contents, nullptr);
    std::vector<std::int32_t> nos;
    ASSERT_GE(r.w.ParseObjNoArray(contents + 9, e, nos), 1);
    int status = 1;
    const std::string content = r.Data(nos[0], 1, &status);
    EXPECT_EQ(status, 0);
    CQoPDFReadLine reader(content.data(), content.data() + content.size(), 0);
    int strokes = 0;
    while (const char* chunk = reader.ReadLine(1)) {
        const std::string c(chunk);
        if (c == "S" || c == "s") ++strokes;
    }
    EXPECT_GE(strokes, 1);
    EXPECT_EQ(r.w.FindEncryptRef(), -1);
}

}  // namespace

// Destinations (explicit, named through the name tree and the catalog's /Dests) and
// actions with their /Next chains.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cad/pdfimport/pdf/pdfaction.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"

namespace {

// Page 1 is object 3 (612 x 792, unrotated), page 2 object 4 (rotated by 90).
std::string DocumentWith(std::map<int, std::string> objects, const std::string& catalogExtra = "") {
    // Numbers 1 to 4 are overwritten here, so the tests put their own objects at 8 and above.
    objects[1] = "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>";
    // The order of the kids sets the page numbers: object 3 is page 1 and object 4 page 2.
    objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>";
    objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
    objects[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 >>";
    return BuildPdf(objects);
}

// One destination array and the record expected from it. The arrays p and nulls are compared just
// when params is true.
struct DestCase {
    const char* value;
    int pageno, fit, unconverted, nullpage;
    bool params;
    double p[4];
    int nulls[4];
};

TEST(PdfDestinations, ExplicitArrays) {
    // Page 1 is 792 high and its y axis is flipped: 700 becomes 792 - 700 = 92, 12 becomes 780,
    // and a null FitH, stored as 0, maps to 792. Page index 5 is stored as page 6. A null page,
    // and object 1, which is no page, leave the values as written with the unconverted flag set.
    // The unknown "/Zoom" falls back to the plain fit without parameters.
    const DestCase cases[] = {
        {"[3 0 R /XYZ 100 700 0]", 1, kFitXyz, 0, 0, true, {100, 92, 0, 0}, {0, 0, 0, 1}},
        {"[3 0 R /Fit]", 1, kFitFit, 0, 0, false, {}, {1, 1, 1, 1}},
        {"[3 0 R /FitH null]", 1, kFitH, 0, 0, true, {792, 0, 0, 0}, {1, 1, 1, 1}},
        {"[3 0 R /FitR 0 0 612 792]", 1, kFitR, 0, 0, true, {0, 792, 612, 0}, {0, 0, 0, 0}},
        {"[5 /XYZ 10 20 null]", 6, kFitXyz, 1, 0, true, {10, 20, 0, 0}, {0, 0, 1, 1}},
        {"[null /FitR 0 0 612 792]", 0, kFitR, 1, 1, true, {0, 0, 612, 792}, {0, 0, 0, 0}},
        {"[1 0 R /FitH 5]", 0, kFitH, 1, 0, true, {5, 0, 0, 0}, {0, 1, 1, 1}},
        {"[3 0 R /FitBV 12]", 1, kFitBV, 0, 0, true, {12, 0, 0, 0}, {0, 1, 1, 1}},
        {"[3 0 R /FitBH 12]", 1, kFitBH, 0, 0, true, {780, 0, 0, 0}, {0, 1, 1, 1}},
        {"[3 0 R /Zoom]", 1, kFitFit, 0, 0, false, {}, {1, 1, 1, 1}},
        {"[3 0 R /XYZ 9 0 R 700 0]", 1, kFitXyz, 0, 0, true, {50, 92, 0, 0}, {0, 0, 0, 1}},
    };
    for (const DestCase& c : cases) {
        SCOPED_TRACE(c.value);
        // Object 9 holds the 50 that the last case refers to in place of its x value.
        TestPdfDocument doc(DocumentWith({{8, std::string("<< /D ") + c.value + " >>"}, {9, "50"}}));
        ASSERT_EQ(doc.OpenAll(), 0);
        // ReadDestination works at the current position, so the tokenizer is first brought to the
        // value of "/D".
        ASSERT_EQ(GotoObjectValue(doc, 8), 0);
        ASSERT_EQ(doc.FindKey("/D"), 0);
        Cpdfdestitem dest;
        ASSERT_EQ(doc.ReadDestination(&dest, 0), 0);
        EXPECT_EQ(dest.m_pageno, c.pageno);
        EXPECT_EQ(dest.m_fit, c.fit);
        EXPECT_EQ(dest.m_unconverted, c.unconverted);
        EXPECT_EQ(dest.m_nullpage, c.nullpage);
        // An ASSERT, because the loop below reads through the pointer.
        ASSERT_EQ(dest.m_params != nullptr, c.params);
        for (int i = 0; i < 4 && c.params; ++i) {
            EXPECT_NEAR(dest.m_params[i], c.p[i], 1e-6) << i;
            EXPECT_EQ(dest.m_nullflags[i], c.nulls[i]) << i;
        }
        Cpdfdestitem copy;
        ASSERT_EQ(copy.Copy(dest), 0);
        EXPECT_EQ(copy.m_fit, dest.m_fit);
        if (c.params) {
            // Each record deletes its own block, so the copy must not share the pointer.
            EXPECT_NE(copy.m_params, dest.m_params);
        }
    }
    // On the turned page the horizontal fit takes its coordinate from the other axis.
    TestPdfDocument turned(DocumentWith({{8, "<< /D [4 0 R /FitH 100] >>"}}));
    ASSERT_EQ(turned.OpenAll(), 0);
    ASSERT_EQ(GotoObjectValue(turned, 8), 0);
    ASSERT_EQ(turned.FindKey("/D"), 0);
    Cpdfdestitem dest;
    ASSERT_EQ(turned.ReadDestination(&dest, 0), 0);
    EXPECT_EQ(dest.m_pageno, 2);
    // The page is turned by 90, so the parser feeds the 100 in as x and keeps the mapped y. The
    // expected value comes from the page's own mapping, asked after ReadDestination has made sure
    // that the page is read. Index 1 in the table is page 2.
    double x = 100, y = 0;
    turned.GetPageTable().GetAt(1)->MapPoint(&x, &y);
    EXPECT_NEAR(dest.m_params[0], y, 1e-6);
}

TEST(PdfDestinations, NamedThroughTreeAndCatalog) {
    // Object 10 is the root of the name tree; object 11 is the older dictionary of names in the
    // catalog.
    const std::string tree = "/Names << /Dests 10 0 R >> /Dests 11 0 R";
    // "/A" is a string found in the tree, with its array inside a dictionary; "/C" is a name found
    // in the catalog's dictionary; "/B" is found in neither; "/E" is a number and so no
    // destination at all.
    TestPdfDocument doc(DocumentWith({{8, "<< /A (chap1) /B (missing) /C /sec2 /E 7 >>"},
                                      {10, "<< /Names [(chap1) << /D [4 0 R /Fit] >> (chap2) [3 0 R /XYZ 1 2 3]] >>"},
                                      {11, "<< /sec2 [3 0 R /FitH 792] >>"}},
                                     tree));
    ASSERT_EQ(doc.OpenAll(), 0);
    struct {
        const char* key;
        int result, pageno, fit;
    } cases[] = {{"/A", 0, 2, kFitFit}, {"/B", 0, 0, kFitXyz}, {"/C", 0, 1, kFitH}, {"/E", -23, 0, kFitXyz}};
    // The missing name is no error: it gives 0 and leaves the record at its defaults, page 0 and
    // kFitXyz. The number fails with -23 and leaves the same defaults.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Repeated for each key, since FindKey has to start from the dictionary.
        ASSERT_EQ(GotoObjectValue(doc, 8), 0);
        ASSERT_EQ(doc.FindKey(c.key), 0);
        Cpdfdestitem dest;
        EXPECT_EQ(doc.ReadDestination(&dest, 0), c.result);
        EXPECT_EQ(dest.m_pageno, c.pageno);
        EXPECT_EQ(dest.m_fit, c.fit);
    }
    Cwstring text;
    ASSERT_EQ(doc.FindNamedDestination("chap2", &text), 0);
    // The text comes without brackets, the form ParseExplicitDestination takes.
    EXPECT_STREQ(text.GetStr(), "3 0 R /XYZ 1 2 3");
    // Passes the text still holding the previous result, to show that a miss empties it.
    ASSERT_EQ(doc.FindNamedDestination("none", &text), 0);
    EXPECT_TRUE(text.IsEmpty());
}

// The action at object `number`'s value.
std::unique_ptr<Cpdfactcom> ReadAction(TestPdfDocument& doc, int number, int* error) {
    // These are EXPECTs because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(GotoObjectValue(doc, number), 0);
    int type = -1;
    EXPECT_EQ(doc.GetActionType(&type), 0);
    // Reads the dictionary GetActionType has just looked into, which works because that call puts
    // the position back. The pointer owns the whole chain.
    return std::unique_ptr<Cpdfactcom>(doc.CreateAction(type, error));
}

TEST(PdfActions, KindsAndChains) {
    // Objects 8, 9 and 10 form a sound chain, its second link inside an array. Objects 13 and 14
    // lead to each other, and 17 comes back to itself through a dictionary written in place.
    // Object 15 has a number for a file, and 16 has no "/S".
    TestPdfDocument doc(DocumentWith({
        {8, "<< /S /GoTo /D [3 0 R /Fit] /Next 9 0 R >>"},
        {9, "<< /S /URI /URI (http://example.jp/a) /IsMap true /Next [10 0 R] >>"},
        {10, "<< /S /Named /N /NextPage >>"},
        {11, "<< /S /GoToR /F << /Type /Filespec /F (other.pdf) >> /D [2 /XYZ 0 0 null] /NewWindow true >>"},
        {12, "<< /S /Launch /F (setup.exe) /Win << /F (cmd.exe) /P (/c dir) /O (open) >> >>"},
        {13, "<< /S /GoTo /D [3 0 R /Fit] /Next 14 0 R >>"},
        {14, "<< /S /URI /URI (x) /Next 13 0 R >>"},
        {15, "<< /S /Launch /F 3 >>"},
        {16, "<< /Type /Action >>"},
        {17, "<< /S /GoTo /D [3 0 R /Fit] /Next << /S /GoTo /D [4 0 R /Fit] /Next 17 0 R >> >>"},
    }));
    ASSERT_EQ(doc.OpenAll(), 0);
    // Starts at 1, so the 0 expected later shows that the reader wrote it.
    int error = 1;
    auto chain = ReadAction(doc, 8, &error);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(error, 0);
    // The type is asserted before the unchecked cast that depends on it.
    ASSERT_EQ(chain->m_type, kActionGoTo);
    EXPECT_EQ(static_cast<Cpdfactgoto*>(chain.get())->m_dest.m_pageno, 1);
    Cpdfactcom* uri = chain->m_next;
    ASSERT_NE(uri, nullptr);
    ASSERT_EQ(uri->m_type, kActionUri);
    EXPECT_STREQ(static_cast<Cpdfacturi*>(uri)->m_uri.GetStr(), "http://example.jp/a");
    EXPECT_EQ(static_cast<Cpdfacturi*>(uri)->m_ismap, 1);
    ASSERT_NE(uri->m_next, nullptr);
    // "/Named" is the ninth name in the action list. It has no reader of its own, so its record is
    // bare and ends the chain.
    EXPECT_EQ(uri->m_next->m_type, 9);
    EXPECT_EQ(uri->m_next->m_next, nullptr);

    std::unique_ptr<Cpdfactcom> copy(chain->Clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->m_next, nullptr);
    // The copy needs its own links: both pointers free their chains at the end of the test.
    EXPECT_NE(copy->m_next, chain->m_next);
    EXPECT_STREQ(static_cast<Cpdfacturi*>(copy->m_next)->m_uri.GetStr(), "http://example.jp/a");
    EXPECT_EQ(copy->m_next->m_next->m_type, 9);

    auto remote = ReadAction(doc, 11, &error);
    ASSERT_NE(remote, nullptr);
    auto* gotor = static_cast<Cpdfactgotor*>(remote.get());
    EXPECT_EQ(gotor->m_type, kActionGoToR);
    EXPECT_STREQ(gotor->m_file.GetStr(), "other.pdf");
    // 2 stands for a flag given as true; 0 would mean not given or unreadable.
    EXPECT_EQ(gotor->m_newwindow, 2);
    // The 2 in the array counts from 0, so it is page 3. With no page object to map through, the
    // values stay in page space.
    EXPECT_EQ(gotor->m_dest.m_pageno, 3);
    EXPECT_EQ(gotor->m_dest.m_unconverted, 1);

    auto launch = ReadAction(doc, 12, &error);
    ASSERT_NE(launch, nullptr);
    auto* run = static_cast<Cpdfactlaunch*>(launch.get());
    EXPECT_STREQ(run->m_filespec.m_filename.GetStr(), "setup.exe");
    ASSERT_NE(run->m_win, nullptr);
    EXPECT_STREQ(run->m_win->m_winfile.GetStr(), "cmd.exe");
    // "/P" comes before "/O" in the object, so this also shows that values go to their members by
    // key and not by order.
    EXPECT_STREQ(run->m_win->m_winparam.GetStr(), "/c dir");
    EXPECT_STREQ(run->m_win->m_winop.GetStr(), "open");
    // The launch block must be cloned along with the action, as both copies delete theirs.
    std::unique_ptr<Cpdfactcom> launchCopy(launch->Clone());
    ASSERT_NE(launchCopy, nullptr);
    EXPECT_STREQ(static_cast<Cpdfactlaunch*>(launchCopy.get())->m_win->m_winfile.GetStr(), "cmd.exe");

    // Chains that come back to themselves, through objects or a direct dictionary.
    for (int number : {13, 17}) {
        SCOPED_TRACE(number);
        auto loop = ReadAction(doc, number, &error);
        EXPECT_EQ(loop, nullptr);
        // The loop fails the action it started from as well, not just the link that closes it.
        EXPECT_EQ(error, -23);
        // The walk must be empty again, or the next action read from this document would meet
        // leftover numbers and a false depth.
        EXPECT_EQ(doc.ActionWalk().depth, 0);
        EXPECT_TRUE(doc.ActionWalk().objects.empty());
    }

    // A file must be a string or a dictionary; the error from "/F" fails the whole launch action.
    auto badFile = ReadAction(doc, 15, &error);
    EXPECT_EQ(badFile, nullptr);
    EXPECT_EQ(error, -23);

    // Starts at -1, so the 0 below is known to be written: a missing "/S" is type 0 and no error.
    int type = -1;
    ASSERT_EQ(GotoObjectValue(doc, 16), 0);
    EXPECT_EQ(doc.GetActionType(&type), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(doc.GetActionType(nullptr), -11);
    EXPECT_EQ(doc.LookupTriggerName("/Fo"), 5);
    EXPECT_EQ(doc.LookupTriggerName("/X"), 2);
    EXPECT_EQ(doc.LookupTriggerName("/Q"), 0);
}

TEST(PdfFileSpecifications, NamesAndEmbeddedFiles) {
    // Object 99 is not defined in this document, which tests embedded entries whose reference
    // leads nowhere.
    TestPdfDocument doc(DocumentWith({{8, "<< /Type /Filespec /F (a.txt) >>"},
                                      {9, "<< /F (b.dat) /UF <FEFF00620062> /DOS (B.DAT) /Unix (u) /Mac (m) "
                                          "/EF << /F 10 0 R /Unix 99 0 R >> >>"},
                                      {10, "<< /Type /EmbeddedFile /Length 3 >>\nstream\nabc\nendstream"},
                                      {11, "<< /F (c) /EF 99 0 R >>"},
                                      {12, "<< /F 5 >>"}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    auto read = [&](int number, Cpdffilespec* spec) {
        EXPECT_EQ(GotoObjectValue(doc, number), 0);
        // Read works through the tokenizer and document given here, so the binding has to come
        // first.
        spec->Bind(doc.GetInput(), &doc);
        return spec->Read();
    };
    Cpdffilespec only;
    ASSERT_EQ(read(8, &only), 0);
    EXPECT_STREQ(only.m_filename.GetStr(), "a.txt");
    EXPECT_TRUE(only.m_unicodename.IsEmpty() && only.m_dosname.IsEmpty() && only.m_unixname.IsEmpty() &&
                only.m_macname.IsEmpty());
    EXPECT_EQ(only.m_embedded, nullptr);

    // Declared outside the block, so the source is destroyed before the copy is checked; a pointer
    // shared with it would be dangling by then.
    Cpdffilespec copy;
    {
        Cpdffilespec full;
        ASSERT_EQ(read(9, &full), 0);
        // The hex string opens with the UTF-16 byte order mark, and each 0062 after it is a "b".
        EXPECT_STREQ(full.m_unicodename.GetStr(), "bb");
        EXPECT_STREQ(full.m_dosname.GetStr(), "B.DAT");
        ASSERT_NE(full.m_embedded, nullptr);
        EXPECT_NE(full.m_embedded->m_file, nullptr);
        // An entry pointing at the undefined object stays null, while its neighbour is kept and
        // Read still succeeds.
        EXPECT_EQ(full.m_embedded->m_unix, nullptr);
        ASSERT_EQ(copy.Assign(full), 0);
    }
    ASSERT_NE(copy.m_embedded, nullptr);
    ASSERT_NE(copy.m_embedded->m_file, nullptr);
    EXPECT_STREQ(copy.m_filename.GetStr(), "b.dat");
    // The copied position still reads the embedded stream.
    doc.GetInput()->RestoreState(copy.m_embedded->m_file);
    // The tokenizer now stands at object 10, whose stream holds the three bytes "abc".
    Cpdfstreamdat stream;
    stream.Bind(doc.GetInput(), &doc);
    ASSERT_EQ(stream.Read(), 0);
    EXPECT_EQ(stream.GetLength(), 3);

    Cpdffilespec absent;
    // When "/EF" itself leads nowhere, the specification is still read, just without an embedded
    // part.
    ASSERT_EQ(read(11, &absent), 0);
    EXPECT_EQ(absent.m_embedded, nullptr);
    Cpdffilespec wrong;
    // A number as the file name is an error, in contrast to the undefined reference above.
    EXPECT_EQ(read(12, &wrong), -23);
}

}  // namespace

// Annotations: the kind decision, the common and own keys of each kind, pop-ups, the
// page's annotation list and the document's table that owns them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "cad/pdfimport/pdf/pdfaction.h"
#include "cad/pdfimport/pdf/pdfannot.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdffilespec.h"
#include "cad/pdfimport/pdf/pdfform.h"

namespace {

// One page (object 3, 612 x 792) whose /Annots names the objects given.
std::string PageWithAnnots(std::map<int, std::string> objects, const std::string& annots,
                           const std::string& catalogExtra = "") {
    // Objects 1 to 3 are written over whatever the caller passed under those numbers, so the tests
    // number their own objects from 8. The map is taken by value, which leaves the caller's table
    // as it was.
    objects[1] = "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>";
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
    return BuildPdf(objects);
}

// The annotation object `number` made by the factory and read.
std::unique_ptr<Cpdfannotcom> ReadAnnotation(TestPdfDocument& doc, int number, int* result) {
    // EXPECT rather than ASSERT, because the fatal checks of gtest need a function that returns
    // void. A failed move is reported and the reading still goes on.
    EXPECT_EQ(GotoObjectValue(doc, number), 0);
    // The caller owns what the factory makes. When it makes nothing, result keeps its earlier
    // value, so the tests start it at 1, which a check for 0 refuses.
    std::unique_ptr<Cpdfannotcom> annotation(doc.CreateAnnotation());
    if (annotation == nullptr) return nullptr;
    annotation->Bind(doc.GetInput(), &doc);
    *result = annotation->Read();
    return annotation;
}

// Each row is one annotation dictionary with the kind it must give. For buttons the flags decide:
// 32768 alone gives 22 and no flags give 21, while 98304, which is 32768 + 65536, gives 20, so the
// higher bit wins over the lower one.
TEST(PdfAnnotations, KindDecision) {
    struct {
        const char* dict;
        // The two kinds are compared only in rows whose result is 0. In the rows that expect -23
        // they are fillers.
        int result, kind, fieldKind;
    } cases[] = {
        {"<< /Subtype /Squiggly >>", 0, 12, -1},
        {"<< /Subtype /Sound >>", 0, 19, -1},
        {"<< /Subtype /TrapNet >>", 0, 22, -1},
        {"<< /Subtype /Foo >>", 0, -1, -1},
        {"<< /Subtype /Widget /FT /Btn /Ff 32768 >>", 0, 1, 22},
        {"<< /Subtype /Widget /FT /Btn /Ff 98304 >>", 0, 1, 20},
        {"<< /Subtype /Widget /FT /Btn >>", 0, 1, 21},
        {"<< /Subtype /Widget /FT /Sig >>", 0, 1, 2},
        {"<< /Subtype /Widget /FT /Ch /Ff 131072 >>", 0, 1, 10},
        {"<< /Subtype /Widget /FT /Ch >>", 0, 1, 11},
        {"<< /Subtype /Widget /Parent 9 0 R >>", 0, 1, 10},
        {"<< /Subtype /Widget /FT /Tx /Parent 9 0 R >>", 0, 1, 1},
        {"<< /Subtype /Widget >>", -23, 1, -1},
        {"<< /Subtype /Widget /FT /Zz /Ff 1 >>", -23, 1, -1},
        {"<< /Subtype /Widget /Parent 10 0 R >>", -23, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dict);
        // Objects 9 to 11 are the same for each row. Object 9 lends its /FT and /Ff to a child
        // that has none, giving 10, while a child with its own /FT /Tx keeps that and gives 1.
        // Objects 10 and 11 name each other as parent, so the climb has to end by itself and
        // report -23.
        TestPdfDocument doc(PageWithAnnots({{8, c.dict},
                                            {9, "<< /FT /Ch /Ff 131072 /Kids [8 0 R] >>"},
                                            {10, "<< /Parent 11 0 R >>"},
                                            {11, "<< /Parent 10 0 R >>"}},
                                           ""));
        ASSERT_EQ(doc.OpenAll(), 0);
        // The kind is decided from where the input stands, so it is put on object 8 first. The
        // same number is expected back below.
        ASSERT_EQ(GotoObjectValue(doc, 8), 0);
        int kind = 0, fieldKind = 0, number = 0;
        EXPECT_EQ(doc.GetAnnotationKind(&kind, &fieldKind, &number, "", 0), c.result);
        if (c.result == 0) {
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(fieldKind, c.fieldKind);
            EXPECT_EQ(number, 8);
        }
    }
}

TEST(PdfAnnotations, CommonKeysAndKinds) {
    // Object 99 is named as an appearance and as a pop-up but is never defined, which gives the
    // two cases of a missing object. Object 30 is reached through the catalog's /Names and serves
    // the link that gives its destination by name.
    TestPdfDocument doc(PageWithAnnots(
        {
            {8, "<< /Type /Annot /Subtype /Text /Rect [200 700 100 600] /F 4 /Contents (note) /T (me) /NM (n1) "
                "/M (D:20240101) /AP 99 0 R /AS /On /Open true /Name /Comment /Popup 9 0 R /Subj (s) /C [1 0 0] >>"},
            {9, "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] /Open false /Parent 8 0 R >>"},
            {10, "<< /Subtype /Caret /RD [1 2 3 0] /Sy /P /CA 0.5 >>"},
            {11, "<< /Subtype /Square /RD 12 0 R /IC [0 0 1] /BE << /S /C >> /CA 0.25 >>"},
            {12, "[4 3 2 1]"},
            {13, "<< /Subtype /FreeText /Q 2.9 /DA (/Helv 12 Tf) /DS (font: 12pt) /Popup 9 0 R >>"},
            {14, "<< /Subtype /Polygon /Vertices 15 0 R /IC [1 1 0] /LE [/None /None] /T (after) >>"},
            {15, "[0 0 100 0 100 100]"},
            {16, "<< /Subtype /Line /LE [/OpenArrow /None] >>"},
            {17, "<< /Subtype /Link /Rect [0 0 1 1] /AP << /N 5 0 R >> /Dest [] /H /I /Border [0 0 2] >>"},
            {18, "<< /Subtype /Text /Open 5 >>"},
            {19, "<< /Subtype /Stamp /Name /Approved /rect [1 2 3 4] >>"},
            {20, "<< /Subtype /FileAttachment /FS << /Type /Filespec /F (report.csv) >> /Name /Paperclip >>"},
            {21, "<< /Subtype /Ink /InkList [[0 0 5 5]] >>"},
            {22, "<< /Subtype /Highlight /QuadPoints [0 0 1 0 0 1 1 1] >>"},
            {23, "<< /Subtype /Link /Dest /chap1 >>"},
            {24, "<< /Subtype /Circle /Popup 99 0 R >>"},
            {25, "<< /Subtype /FileAttachment /FS (plain.txt) >>"},
            {30, "<< /Names [(chap1) [3 0 R /Fit]] >>"},
        },
        "", "/Names << /Dests 30 0 R >>"));
    ASSERT_EQ(doc.OpenAll(), 0);
    int result = 1;

    auto text = ReadAnnotation(doc, 8, &result);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(result, 0);
    auto* note = static_cast<Cpdfannottext*>(text.get());
    EXPECT_EQ(note->m_kind, kAnnotText);
    ASSERT_NE(note->m_rect, nullptr);
    // The corners stand in the dictionary as [200 700 100 600], larger ones first. They come back
    // in order, the smaller x and y before the larger: 100, 600, 200, 700.
    EXPECT_DOUBLE_EQ(note->m_rect[0], 100);
    EXPECT_DOUBLE_EQ(note->m_rect[1], 600);
    EXPECT_DOUBLE_EQ(note->m_rect[2], 200);
    EXPECT_DOUBLE_EQ(note->m_rect[3], 700);
    EXPECT_EQ(note->m_flags, 4u);
    EXPECT_STREQ(note->m_contents.GetStr(), "note");
    EXPECT_STREQ(note->m_title.GetStr(), "me");
    EXPECT_STREQ(note->m_nm.GetStr(), "n1");
    EXPECT_STREQ(note->m_moddate.GetStr(), "D:20240101");
    EXPECT_STREQ(note->m_subject.GetStr(), "s");
    EXPECT_EQ(note->m_ap, nullptr);  // the appearance object does not exist
    ASSERT_NE(note->m_as, nullptr);
    // Names keep their leading slash when stored, here and in the checks below.
    EXPECT_STREQ(note->m_as, "/On");
    EXPECT_NE(note->m_color, nullptr);
    EXPECT_EQ(note->m_open, 1);
    EXPECT_STREQ(note->m_name, "/Comment");
    // The dictionary has no /CA, so this is the value an annotation starts with.
    EXPECT_DOUBLE_EQ(note->m_opacity, 1.0);
    ASSERT_NE(note->m_popup, nullptr);
    EXPECT_EQ(note->m_popup->m_kind, kAnnotPopup);
    EXPECT_EQ(note->m_popup->m_open, 0);
    EXPECT_DOUBLE_EQ(note->m_popup->m_rect[2], 10);

    // /RD holds differences: read as they stand, not swapped like a rectangle.
    auto caret = ReadAnnotation(doc, 10, &result);
    ASSERT_EQ(result, 0);
    auto* c = static_cast<Cpdfannotcaret*>(caret.get());
    ASSERT_NE(c->m_rd, nullptr);
    EXPECT_DOUBLE_EQ(c->m_rd[0], 1);
    EXPECT_DOUBLE_EQ(c->m_rd[1], 2);
    EXPECT_DOUBLE_EQ(c->m_rd[2], 3);
    EXPECT_DOUBLE_EQ(c->m_rd[3], 0);
    EXPECT_STREQ(c->m_sy, "/P");
    EXPECT_DOUBLE_EQ(c->m_opacity, 1.0);  // a caret reads no /CA

    auto square = ReadAnnotation(doc, 11, &result);
    ASSERT_EQ(result, 0);
    auto* sq = static_cast<Cpdfannotsquare*>(square.get());
    EXPECT_EQ(sq->m_kind, kAnnotSquare);
    // Here /RD is a reference to object 12, [4 3 2 1]. It is followed, and the order of the
    // numbers is kept.
    EXPECT_DOUBLE_EQ(sq->m_rd[0], 4);
    EXPECT_DOUBLE_EQ(sq->m_rd[3], 1);
    EXPECT_NE(sq->m_ic, nullptr);
    EXPECT_NE(sq->m_be, nullptr);
    EXPECT_DOUBLE_EQ(sq->m_opacity, 0.25);

    auto freetext = ReadAnnotation(doc, 13, &result);
    ASSERT_EQ(result, 0);
    auto* ft = static_cast<Cpdfannotfreetext*>(freetext.get());
    // /Q is 2.9 in the dictionary: the fraction is cut off, not rounded up to 3.
    EXPECT_EQ(ft->m_q, 2);
    EXPECT_STREQ(ft->m_da.GetStr(), "/Helv 12 Tf");
    EXPECT_STREQ(ft->m_ds.GetStr(), "font: 12pt");
    // Object 9 does exist, so the null shows that this kind takes no pop-up even when its
    // dictionary names one.
    EXPECT_EQ(ft->m_popup, nullptr);

    auto polygon = ReadAnnotation(doc, 14, &result);
    ASSERT_EQ(result, 0);
    auto* poly = static_cast<Cpdfannotpoly*>(polygon.get());
    EXPECT_EQ(poly->m_kind, kAnnotPolygon);
    ASSERT_NE(poly->m_vertices, nullptr);
    EXPECT_NE(poly->m_ic, nullptr);
    EXPECT_NE(poly->m_le, nullptr);
    // /T stands behind the reference to the vertices and two more keys. Getting it right shows
    // that the walk over the keys stayed in object 14 after the vertices were found in object 15.
    EXPECT_STREQ(poly->m_title.GetStr(), "after");
    // The vertices' position is inside the referenced array object.
    doc.GetInput()->RestoreState(poly->m_vertices);
    Ccomdoubletbl vertices;
    ASSERT_EQ(doc.ReadRealArray(&vertices), 0);
    // Six numbers, that is three points of two coordinates each. They are read only now: the
    // annotation itself keeps just the position of the array.
    EXPECT_EQ(vertices.GetCount(), 6);

    auto line = ReadAnnotation(doc, 16, &result);
    ASSERT_EQ(result, 0);
    EXPECT_NE(static_cast<Cpdfannotline*>(line.get())->m_le, nullptr);
    EXPECT_EQ(static_cast<Cpdfannotline*>(line.get())->m_l, nullptr);

    auto link = ReadAnnotation(doc, 17, &result);
    ASSERT_EQ(result, 0);
    auto* l = static_cast<Cpdfannotlink*>(link.get());
    EXPECT_EQ(l->m_ap, nullptr);  // a link reads no appearance
    ASSERT_NE(l->m_dest, nullptr);
    // An empty /Dest array still makes a destination object, with page 0 and no parameters. Real
    // pages count from 1, as the named destination below shows.
    EXPECT_EQ(l->m_dest->m_pageno, 0);
    EXPECT_EQ(l->m_dest->m_params, nullptr);
    EXPECT_STREQ(l->m_h, "/I");
    EXPECT_NE(l->m_border, nullptr);

    auto badOpen = ReadAnnotation(doc, 18, &result);
    // The value 5 is no boolean. Unlike a missing appearance or pop-up, which is passed over, a
    // value of the wrong type fails the whole annotation.
    EXPECT_EQ(result, -23);

    auto stamp = ReadAnnotation(doc, 19, &result);
    ASSERT_EQ(result, 0);
    EXPECT_STREQ(static_cast<Cpdfannotstamp*>(stamp.get())->m_name, "/Approved");
    EXPECT_EQ(stamp->m_rect, nullptr);  // keys are matched case by case

    auto file = ReadAnnotation(doc, 20, &result);
    ASSERT_EQ(result, 0);
    auto* attachment = static_cast<Cpdfannotfile*>(file.get());
    ASSERT_NE(attachment->m_fs, nullptr);
    EXPECT_STREQ(attachment->m_fs->m_filename.GetStr(), "report.csv");
    EXPECT_STREQ(attachment->m_name, "/Paperclip");
    // /FS may be a file specification dictionary, as in object 20, or a plain string, as here.
    // Both end up in the same file name member.
    auto plainFile = ReadAnnotation(doc, 25, &result);
    ASSERT_EQ(result, 0);
    EXPECT_STREQ(static_cast<Cpdfannotfile*>(plainFile.get())->m_fs->m_filename.GetStr(), "plain.txt");

    auto ink = ReadAnnotation(doc, 21, &result);
    ASSERT_EQ(result, 0);
    EXPECT_NE(static_cast<Cpdfannotink*>(ink.get())->m_inklist, nullptr);
    auto markup = ReadAnnotation(doc, 22, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(markup->m_kind, kAnnotHighlight);
    EXPECT_NE(static_cast<Cpdfannottxtmarkup*>(markup.get())->m_quadpoints, nullptr);

    // A destination given as a name is looked up like a string.
    auto named = ReadAnnotation(doc, 23, &result);
    ASSERT_EQ(result, 0);
    // The name /chap1 finds the string (chap1) in object 30. Its array names object 3, the first
    // page, hence page number 1.
    EXPECT_EQ(static_cast<Cpdfannotlink*>(named.get())->m_dest->m_pageno, 1);
    EXPECT_EQ(static_cast<Cpdfannotlink*>(named.get())->m_dest->m_fit, kFitFit);

    // A pop-up the file does not hold is left out.
    auto circle = ReadAnnotation(doc, 24, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(circle->m_kind, kAnnotCircle);
    EXPECT_EQ(circle->m_popup, nullptr);

    // Clear returns the owned parts to their unread state.
    note->Clear();
    EXPECT_EQ(note->m_rect, nullptr);
    EXPECT_EQ(note->m_popup, nullptr);
    EXPECT_EQ(note->m_name, nullptr);
    EXPECT_EQ(note->m_open, 0);
}

TEST(PdfAnnotations, ActionsFollowTheSwitch) {
    // The /Next of object 10 is object 10 itself, so reading the chain to its end would never
    // finish.
    TestPdfDocument doc(PageWithAnnots({{8, "<< /Subtype /Link /A << /S /Named /N /NextPage >> >>"},
                                        {9, "<< /Subtype /Link /A 10 0 R >>"},
                                        {10, "<< /S /URI /URI (http://example.jp/) /Next 10 0 R >>"}},
                                       ""));
    ASSERT_EQ(doc.OpenAll(), 0);
    int result = 1;
    auto off = ReadAnnotation(doc, 8, &result);
    ASSERT_EQ(result, 0);
    // Without a call to SetActionReading the /A key is passed over and gives no error.
    EXPECT_EQ(off->m_action, nullptr);
    // The switch acts on later reads only: object 8 is read again into a new annotation, and the
    // one made before stays without its action.
    doc.SetActionReading(1);
    auto on = ReadAnnotation(doc, 8, &result);
    ASSERT_EQ(result, 0);
    ASSERT_NE(on->m_action, nullptr);
    EXPECT_EQ(on->m_action->m_type, 9);
    // An action chain that names itself gives no action; the link is still read.
    auto loop = ReadAnnotation(doc, 9, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(loop->m_action, nullptr);
}

TEST(PdfAnnotations, PageListAndOwnership) {
    // The page lists 8, 9, 10, 77 and 11. Object 77 is not defined, and 9 is listed although it
    // also belongs to 8 as its pop-up.
    TestPdfDocument doc(PageWithAnnots({{8, "<< /Subtype /Text /Popup 9 0 R >>"},
                                        {9, "<< /Subtype /Popup /Parent 8 0 R >>"},
                                        {10, "<< /Subtype /Sound >>"},
                                        {11, "<< /Subtype /Square >>"}},
                                       "8 0 R 9 0 R 10 0 R 77 0 R 11 0 R"));
    ASSERT_EQ(doc.OpenAll(), 0);
    ASSERT_EQ(doc.SelectPage(1), 0);
    Cpdfpage* page = doc.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->m_annots, nullptr);
    // The text, its pop-up, and the square; the listed pop-up, the sound and the missing
    // object make no object.
    ASSERT_EQ(page->m_annots->GetCount(), 3);
    // The list hands out its entries under another pointer type, hence the cast. What it returns
    // is good only until the table is emptied further down.
    auto at = [&](int i) { return reinterpret_cast<Cpdfannotcom*>(page->m_annots->GetValue(i, nullptr)); };
    EXPECT_EQ(at(0)->m_kind, kAnnotText);
    EXPECT_EQ(at(1)->m_kind, kAnnotPopup);
    // The same object, not an equal one. A second copy made from the page's own entry for object 9
    // would show up here.
    EXPECT_EQ(at(1), at(0)->m_popup);
    EXPECT_EQ(at(2)->m_kind, kAnnotSquare);
    // The pop-up carries the page number too, though it was reached through its text annotation
    // and not through the list.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(i)->m_page, 1);
    EXPECT_EQ(doc.GetAnnotationTable().GetCount(), 3);
    // The table deletes the pop-up once, through its annotation.
    doc.GetAnnotationTable().RemoveAll();
    EXPECT_EQ(doc.GetAnnotationTable().GetCount(), 0);

    TestPdfDocument off(PageWithAnnots({{8, "<< /Subtype /Text >>"}}, "8 0 R"));
    // The switch is set before the document is opened and the page selected. With reading off the
    // page has no list at all, which differs from an empty one.
    off.SetAnnotationReading(0);
    ASSERT_EQ(off.OpenAll(), 0);
    ASSERT_EQ(off.SelectPage(1), 0);
    EXPECT_EQ(off.GetCurrentPage()->m_annots, nullptr);
}

}  // namespace

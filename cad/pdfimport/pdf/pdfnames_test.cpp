/*
 * Builds small PDFs in memory from pairs of object number and body, opens them and checks what is
 * kept of destination names, viewer preferences, the form dictionary and the option bits. Several
 * bodies refer to a number that is not in the list; such a free object has to count as absent and
 * not as an error. Refusals are checked by their code, with the option word set before the
 * document is opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "cad/pdfimport/pdf/pdfdoc_testing.h"

namespace {

// The text of the array value at the position.
std::string ArrayAt(Cpdfbase& doc, const Cpdfreadsts& position) {
    // A lookup yields a position, not text, so the tokenizer is moved there for the reading and
    // then put back where it was.
    Cpdfreadsts back;
    doc.GetInput()->SaveState(&back);
    doc.GetInput()->RestoreState(&position);
    Cwstring text;
    doc.ReadValueText(&text);
    doc.GetInput()->RestoreState(&back);
    return text.GetStr();
}

TEST(PdfNames, NameTreesAndTheCatalogsDestsDictionary) {
    TestPdfDocument doc(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 4 0 R >> >>"},
                                  {2, "<< /Type /Pages /Kids [3 0 R] >>"},
                                  {3, "<< /Type /Page >>"},
                                  {4, "<< /Kids [5 0 R 9 0 R 6 0 R] >>"},
                                  {5, "<< /Limits [(A) (M)] /Names [(Apple) [3 0 R /Fit] (Lime) 7 0 R] >>"},
                                  {6, "<< /Limits [(N) (Z)] /Names [(Pear) [3 0 R /XYZ 0 0 0]] >>"},
                                  {7, "[3 0 R /FitH 100]"}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    ASSERT_EQ(doc.ReadNameTree(), 0);
    const Cpdfnamestree* tree = doc.GetNameTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->m_kids.size(), 2u);  // the free kid 9 is skipped
    EXPECT_STREQ(tree->m_kids[0]->m_low.GetStr(), "A");
    EXPECT_STREQ(tree->m_kids[0]->m_high.GetStr(), "M");
    Cpdfreadsts at;
    ASSERT_EQ(doc.FindDestination("Pear", &at), 0);
    EXPECT_NE(ArrayAt(doc, at).find("/XYZ"), std::string::npos);
    // Lime's value is the reference 7 0 R, not an array in place, so the position must also lead
    // to the array of object 7.
    ASSERT_EQ(doc.FindDestination("Lime", &at), 0);
    EXPECT_NE(ArrayAt(doc, at).find("/FitH"), std::string::npos);
    // Banana sorts within the first kid's limits A to M but is not among its names: lying in the
    // range is not enough for a hit.
    EXPECT_EQ(doc.FindDestination("Banana", &at), Cpdfbase::kAbsent);

    // A catalog's /Dests is a dictionary of names: found by key, not as a tree.
    TestPdfDocument old(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /Dests << /Chapter1 [3 0 R /Fit] /Chapter2 5 0 R >> >>"},
                                  {2, "<< /Type /Pages /Kids [3 0 R] >>"},
                                  {3, "<< /Type /Page >>"},
                                  {5, "[3 0 R /FitV 20]"}}));
    ASSERT_EQ(old.OpenAll(), 0);
    // The later key is asked for first, so the second lookup must not depend on where the first
    // one ended.
    ASSERT_EQ(old.FindDestination("Chapter2", &at), 0);
    EXPECT_NE(ArrayAt(old, at).find("/FitV"), std::string::npos);
    ASSERT_EQ(old.FindDestination("Chapter1", &at), 0);
    EXPECT_NE(ArrayAt(old, at).find("/Fit"), std::string::npos);
    EXPECT_EQ(old.FindDestination("Chapter3", &at), Cpdfbase::kAbsent);
}

// The first body makes a loop of two nodes, 4 to 5 and back to 4; the second makes node 5 its own
// kid.
TEST(PdfNames, NameTreeCyclesEndWithACode) {
    for (const char* kids : {"[4 0 R]", "[5 0 R]"}) {
        TestPdfDocument doc(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 4 0 R >> >>"},
                                      {2, "<< /Type /Pages /Kids [] >>"},
                                      {4, "<< /Kids [5 0 R] >>"},
                                      {5, std::string("<< /Kids ") + kids + " >>"}}));
        ASSERT_EQ(doc.OpenAll(), 0);
        EXPECT_EQ(doc.ReadNameTree(), -23) << kids;
        Cpdfreadsts at;
        // A lookup in a broken tree repeats the tree's code, so a caller can tell it from a name
        // that is absent.
        EXPECT_EQ(doc.FindDestination("x", &at), -23) << kids;
    }
}

TEST(PdfNames, ViewerPreferencesAndTheForm) {
    TestPdfDocument doc(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /ViewerPreferences << /HideToolbar 7 0 R /HideMenubar 9 0 R "
                                      "/FitWindow true /NonFullScreenPageMode /UseOutlines /Direction /L2R >> "
                                      "/AcroForm << /Fields [] /DA (/Helv 0 Tf) /SigFlags 3 /DR 9 0 R /XFA 8 0 R >> >>"},
                                  {2, "<< /Type /Pages /Kids [] >>"},
                                  {7, "true"},
                                  {8, "<< /Length 0 >>\nstream\n\nendstream"}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    const Cpdfvprefer* v = doc.GetRoot().m_vprefer.get();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_hidetoolbar, 1);
    // Object 9 is free, so the preference keeps its default of 0; /DR below refers to the same
    // number and stays null.
    EXPECT_EQ(v->m_hidemenubar, 0);
    EXPECT_EQ(v->m_fitwindow, 1);
    // Names are kept with their leading slash.
    EXPECT_STREQ(v->m_nonfullscreenpagemode, "/UseOutlines");
    EXPECT_EQ(v->m_righttoleft, 0);
    const Cpdfacroform* form = doc.GetAcroForm();
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->m_fieldspos, nullptr);
    EXPECT_EQ(form->m_drpos, nullptr);
    EXPECT_STREQ(form->m_da.GetStr(), "/Helv 0 Tf");
    EXPECT_EQ(form->m_sigflags, 3);
    EXPECT_NE(form->m_xfapos, nullptr);
    // XFA forms are refused when the options say so.
    TestPdfDocument strict(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /XFA [] >> >>"}, {2, "<< /Type /Pages >>"}}));
    // 9 is 1001 in binary, so bits 0 and 3 are set, and bit 3 is the one that refuses the form.
    // Open still succeeds; the refusal comes from read_pagetree.
    strict.SetOptions(9);
    ASSERT_EQ(strict.Open(), 0);
    EXPECT_EQ(strict.read_pagetree(nullptr, 1, 0), -192);
    EXPECT_EQ(TestFlagBit(3, 9), 1);
    // Output intents are refused with bit 1 of the options, read without it.
    for (int options : {1, 3}) {
        // 1 sets bit 0 alone and 3 sets bits 0 and 1, so the same file passes first and then gives
        // -191.
        TestPdfDocument intents(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /OutputIntents [<< /S /GTS_PDFA1 >>] >>"},
                                          {2, "<< /Type /Pages /Kids [] /Count 0 >>"}}));
        intents.SetOptions(options);
        ASSERT_EQ(intents.Open(), 0);
        EXPECT_EQ(intents.read_pagetree(nullptr, 1, 0), options == 3 ? -191 : 0) << options;
    }
    // Every bit of -1 is set, so the 0 can only come from the range check on the bit number.
    EXPECT_EQ(TestFlagBit(5, -1), 0);
}

}  // namespace

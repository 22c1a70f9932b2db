// The interactive form: the field tree with inherited values, check boxes and radio
// buttons with their on states, choice options, signature dictionaries, and broken trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>
#include <string>

#include "cad/pdfimport/pdf/pdfaction.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdfform.h"

namespace {

// Wraps the given form objects in a one-page document. Numbers 1, 2, 3, 90 and 91 are assigned
// here and replace an entry the caller passed under them, so test objects must use other numbers.
// 90 and 91 are empty streams that the appearance dictionaries of the tests share. The fields and
// annots texts go between the brackets of /Fields and /Annots as they are, so a field can be
// listed in one, both or neither.
std::string FormDocument(std::map<int, std::string> objects, const std::string& fields, const std::string& annots) {
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields + "] >> >>";
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
    objects[90] = "<< /Length 0 >>\nstream\n\nendstream";
    objects[91] = "<< /Length 0 >>\nstream\n\nendstream";
    return BuildPdf(objects);
}

// Opens the document and then reads the page tree, stopping at the first negative result and
// returning it; BrokenTrees compares that code with its table. SetState(0) runs only after both
// steps succeed.
int OpenWithForms(TestPdfDocument& doc) {
    int result = doc.Open();
    if (result >= 0) result = doc.read_pagetree(nullptr, 1, 1);
    if (result >= 0) doc.SetState(0);
    return result;
}

// Looks a field up by object number and checks its class in one step: the result is null both when
// FindField gives null and when the object is of another class. A derived class passes too, so
// Field<Cpdfformchkbox> also accepts a radio button and Field<Cpdfformcombo> a list; the tests
// compare m_fieldkind where that matters.
template <typename T>
T* Field(TestPdfDocument& doc, int number) {
    return dynamic_cast<T*>(doc.FindField(number));
}

std::string Value(const Cstrtbl& table, int i) {
    const char* text = table.GetString(i);
    return text != nullptr ? text : "<none>";
}

TEST(PdfForms, FieldTreeAndKinds) {
    // Two hex digits make one byte, so these 8192 digits stand for 4096 bytes of 0xAA, the length
    // and content checked further down.
    const std::string signature(8192, 'A');
    // Each object covers one shape of field. The flags pick the class within a type: /Btn with
    // 32768 is a radio button, with 65536 a push button and with neither a check box; /Ch with
    // 131072 is a combo, otherwise a list. References 98 (in /Fields) and 99 (the /V of 62) have
    // no object on purpose. Only 21, 22 and the link 81 are on the page.
    TestPdfDocument doc(FormDocument(
        {
            {20, "<< /T (name) /FT /Tx /Ff 4096 /V (val) /Kids [21 0 R 22 0 R] >>"},
            {21, "<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [0 0 10 10] /P 3 0 R /MaxLen 8 >>"},
            {22, "<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [0 20 10 30] /P 3 0 R >>"},
            {30, "<< /T (grp) /FT /Btn /Ff 32768 /V /B /Kids [31 0 R 32 0 R] >>"},
            {31, "<< /Subtype /Widget /Parent 30 0 R /AP << /N << /A 90 0 R /Off 91 0 R >> >> /AS /Off >>"},
            {32, "<< /Subtype /Widget /Parent 30 0 R /AP << /N 33 0 R >> >>"},
            {33, "<< /Off 91 0 R /B 90 0 R >>"},
            {40, "<< /Subtype /Widget /FT /Btn /T (chk) /AP << /N << /Off 91 0 R >> >> >>"},
            {41, "<< /Subtype /Widget /FT /Btn /T (chk2) /V /Yes /Opt [(first) (second)] "
                 "/AP << /N << /Yes 90 0 R /Off 91 0 R >> >> >>"},
            {42, "<< /Subtype /Widget /FT /Btn /Ff 32768 /T (r2) /V /Yes /AP << /N << /Yes 90 0 R >> >> >>"},
            {50, "<< /Subtype /Widget /FT /Ch /Ff 131072 /T (cmb) /Opt [(One) [(e2) (Two)]] /I [0 2] /V (Two) >>"},
            {51, "<< /Subtype /Widget /FT /Ch /Ff 131072 /T (cmb2) /Opt [(A) <42>] >>"},
            {60, "<< /Subtype /Widget /FT /Sig /T (sig) /V 61 0 R /DV 61 0 R /Rect [1 2 3 4] >>"},
            {61, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Name (Taro) /Reason (ok) "
                 "/Location (Tokyo) /M (D:20240101) /ByteRange [0 840 960 240] /Contents <" + signature + "> >>"},
            {62, "<< /Subtype /Widget /FT /Sig /T (empty) /V 99 0 R >>"},
            {70, "<< /Subtype /Widget /FT /Ch /T (lst) /Opt [(a) (b)] /TI 1 /V [(a) (b)] >>"},
            {80, "<< /Subtype /Widget /FT /Btn /Ff 65536 /T (btn) /AA << /Fo << /S /Named /N /X >> "
                 "/Bl << /S /URI /URI (x) >> >> >>"},
            {81, "<< /Subtype /Link /Rect [0 0 5 5] >>"},
        },
        "20 0 R 30 0 R 40 0 R 41 0 R 42 0 R 50 0 R 51 0 R 60 0 R 62 0 R 70 0 R 80 0 R 98 0 R",
        "21 0 R 22 0 R 81 0 R"));
    // Comes before opening because the /AA of field 80 is read along with the form tree.
    doc.SetActionReading(1);
    // The result is 0 although /Fields ends with 98 0 R, which names no object: a dangling entry
    // does not fail the form.
    ASSERT_EQ(OpenWithForms(doc), 0);

    // A parent holding the name and value; its two widgets inherit the text type.
    auto* parent = dynamic_cast<Cpdfformprt*>(doc.FindField(20));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->m_fieldkind, kFieldParent);
    EXPECT_STREQ(parent->m_title.GetStr(), "name");
    EXPECT_EQ(Value(parent->m_values, 0), "val");
    EXPECT_EQ(parent->m_fieldflags, 4096u);
    // Both kids hang below the parent, and each points back to it through m_parentfield. Neither
    // side owns the other through these pointers.
    ASSERT_EQ(parent->m_kids.GetCount(), 2);
    auto* first = Field<Cpdfformtext>(doc, 21);
    auto* second = Field<Cpdfformtext>(doc, 22);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_parentfield, parent);
    EXPECT_EQ(second->m_parentfield, parent);
    // /MaxLen stands in the widget's own dictionary, so it is found on the widget and not on the
    // parent.
    EXPECT_EQ(first->m_maxlen, 8);
    // Page numbers start at 1; /P 3 0 R is the first page.
    EXPECT_EQ(first->m_page, 1);
    EXPECT_EQ(parent->m_firstchild, first);
    // A parent field has no box of its own, so FindTerminalField goes down to the first real
    // widget, here 21.
    EXPECT_EQ(FindTerminalField(parent), first);

    // Radio buttons: the on state of each, the second through an indirect /N.
    auto* group = dynamic_cast<Cpdfformprt*>(doc.FindField(30));
    // /FT and /Ff stand only on this parent. 31 and 32 carry neither and still become radio
    // buttons, so the class choice has to look at the inherited values.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Value(group->m_values, 0), "B");
    auto* a = Field<Cpdfformradio>(doc, 31);
    auto* b = Field<Cpdfformradio>(doc, 32);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The on state is the first name other than /Off, wherever /Off stands: it comes second in 31
    // and first in 33. It is stored without its slash, while m_as keeps the slash.
    EXPECT_STREQ(a->m_onstate.GetStr(), "A");
    EXPECT_STREQ(b->m_onstate.GetStr(), "B");
    EXPECT_STREQ(a->m_as, "/Off");

    // A box drawn only in its off state is kept without an on state.
    auto* offOnly = Field<Cpdfformchkbox>(doc, 40);
    ASSERT_NE(offOnly, nullptr);
    EXPECT_TRUE(offOnly->m_onstate.IsEmpty());
    auto* box = Field<Cpdfformchkbox>(doc, 41);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_fieldkind, kFieldCheckBox);
    EXPECT_STREQ(box->m_onstate.GetStr(), "Yes");
    // A check box stores its name value without the slash, so it compares directly with m_onstate.
    EXPECT_EQ(Value(box->m_values, 0), "Yes");
    // Kind 4 is what a name value gives; the list below gets 5 for an array, and the signature
    // field 2 for a reference.
    EXPECT_EQ(box->m_valuekind, 4);
    // Of the two texts in /Opt only the first is kept, as m_opt holds a single string.
    EXPECT_STREQ(box->m_opt.GetStr(), "first");
    auto* radio = Field<Cpdfformradio>(doc, 42);
    ASSERT_NE(radio, nullptr);
    // A radio button keeps the slash of its own value, unlike the check box above. Code that
    // compares it with m_onstate, which has none, must allow for that.
    EXPECT_EQ(Value(radio->m_values, 0), "/Yes");

    auto* combo = Field<Cpdfformcombo>(doc, 50);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->m_fieldkind, kFieldCombo);
    ASSERT_EQ(combo->m_options.GetCount(), 2);
    // A plain string option is only a text. A pair is written export value first and text second,
    // so [(e2) (Two)] gives the text "Two" and the export "e2".
    EXPECT_STREQ(combo->m_options.Get(0)->m_text.GetStr(), "One");
    EXPECT_TRUE(combo->m_options.Get(0)->m_export.IsEmpty());
    EXPECT_STREQ(combo->m_options.Get(1)->m_text.GetStr(), "Two");
    EXPECT_STREQ(combo->m_options.Get(1)->m_export.GetStr(), "e2");
    ASSERT_EQ(combo->m_selected.GetCount(), 2);
    EXPECT_EQ(combo->m_selected.GetValue(0, nullptr), 0);
    // Indices are kept as written: 2 lies past the two options, so an entry of m_selected need not
    // name an entry of m_options.
    EXPECT_EQ(combo->m_selected.GetValue(1, nullptr), 2);
    EXPECT_EQ(Value(combo->m_values, 0), "Two");
    auto* combo2 = Field<Cpdfformcombo>(doc, 51);
    ASSERT_NE(combo2, nullptr);
    ASSERT_EQ(combo2->m_options.GetCount(), 2);
    // The hex string <42> is the single byte 0x42, the letter B; options accept both string
    // notations.
    EXPECT_STREQ(combo2->m_options.Get(1)->m_text.GetStr(), "B");

    auto* list = Field<Cpdfformlist>(doc, 70);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_fieldkind, kFieldList);
    EXPECT_EQ(list->m_topindex, 1);
    // An array value gives one table entry for each string, so several selected rows are kept.
    ASSERT_EQ(list->m_values.GetCount(), 2);
    EXPECT_EQ(Value(list->m_values, 1), "b");
    EXPECT_EQ(list->m_valuekind, 5);

    // The signature dictionary: names with their slash, the bytes as written.
    auto* sign = Field<Cpdfformsign>(doc, 60);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->m_valuekind, 2);
    ASSERT_NE(sign->m_sigdic, nullptr);
    const Cpdfsigndic& dic = *sign->m_sigdic;
    EXPECT_STREQ(dic.m_filter.GetStr(), "/Adobe.PPKLite");
    EXPECT_STREQ(dic.m_subfilter.GetStr(), "/adbe.pkcs7.detached");
    EXPECT_STREQ(dic.m_signame.GetStr(), "Taro");
    EXPECT_STREQ(dic.m_reason.GetStr(), "ok");
    EXPECT_STREQ(dic.m_location.GetStr(), "Tokyo");
    EXPECT_STREQ(dic.m_sigdate.GetStr(), "D:20240101");
    EXPECT_EQ(dic.m_siglength, 4096);
    const auto* bytes = static_cast<const unsigned char*>(dic.m_sigbytes.GetData());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0xAA);
    EXPECT_EQ(bytes[4095], 0xAA);
    // One byte past m_siglength must be readable and zero, so the buffer holds at least 4097 bytes
    // for a signature of 4096.
    EXPECT_EQ(bytes[4096], 0);
    // The four numbers are only read and stored. The gap from 840 to 960 is 120 bytes, far less
    // than the 8192 digits of /Contents, and the field is read all the same.
    ASSERT_EQ(dic.m_byterange.GetCount(), 4);
    EXPECT_EQ(dic.m_byterange.GetValue(1, nullptr), 840);
    EXPECT_EQ(dic.m_byterange.GetValue(2, nullptr), 960);
    auto* unsigned_ = Field<Cpdfformsign>(doc, 62);
    ASSERT_NE(unsigned_, nullptr);
    EXPECT_EQ(unsigned_->m_sigdic, nullptr);
    // The kind of /V is recorded even when its reference leads nowhere, so only m_sigdic tells
    // whether there is a signature dictionary.
    EXPECT_EQ(unsigned_->m_valuekind, 2);

    // Only the first trigger of /AA.
    auto* button = Field<Cpdfformbtn>(doc, 80);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->m_aa, nullptr);
    // /Fo is written before /Bl, so trigger 5 and type 9 belong to /Fo and its /Named action; the
    // /URI action of /Bl is not kept.
    EXPECT_EQ(button->m_aa->m_trigger, 5);
    EXPECT_EQ(button->m_aa->m_type, 9);

    // The page takes its widgets from the tree, and reads only the link itself.
    const int owned = doc.GetAnnotationTable().GetCount();
    // Counted before the page is selected, so that the last check can tell how many annotations
    // the page added.
    ASSERT_EQ(doc.SelectPage(1), 0);
    Clongtbl* annots = doc.GetCurrentPage()->m_annots;
    ASSERT_NE(annots, nullptr);
    ASSERT_EQ(annots->GetCount(), 3);
    // The table holds pointers as integers. Equal values prove that the page refers to the very
    // objects of the form tree and not to second copies.
    EXPECT_EQ(annots->GetValue(0, nullptr), reinterpret_cast<Clongval>(first));
    EXPECT_EQ(annots->GetValue(1, nullptr), reinterpret_cast<Clongval>(second));
    EXPECT_EQ(doc.GetAnnotationTable().GetCount(), owned + 1);
}

TEST(PdfForms, BrokenTrees) {
    // Each case is a set of objects, the /Fields entries and the expected result. The cycles, a
    // /Parent that is itself a widget, and a widget for which no /FT can be found end with -23;
    // references to objects that do not exist are passed over with 0.
    struct {
        const char* name;
        std::map<int, std::string> objects;
        const char* fields;
        int result;
    } cases[] = {
        {"kids cycle", {{100, "<< /T (a) /Kids [101 0 R] >>"}, {101, "<< /T (b) /Kids [100 0 R] >>"}}, "100 0 R", -23},
        {"parent cycle",
         {{110, "<< /Subtype /Widget /FT /Tx /Parent 111 0 R >>"},
          {111, "<< /T (p) /Parent 112 0 R >>"},
          {112, "<< /T (q) /Parent 111 0 R >>"}},
         "110 0 R",
         -23},
        {"parent is a widget",
         {{120, "<< /Subtype /Widget /FT /Tx /T (t) >>"}, {121, "<< /Subtype /Widget /FT /Tx /Parent 120 0 R >>"}},
         "120 0 R 121 0 R",
         -23},
        {"no field type", {{130, "<< /Subtype /Widget /T (x) >>"}}, "130 0 R", -23},
        {"missing kid", {{140, "<< /T (k) /Kids [99 0 R] >>"}}, "140 0 R 98 0 R", 0},
        // Every level names the next twice: read once each, not 2^40 times.
        {"shared kids", {}, "200 0 R", 0},
    };
    // Builds a chain of objects 200 to 239: level 0 makes 200, which names 201 twice, and level 39
    // makes 239, which names 240 twice. cases[5] is the "shared kids" entry, so a new case must go
    // after it or the index must change.
    for (int level = 0; level < 40; ++level) {
        const std::string next = std::to_string(201 + level) + " 0 R";
        cases[5].objects[200 + level] = "<< /T (l) /Kids [" + next + " " + next + "] >>";
    }
    cases[5].objects[240] = "<< /Subtype /Widget /FT /Tx /T (leaf) >>";
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPdfDocument doc(FormDocument(c.objects, c.fields, ""));
        // EXPECT rather than ASSERT, so one failing case does not stop the rest; the trace shows
        // its name.
        EXPECT_EQ(OpenWithForms(doc), c.result);
    }
}

TEST(PdfForms, InheritedKindThroughParentWithoutForms) {
    // A widget that a page reads by itself: its kind comes from the parent's type.
    TestPdfDocument doc(FormDocument({{20, "<< /FT /Ch /Ff 131072 /T (p) /Kids [21 0 R] >>"},
                                      {21, "<< /Subtype /Widget /Parent 20 0 R /T (c) >>"},
                                      {22, "<< /Subtype /Widget /FT /Tx /Parent 20 0 R >>"}},
                                     "20 0 R", "21 0 R 22 0 R"));
    // 22 is not among the /Kids of 20 and is tied to it only by its /Parent. Its own /FT /Tx wins
    // over the parent's /Ch, while 21 has no type and takes the parent's, flags included.
    ASSERT_EQ(doc.OpenAll(), 0);
    ASSERT_EQ(doc.SelectPage(1), 0);
    Clongtbl* annots = doc.GetCurrentPage()->m_annots;
    ASSERT_NE(annots, nullptr);
    ASSERT_EQ(annots->GetCount(), 2);
    auto* combo = reinterpret_cast<Cpdfformcombo*>(annots->GetValue(0, nullptr));
    EXPECT_EQ(combo->m_fieldkind, kFieldCombo);
    // The integer goes back to the common base class first, since dynamic_cast needs a pointer to
    // a polymorphic class to check the real type.
    auto* text = dynamic_cast<Cpdfformtext*>(reinterpret_cast<Cpdfannotcom*>(annots->GetValue(1, nullptr)));
    ASSERT_NE(text, nullptr);
    // Both children share the parent made by the first.
    ASSERT_NE(combo->m_parentfield, nullptr);
    EXPECT_EQ(text->m_parentfield, combo->m_parentfield);
    EXPECT_STREQ(combo->m_parentfield->m_title.GetStr(), "p");
    // Only the shared parent is listed; the two children have a parent and so do not count as top
    // fields.
    EXPECT_EQ(doc.GetFieldList().GetCount(), 1);
}

#ifdef VT_SOURCE_DIR
// The annotations and fields of the fixture page, as written and as qpdf lays it out.
TEST(PdfForms, FixtureFilesWrittenAndRewritten) {
    const std::vector<std::string> made = MakeFixtures();
    int checked = 0;
    for (const std::string& path : made) {
        // Other fixtures have different pages; only those with "/annots" in their path hold the 14
        // annotations expected below.
        if (path.find("/annots") == std::string::npos) continue;
        SCOPED_TRACE(path);
        ++checked;
        TestPdfFile doc;
        doc.SetActionReading(1);
        ASSERT_EQ(doc.OpenFile(path.c_str()), 0);
        ASSERT_EQ(doc.Open(), 0);
        ASSERT_EQ(doc.read_pagetree(nullptr, 1, 1), 0);
        doc.SetState(0);
        ASSERT_EQ(doc.SelectPage(1), 0);
        Clongtbl* annots = doc.GetCurrentPage()->m_annots;
        ASSERT_NE(annots, nullptr);
        ASSERT_EQ(annots->GetCount(), 14);
        // The indices 0 to 13 used below follow the order of the page's /Annots.
        auto at = [&](int i) { return reinterpret_cast<Cpdfannotcom*>(annots->GetValue(i, nullptr)); };

        auto* link = dynamic_cast<Cpdfannotlink*>(at(0));
        ASSERT_NE(link, nullptr);
        EXPECT_DOUBLE_EQ(link->m_rect[0], 72);
        EXPECT_DOUBLE_EQ(link->m_rect[3], 720);
        ASSERT_NE(link->m_dest, nullptr);
        EXPECT_EQ(link->m_dest->m_pageno, 2);
        EXPECT_EQ(link->m_dest->m_fit, kFitXyz);
        // The destination's top is measured down from the upper edge: 720 on a page 792 high
        // becomes 72. The link's rectangle above stays in PDF coordinates, where 720 is still 720.
        EXPECT_NEAR(link->m_dest->m_params[1], 792 - 720, 1e-6);

        // This target hangs on an action, whereas the first link holds its destination directly in
        // m_dest.
        auto* named = dynamic_cast<Cpdfactgoto*>(at(1)->m_action);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->m_dest.m_pageno, 2);
        EXPECT_EQ(named->m_dest.m_fit, kFitFit);
        auto* remote = dynamic_cast<Cpdfactgotor*>(at(2)->m_action);
        ASSERT_NE(remote, nullptr);
        EXPECT_STREQ(remote->m_file.GetStr(), "other.pdf");
        EXPECT_EQ(remote->m_newwindow, 2);
        EXPECT_EQ(remote->m_dest.m_pageno, 1);
        EXPECT_EQ(remote->m_dest.m_fit, kFitFit);
        auto* launch = dynamic_cast<Cpdfactlaunch*>(at(3)->m_action);
        ASSERT_NE(launch, nullptr);
        EXPECT_STREQ(launch->m_filespec.m_filename.GetStr(), "setup.exe");
        auto* uri = dynamic_cast<Cpdfacturi*>(at(4)->m_action);
        ASSERT_NE(uri, nullptr);
        EXPECT_STREQ(uri->m_uri.GetStr(), "https://example.jp/a");
        // m_next chains the actions in the order they run: the URI, a jump to page 1, then one of
        // type 9, where a null pointer ends the chain.
        auto* second = dynamic_cast<Cpdfactgoto*>(uri->m_next);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->m_dest.m_pageno, 1);
        EXPECT_EQ(second->m_dest.m_fit, kFitH);
        ASSERT_NE(second->m_next, nullptr);
        EXPECT_EQ(second->m_next->m_type, 9);
        EXPECT_EQ(second->m_next->m_next, nullptr);

        auto* note = dynamic_cast<Cpdfannottext*>(at(5));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->m_open, 1);
        // The popup is one object, reached both as entry 6 of the page and through its note.
        EXPECT_EQ(at(6), note->m_popup);

        auto* name1 = dynamic_cast<Cpdfformtext*>(at(7));
        auto* other = dynamic_cast<Cpdfformtext*>(at(8));
        ASSERT_NE(name1, nullptr);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(name1->m_parentfield, nullptr);
        EXPECT_EQ(name1->m_parentfield, other->m_parentfield);
        EXPECT_STREQ(name1->m_parentfield->m_title.GetStr(), "name");
        // The value and flags are written on the parent, so they are looked up through
        // m_parentfield.
        EXPECT_EQ(Value(name1->m_parentfield->m_values, 0), "Taro");
        EXPECT_EQ(name1->m_parentfield->m_fieldflags, 4096u);
        EXPECT_EQ(name1->m_page, 1);

        auto* small = dynamic_cast<Cpdfformradio*>(at(9));
        auto* large = dynamic_cast<Cpdfformradio*>(at(10));
        ASSERT_NE(small, nullptr);
        ASSERT_NE(large, nullptr);
        EXPECT_STREQ(small->m_onstate.GetStr(), "S");
        EXPECT_STREQ(large->m_onstate.GetStr(), "L");
        // The group's value "L" equals the on state of the second button, which makes that one the
        // chosen button.
        EXPECT_EQ(Value(small->m_parentfield->m_values, 0), "L");

        auto* agree = dynamic_cast<Cpdfformchkbox*>(at(11));
        ASSERT_NE(agree, nullptr);
        EXPECT_STREQ(agree->m_onstate.GetStr(), "Yes");
        EXPECT_EQ(Value(agree->m_values, 0), "Yes");

        auto* city = dynamic_cast<Cpdfformcombo*>(at(12));
        ASSERT_NE(city, nullptr);
        ASSERT_EQ(city->m_options.GetCount(), 2);
        EXPECT_STREQ(city->m_options.Get(1)->m_text.GetStr(), "Osaka");
        EXPECT_STREQ(city->m_options.Get(1)->m_export.GetStr(), "osk");
        ASSERT_EQ(city->m_selected.GetCount(), 1);

        auto* sign = dynamic_cast<Cpdfformsign*>(at(13));
        ASSERT_NE(sign, nullptr);
        ASSERT_NE(sign->m_sigdic, nullptr);
        EXPECT_STREQ(sign->m_sigdic->m_filter.GetStr(), "/Adobe.PPKLite");
        EXPECT_EQ(sign->m_sigdic->m_siglength, 64);
        EXPECT_EQ(sign->m_sigdic->m_byterange.GetCount(), 4);
        EXPECT_STREQ(sign->m_sigdic->m_reason.GetStr(), "check");

        // The fields without a parent: the two groups, the box, the combo and the signature.
        EXPECT_EQ(doc.GetFieldList().GetCount(), 5);
    }
    // Leaves the test as skipped rather than passed when no matching fixture could be made.
    if (checked == 0) GTEST_SKIP() << "fixtures not made";
    EXPECT_GE(checked, 1);
}

// The hyperlinked shape of a LibreOffice drawing: a link with its URI action.
TEST(PdfForms, LibreOfficeLink) {
    const std::vector<std::string> made = MakeFixtures();
    const std::string path = TestFolderPath() + "/fixtures/libreoffice-links.pdf";
    // The file counts only if MakeFixtures reports it, so the test is skipped when LibreOffice
    // gave no output.
    if (std::find(made.begin(), made.end(), path) == made.end()) GTEST_SKIP() << "LibreOffice did not write it";
    TestPdfFile doc;
    doc.SetActionReading(1);
    ASSERT_EQ(doc.OpenAll(path.c_str()), 0);
    ASSERT_EQ(doc.SelectPage(1), 0);
    Clongtbl* annots = doc.GetCurrentPage()->m_annots;
    ASSERT_NE(annots, nullptr);
    ASSERT_EQ(annots->GetCount(), 1);
    auto* link = dynamic_cast<Cpdfannotlink*>(reinterpret_cast<Cpdfannotcom*>(annots->GetValue(0, nullptr)));
    ASSERT_NE(link, nullptr);
    // m_rect is a pointer and is checked before its corners are read.
    ASSERT_NE(link->m_rect, nullptr);
    // The shape is 4 cm by 1 cm.
    EXPECT_NEAR(link->m_rect[2] - link->m_rect[0], 4 / 2.54 * 72, 1.0);
    // At 72 points to the inch, 4 cm is about 113.4 points and 1 cm about 28.3; the tolerance of
    // one point is roughly a third of a millimetre.
    EXPECT_NEAR(link->m_rect[3] - link->m_rect[1], 1 / 2.54 * 72, 1.0);
    auto* uri = dynamic_cast<Cpdfacturi*>(link->m_action);
    ASSERT_NE(uri, nullptr);
    EXPECT_STREQ(uri->m_uri.GetStr(), "https://example.jp/guide");
}
#endif

}  // namespace

// Form XObjects, graphics-state parameter dictionaries with their soft masks, the /F of a
// data stream, and the key finder of appearance dictionaries.
#include <gtest/gtest.h>

#include <string>

#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdfgstate.h"
#include "cad/pdfimport/pdf/pdfxobjform.h"

namespace {

// The /Length entry is added from the data's size, so callers leave it out of their dictionary
// text; empty data give /Length 0.
std::string Stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Objects 1 and 2 are overwritten with the catalog and an empty page tree, so the tests number
// their own objects from 3.
std::string Pdf(std::map<int, std::string> objects) {
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    return BuildPdf(objects);
}

// Moves the tokenizer to the object's value before binding the reader, since the readers start
// from wherever it stands. A reader that has ReadStreamKeys is started through it, any other
// through Read.
template <typename Reader>
int ReadObject(TestPdfDocument& doc, int number, Reader* reader) {
    if (int r = GotoObjectValue(doc, number); r < 0) return r;
    reader->Bind(doc.GetInput(), &doc);
    if constexpr (requires { reader->ReadStreamKeys(); })
        return reader->ReadStreamKeys();
    else
        return reader->Read();
}

TEST(PdfFormXObject, KeysOfAForm) {
    TestPdfDocument doc(Pdf({{3, Stream("/Type /XObject /Subtype /Form /BBox [100 50 0 0] /Matrix [2 0 0 3 10 20] "
                                        "/Resources << /Font << /F1 5 0 R >> >> /Group << /S /Transparency >>",
                                        "0 0 m 1 1 l S")},
                             {4, Stream("/Subtype /Form /BBox [0 0 1 1] /Resources 9 0 R /Matrix [1 2]", "")},
                             {6, Stream("/Subtype /Form /FormType 2 /BBox [0 0 1 1]", "")}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    Cpdfxobjform form;
    ASSERT_EQ(ReadObject(doc, 3, &form), 0);
    EXPECT_EQ(form.m_subtype, 2);
    // Object 3 has no /FormType, so this is the default that ReadStreamKeys sets.
    EXPECT_EQ(form.m_formtype, 1);
    // The file gives the corners as 100 50 0 0; the rectangle comes back ordered, with the smaller
    // x and y first.
    EXPECT_EQ(form.m_bbox[0], 0);
    EXPECT_EQ(form.m_bbox[1], 0);
    EXPECT_EQ(form.m_bbox[2], 100);
    EXPECT_EQ(form.m_bbox[3], 50);
    ASSERT_NE(form.m_matrix, nullptr);
    EXPECT_EQ(form.m_matrix->a, 2);
    EXPECT_EQ(form.m_matrix->d, 3);
    EXPECT_EQ(form.m_matrix->e, 10);
    EXPECT_EQ(form.m_matrix->f, 20);
    ASSERT_NE(form.m_resources, nullptr);
    // Object 5 is not in this document, so the test asks only for the saved position of the fonts
    // and not for a font.
    EXPECT_NE(form.m_resources->m_fontpos, nullptr);
    EXPECT_NE(form.m_group, nullptr);
    ASSERT_EQ(form.DecodeFilters(), 0);
    // With no /Filter the data pass through unchanged: 13 bytes, without the line break that
    // stands before endstream.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(form.GetData()), form.GetLength()), "0 0 m 1 1 l S");

    // Resources naming an absent object: none, and the read succeeds. A short matrix
    // keeps the identity's other entries.
    Cpdfxobjform sparse;
    ASSERT_EQ(ReadObject(doc, 4, &sparse), 0);
    EXPECT_EQ(sparse.m_resources, nullptr);
    EXPECT_EQ(sparse.m_group, nullptr);
    ASSERT_NE(sparse.m_matrix, nullptr);
    EXPECT_EQ(sparse.m_matrix->a, 1);
    EXPECT_EQ(sparse.m_matrix->b, 2);
    EXPECT_EQ(sparse.m_matrix->d, 1);

    // Object 6 has /FormType 2, and the error from ReadKey has to come out of the whole read.
    Cpdfxobjform wrongType;
    EXPECT_EQ(ReadObject(doc, 6, &wrongType), -23);

    // No Bind was called, so the binding check must end the read before the tokenizer is touched.
    Cpdfxobjform unbound;
    EXPECT_EQ(unbound.ReadStreamKeys(), -13);
}

// Object 3 places two decoys ahead of the wanted key: an /N inside the nested /D and an /N as an
// array element. Reading 5 0 R afterwards shows both that they were passed over, as 7 0 R would
// have come from /D, and that FindKey stops right before the value.
TEST(PdfFormXObject, FindKeyStaysAtTheDictionaryLevel) {
    TestPdfDocument doc(Pdf({{3, "<< /D << /N 7 0 R /Off 8 0 R >> /Arr [ /N ] /N 5 0 R >>"},
                             {4, "<< /D << /N 1 >> >>"}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    ASSERT_EQ(GotoObjectValue(doc, 3), 0);
    ASSERT_EQ(doc.FindKey("/N"), 0);
    char reference[32];
    ASSERT_GE(doc.ReadRefText(reference, sizeof reference), 0);
    EXPECT_STREQ(reference, "5 0 R");
    // The one /N here lies a level deeper, so the search has to reach the end of the outer
    // dictionary and report -23.
    ASSERT_EQ(GotoObjectValue(doc, 4), 0);
    EXPECT_EQ(doc.FindKey("/N"), -23);
}

TEST(PdfGraphicsState, ParameterDictionaries) {
    TestPdfDocument doc(Pdf({{3, "<< /Type /ExtGState /LW 2 /Font [5 0 R 12] >>"},
                             {4, "<< /BM /Screen /ca 0.5 /CA 7 0 R /SMask /None >>"},
                             {5, "<< /BM /Multiply /SMask << /S /Luminosity /G 6 0 R >> >>"},
                             {6, Stream("/Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >>", "")},
                             {7, "0.25"},
                             {8, "<< /SMask << /S /Shape /G 99 0 R >> >>"},
                             {9, "<< /SMask << /S /Alpha /G 6 0 R >> /BM [/Multiply /Normal] /ca 0.5 >>"}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    Cpdfextgstate plain;
    // Object 3 has no blend mode, alpha or mask key, so the values checked below are the defaults.
    ASSERT_EQ(ReadObject(doc, 3, &plain), 0);
    EXPECT_EQ(plain.m_blendmode, kBlendNormal);
    EXPECT_EQ(plain.m_fillalpha, 1.0);
    EXPECT_EQ(plain.m_strokealpha, 1.0);
    EXPECT_EQ(plain.m_softmask, nullptr);

    Cpdfextgstate screen;
    // The blend mode /Screen is read as Normal without an error. The stroke alpha is a reference
    // to object 7, so 0.25 shows that it was followed, and /SMask /None leaves no mask.
    ASSERT_EQ(ReadObject(doc, 4, &screen), 0);
    EXPECT_EQ(screen.m_blendmode, kBlendNormal);
    EXPECT_EQ(screen.m_fillalpha, 0.5);
    EXPECT_EQ(screen.m_strokealpha, 0.25);
    EXPECT_EQ(screen.m_softmask, nullptr);

    Cpdfextgstate masked;
    ASSERT_EQ(ReadObject(doc, 5, &masked), 0);
    EXPECT_EQ(masked.m_blendmode, kBlendMultiply);
    ASSERT_NE(masked.m_softmask, nullptr);
    EXPECT_EQ(masked.m_softmask->m_subtype, kSoftMaskLuminosity);
    ASSERT_NE(masked.m_softmask->m_group, nullptr);
    // The mask's group is read as a full form: 10 is the right edge of object 6's /BBox, and the
    // inner m_group is the position of that form's own /Group.
    EXPECT_EQ(masked.m_softmask->m_group->m_bbox[2], 10);
    EXPECT_NE(masked.m_softmask->m_group->m_group, nullptr);

    // A group naming an absent object ends the mask's reading with -180 and leaves it
    // attached without group; an unknown subtype stays -999.
    Cpdfextgstate missing;
    EXPECT_EQ(ReadObject(doc, 8, &missing), -180);
    ASSERT_NE(missing.m_softmask, nullptr);
    EXPECT_EQ(missing.m_softmask->m_group, nullptr);
    EXPECT_EQ(missing.m_softmask->m_subtype, kSoftMaskUnknown);

    // A blend mode given as an array is no name of the table: Normal, and the keys around
    // it are read.
    Cpdfextgstate array;
    EXPECT_EQ(ReadObject(doc, 9, &array), 0);
    EXPECT_EQ(array.m_blendmode, kBlendNormal);
    EXPECT_EQ(array.m_fillalpha, 0.5);
    ASSERT_NE(array.m_softmask, nullptr);
    EXPECT_EQ(array.m_softmask->m_subtype, kSoftMaskAlpha);
}

TEST(PdfDataStream, FileSpecificationPosition) {
    TestPdfDocument doc(Pdf({{3, Stream("/F (data.bin) /Filter /FlateDecode", "")},
                             {4, Stream("/F << /Type /Filespec /F (x.bin) >>", "abc")},
                             {5, Stream("/F 77 0 R", "abc")}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    // One object serves all three reads, so each read has to drop what the one before it left.
    Cpdfstreamdat stream;
    // A plain file name string is a file reference too.
    ASSERT_EQ(ReadObject(doc, 3, &stream), 0);
    ASSERT_NE(stream.m_fileposition, nullptr);
    // The filter is listed although the stream is empty; nothing is decoded in this step.
    EXPECT_EQ(stream.m_filters.GetCount(), 1);
    ASSERT_EQ(ReadObject(doc, 4, &stream), 0);
    ASSERT_NE(stream.m_fileposition, nullptr);
    // The embedded bytes abc are still decoded when /F is present, which gives the length 3.
    ASSERT_EQ(stream.DecodeFilters(), 0);
    EXPECT_EQ(stream.GetLength(), 3);
    // Object 77 does not exist: the read succeeds, and the null position shows that the one from
    // object 4 is gone.
    ASSERT_EQ(ReadObject(doc, 5, &stream), 0);
    EXPECT_EQ(stream.m_fileposition, nullptr);
}

}  // namespace

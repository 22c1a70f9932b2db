/*
 * Checks colour conversion at two levels: on spaces put together by hand, and on spaces read from
 * small PDF documents built in memory. Convert presets the output to -1 and packs the return code
 * and the three channels into one Rgb, so a single comparison also shows when nothing was written.
 * ReadAndConvert puts the reader in front of the same step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"

namespace {

// An unexpected error is reported with the name but does not stop the test, so the result may be
// null.
std::unique_ptr<Cpdfcscom> Space(const char* name) {
    int error = 0;
    std::unique_ptr<Cpdfcscom> space(CreateColorSpace(name, &error));
    EXPECT_EQ(error, 0) << name;
    return space;
}

// Tint transforms: exponential between the given ends (N 1); a calculator without a
// program that hands its inputs through.
std::unique_ptr<Cpdffunction> Linear(std::initializer_list<double> c0, std::initializer_list<double> c1) {
    auto f = std::make_unique<Cpdffunction>();
    f->m_functiontype = 2;
    f->m_exponent = 1;
    f->m_domain.Add(0);
    f->m_domain.Add(1);
    // The start values go into m_encode and the end values into m_decode; their number sets the
    // number of outputs.
    for (double v : c0) f->m_encode.Add(v);
    for (double v : c1) f->m_decode.Add(v);
    return f;
}
std::unique_ptr<Cpdffunction> PassThrough(int passes) {
    auto f = std::make_unique<Cpdffunction>();
    f->m_functiontype = 4;
    f->m_decoded = 1;
    // Each pass adds one input and one output, both limited to 0 to 1. Tint takes its input count
    // from m_domain, so four passes carry all four components.
    for (int i = 0; i < passes; ++i) {
        f->m_domain.Add(0), f->m_domain.Add(1);
        f->m_range.Add(0), f->m_range.Add(1);
    }
    return f;
}

// A conversion result in one value, return code first.
struct Rgb {
    int result, r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Lets a failed comparison print the code and channels in readable form.
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << c.result << " (" << c.r << ", " << c.g << ", " << c.b << ")";
}
Rgb Convert(Cpdfcscom& space, double c0, double c1 = 0, double c2 = 0, double c3 = 0) {
    // No conversion yields -1, so a channel still at -1 was not written.
    Cpdfrgb out{-1, -1, -1};
    const int r = space.ToRgb(&out, c0, c1, c2, c3);
    return {r, out.red, out.green, out.blue};
}

TEST(PdfColorSpaces, DeviceAndCalibratedFamilies) {
    // Components not given are zero. White in Lab expects 254 for green because the matrix gives
    // about 0.99997 there, and 254.99 is cut, while red and blue come out just above 1 and are
    // clamped.
    struct {
        const char* name;
        double c[4];
        Rgb want;
    } cases[] = {
        {"/DeviceGray", {0.5}, {0, 127, 127, 127}},
        {"/CalGray", {1}, {0, 255, 255, 255}},
        {"/DeviceRGB", {0.2, 0.4, 1}, {0, 51, 102, 255}},
        {"/CalRGB", {1.2, -0.5, 0}, {0, 255, 0, 0}},  // held to 0..255
        {"/DeviceGray", {1.2}, {0, 255, 255, 255}},
        {"/DeviceCMYK", {0, 0, 0, 0}, {0, 255, 255, 255}},
        {"/DeviceCMYK", {1, 0, 0, 0}, {0, 0, 255, 255}},
        {"/CalCMYK", {0, 0, 0, 1}, {0, 0, 0, 0}},
        {"/DeviceCMYK", {0.5, 0, 0, 0.5}, {0, 64, 128, 128}},
        {"/Lab", {100, 0, 0}, {0, 255, 254, 255}},
        {"/Lab", {50, 0, 0}, {0, 46, 46, 46}},
        {"/Lab", {0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto space = Space(c.name);
        // The space is dereferenced next, so a null one must end the test here.
        ASSERT_TRUE(space) << c.name;
        EXPECT_EQ(Convert(*space, c.c[0], c.c[1], c.c[2], c.c[3]), c.want) << c.name << " " << c.c[0];
    }
    int error = 0;
    EXPECT_EQ(CreateColorSpace("/RGB", &error), nullptr);  // inline-image abbreviations are not names of spaces
    EXPECT_EQ(error, -23);
    EXPECT_EQ(Space("/DeviceRGB")->ToRgb(nullptr, 0, 0, 0, 0), -11);
}

TEST(PdfColorSpaces, IndexedHoldsItsIndexInsideTheTable) {
    Cpdfcsindexed space;
    space.m_base = Space("/DeviceRGB");
    space.m_hival = 1;
    // Two RGB entries: blue at index 0 and red at index 1. Six bytes over hival + 1 = 2 entries
    // give the width of 3 that the conversion derives.
    const unsigned char bytes[] = {0, 0, 0xFF, 0xFF, 0, 0};
    space.m_lookup.reset(new unsigned char[6]);
    std::memcpy(space.m_lookup.get(), bytes, 6);
    space.m_lookuplength = 6;
    EXPECT_EQ(Convert(space, 1), (Rgb{0, 255, 0, 0}));
    EXPECT_EQ(Convert(space, 0), (Rgb{0, 0, 0, 255}));
    EXPECT_EQ(Convert(space, 2.5), (Rgb{0, 255, 0, 0}));  // past hival: the last entry
    EXPECT_EQ(Convert(space, -1), (Rgb{0, 0, 0, 255}));
    space.m_hival = 0;
    EXPECT_EQ(Convert(space, 0), (Rgb{0, -1, -1, -1}));  // nothing written
}

TEST(PdfColorSpaces, SeparationAndDeviceNThroughTheirTintTransforms) {
    Cpdfcsseparation separation;
    EXPECT_EQ(Convert(separation, 0.5), (Rgb{0, -1, -1, -1}));  // without parts: untouched
    separation.m_alternate = Space("/DeviceRGB");
    // From white at tint 0 to red at tint 1, so 0.5 gives (1, 0.5, 0.5), which is 255, 127, 127.
    separation.m_tinttransform = Linear({1, 1, 1}, {1, 0, 0});
    EXPECT_EQ(Convert(separation, 1), (Rgb{0, 255, 0, 0}));
    EXPECT_EQ(Convert(separation, 0.5), (Rgb{0, 255, 127, 127}));
    // One output more than the four that Tint accepts.
    separation.m_tinttransform = Linear({0, 0, 0, 0, 0}, {1, 1, 1, 1, 1});
    EXPECT_EQ(Convert(separation, 1).result, -23);  // five outputs

    // A CMYK alternate takes the outputs in their order: cyan stays cyan.
    Cpdfcsdevicen devicen;
    for (const char* n : {"/Cyan", "/Magenta", "/Yellow", "/Black"}) devicen.m_names.AddString(n);
    // Without its parts a DeviceN space fails, unlike the Separation space above.
    EXPECT_EQ(Convert(devicen, 1).result, -23);
    devicen.m_alternate = Space("/DeviceCMYK");
    devicen.m_tinttransform = PassThrough(4);
    EXPECT_EQ(Convert(devicen, 1, 0, 0, 0), (Rgb{0, 0, 255, 255}));
    EXPECT_EQ(Convert(devicen, 0, 0, 1, 0), (Rgb{0, 255, 255, 0}));

    // A colorant of the attributes that has the first name's own space converts directly.
    auto spot = std::make_unique<Cdevicencolorants>();
    spot->m_name.Set("/Cyan");
    spot->m_space = Space("/DeviceGray");
    devicen.m_colorants.push_back(std::move(spot));
    EXPECT_EQ(Convert(devicen, 0.5), (Rgb{0, 127, 127, 127}));
    // The flag turns the colorant lookup off, so the same space goes through the tint transform to
    // CMYK again and gives cyan rather than grey.
    devicen.m_nchannel = 1;
    EXPECT_EQ(Convert(devicen, 1, 0, 0, 0), (Rgb{0, 0, 255, 255}));
}

// Success with the output untouched is the expected result, and the component count stays unknown
// until an alternate is there.
TEST(PdfColorSpaces, NestedSpacesWithoutTheirPartsConvertNothing) {
    Cpdfcspattern pattern;
    Cpdfcsiccbased icc;
    EXPECT_EQ(Convert(pattern, 1), (Rgb{0, -1, -1, -1}));
    EXPECT_EQ(Convert(icc, 1), (Rgb{0, -1, -1, -1}));
    EXPECT_EQ(icc.GetComponentCount(), -23);
    icc.m_alternate = Space("/DeviceRGB");
    EXPECT_EQ(Convert(icc, 1, 0, 1), (Rgb{0, 255, 0, 255}));
    EXPECT_EQ(icc.GetComponentCount(), 3);
}

// The colour space of object 2 (other objects given too) read and converted.
Rgb ReadAndConvert(const std::string& body, std::initializer_list<double> c, std::map<int, std::string> more = {}) {
    // Objects 1 and 2 are always set here, replacing whatever the caller gave under those numbers.
    more[1] = "<< /Type /Catalog >>";
    more[2] = body;
    TestPdfDocument doc(BuildPdf(more));
    // A document that cannot be opened shows up as a wrong Rgb in the caller's comparison, with
    // the error code in it.
    if (int r = doc.Open(); r < 0) return {r, 0, 0, 0};
    if (int r = doc.GotoObject(2); r < 0) return {r, 0, 0, 0};
    // Past the object header, to the value.
    Cpdfinput* in = doc.GetInput();
    in->SetInObject(1);
    // Gives up looking for the header after four tokens, so odd input cannot loop.
    for (int guard = 0; guard < 4; ++guard) {
        int error = 0, length = 0;
        const char* token = in->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return {-1, 0, 0, 0};
        if (std::string(token).find(" obj") != std::string::npos) break;
    }
    int error = 0;
    std::unique_ptr<Cpdfcscom> space(doc.ReadColorSpace(&error));
    // A null space gives its error code with zero channels, which is why the failing cases below
    // expect zeros and not -1.
    if (!space) return {error, 0, 0, 0};
    std::vector<double> v(c);
    // Fills the components not given with zeros.
    v.resize(4);
    return Convert(*space, v[0], v[1], v[2], v[3]);
}

TEST(PdfColorSpaces, ReadFromTheFile) {
    // The stream in object 3 contains zero bytes, so its string is built with an explicit length,
    // or it would end at the first one. The function in object 5 pushes two zeros after its two
    // inputs, giving cyan, magenta, 0, 0. There is no object 9, so 9 0 R stands for a missing
    // object.
    const std::map<int, std::string> objects = {
        {3, "<< /Length 6 >>\nstream\n" + std::string("\0\0\xFF\xFF\0\0", 6) + "\nendstream"},
        {4, "<< /N 3 /Length 4 >>\nstream\nabcd\nendstream"},
        {5, "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] /Length 9 >>\nstream\n{ 0 0 }\nendstream"},
        {6, "[/DeviceN [/Cyan /Magenta] /DeviceCMYK 5 0 R]"},
    };
    // The body becomes object 2, so the Indexed space based on 2 0 R contains itself and must end
    // at the depth limit with -23. The pattern case goes through object 6 and the function in
    // object 5: tints 0 and 1 give pure magenta, 255, 0, 255.
    struct {
        std::string body;
        std::initializer_list<double> c;
        Rgb want;
    } cases[] = {
        {"/DeviceGray", {0.5}, {0, 127, 127, 127}},
        {"[/Indexed /DeviceRGB 1 <0000FFFF0000>]", {1}, {0, 255, 0, 0}},
        {"[/Indexed /DeviceRGB 1 3 0 R]", {0}, {0, 0, 0, 255}},
        {"[/Indexed /DeviceRGB 1 9 0 R]", {0}, {0, -1, -1, -1}},  // missing lookup: nothing written
        {"[/Indexed 9 0 R 1 <0000FFFF0000>]", {0}, {0, -1, -1, -1}},  // missing base: nothing written
        {"[/ICCBased 4 0 R]", {0, 1, 0}, {0, 0, 255, 0}},
        {"[/CalRGB << /WhitePoint [0.95 1 1.09] /Gamma [2.2 2.2 2.2] >>]", {1, 0, 1}, {0, 255, 0, 255}},
        {"[/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>]", {1}, {0, 255, 0, 0}},
        {"[/Separation /Spot /DeviceRGB 9 0 R]", {1}, {0, -1, -1, -1}},  // missing tint transform
        {"[/Separation /Spot 9 0 R << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]", {1}, {0, -1, -1, -1}},
        {"[/ICCBased << /Alternate 9 0 R /N 1 >>]", {0.5}, {0, 127, 127, 127}},  // missing alternate: by /N
        {"[/DeviceN [/Cyan /Magenta] /DeviceCMYK 5 0 R << /Subtype /NChannel >>]", {1, 0}, {0, 0, 255, 255}},
        {"[/DeviceN /Spot /DeviceCMYK 5 0 R << /Colorants << /Spot [/Indexed /DeviceGray 1 <00FF>] >> >>]", {1}, {0, 255, 255, 255}},
        {"[/Pattern 6 0 R]", {0, 1}, {0, 255, 0, 255}},
        {"[/Lab << /WhitePoint [0.95 1 1.09] /Range [-10 10 -10 10] >>]", {50, 0, 0}, {0, 46, 46, 46}},
        {"/Foo", {0}, {-23, 0, 0, 0}},
        {"[]", {0}, {-23, 0, 0, 0}},
        {"[/ICCBased << /N 2 >>]", {0}, {-23, 0, 0, 0}},
        {"[/Indexed 2 0 R 1 <00>]", {0}, {-23, 0, 0, 0}},  // a space that holds itself
        {"[/DeviceN (Cyan) /DeviceCMYK 5 0 R]", {0}, {-23, 0, 0, 0}},
    };
    // Each case builds and opens its own document, so no reader state carries over from one to the
    // next.
    for (const auto& c : cases) EXPECT_EQ(ReadAndConvert(c.body, c.c, objects), c.want) << c.body;
}

}  // namespace

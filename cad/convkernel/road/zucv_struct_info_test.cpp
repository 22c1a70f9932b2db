// The structure info record: kinds, lengths with their units, colours.
#include "cad/convkernel/road/zucv_struct_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CString& s) { return static_cast<const char*>(s); }

// An info part holding the children given as XML text below the root.
void Fill(CZuStructInfoXmlDocument& part, const char* type, const char* length, const char* unit, const char* color) {
    // The header goes in first: SetValue refuses a part whose header or version does not pass, and
    // the children need the root.
    part.SetHeaderInfo();
    CZuXmlNode root = part.GetRootNode();
    if (type) root.AddChildNode("Type").SetValue(type);
    if (length) {
        CZuXmlNode node = root.AddChildNode("Length");
        node.SetValue(length);
        if (unit) node.SetAttr("unit", unit);
    }
    if (color) root.AddChildNode("Color").SetValue(color);
}

}  // namespace

// Each part is read by both kinds, so a case shows which of them accepts the type and how length
// and colour come out.
TEST(StructInfoTest, KindsUnitsAndColours) {
    struct Case {
        const char *type, *length, *unit, *color;
        int horizontal, vertical;
        const char* lengthRead;
        int colorRead;
    };
    // Lengths come back in millimetres: 2.5 in "m" is 2500, 12 in "cm" is 120. An unknown unit
    // such as "km" counts as millimetres, and "3x" is read up to the x, giving 3.
    const Case cases[] = {
        {"vertical", "2.5", "m", "7", 0, 1, "2500.000000", 7},
        {"Horizontal", "12", "cm", nullptr, 1, 0, "120.000000", -1},
        {nullptr, "3x", "km", nullptr, 1, 1, "3.000000", -1},   // no type: each keeps its own
        {"Vertical", nullptr, nullptr, nullptr, 0, 1, "", -1},
        {"Bridge", "1", "mm", "2", 0, 0, "", -1},
    };
    for (const Case& c : cases) {
        CZuStructInfoXmlDocument part;
        Fill(part, c.type, c.length, c.unit, c.color);
        CZuCvStructInfo horizontal;
        CZuCvVerStructInfo vertical;
        EXPECT_EQ(horizontal.SetValue(part), c.horizontal) << (c.type ? c.type : "none");
        EXPECT_EQ(vertical.SetValue(part), c.vertical) << (c.type ? c.type : "none");
        // Picks the kind that accepted the part. When both did, as with no type, the horizontal
        // one stands for the two.
        const CZuCvStructSizedInfo& read = c.horizontal ? static_cast<const CZuCvStructSizedInfo&>(horizontal) : vertical;
        // For "Bridge" both refuse, and what their fields hold then is not checked.
        if (c.horizontal || c.vertical) {
            EXPECT_EQ(Text(read.GetTotalLength()), c.lengthRead) << (c.type ? c.type : "none");
            EXPECT_EQ(read.GetColor(), c.colorRead);
        }
    }
    CZuStructInfoXmlDocument old;
    Fill(old, "Vertical", nullptr, nullptr, nullptr);
    // The type is right here, so the version alone causes the refusal.
    old.GetRootNode().SetAttr("version", "102000");  // newer major version
    EXPECT_EQ(CZuCvVerStructInfo().SetValue(old), 0);
}

TEST(StructInfoTest, WrittenInMillimetresWithSixDecimals) {
    CZuStructInfoXmlDocument part;
    part.SetHeaderInfo();
    CZuCvVerStructInfo info;
    info.SetTotalLength(2500.0);
    info.SetColor(4);
    ASSERT_EQ(info.GetValue(part), 1);
    const CZuXmlNode root = part.GetRootNode();
    EXPECT_EQ(Text(root.GetNode("Type").GetValue()), "Vertical");
    EXPECT_EQ(Text(root.GetNode("Length").GetValue()), "2500.000000");
    EXPECT_EQ(Text(root.GetNode("Length").GetAttr("unit")), "mm");
    EXPECT_EQ(Text(root.GetNode("Color").GetValue()), "4");

    CZuStructInfoXmlDocument bare;
    // A length never set stays empty and a colour of -1 means none; neither gets a child node.
    bare.SetHeaderInfo();
    ASSERT_EQ(CZuCvStructInfo().GetValue(bare), 1);  // nothing set: the type alone
    EXPECT_FALSE(bare.GetRootNode().IsExistNode("Length"));
    EXPECT_FALSE(bare.GetRootNode().IsExistNode("Color"));
    EXPECT_EQ(Text(bare.GetRootNode().GetNode("Type").GetValue()), "Horizontal");
}

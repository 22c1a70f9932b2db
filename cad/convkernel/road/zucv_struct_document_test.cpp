// Structure files: the two layouts, their headers and the version limits of each part.
#include "cad/convkernel/road/zucv_struct_document.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/convkernel/road/zucv_road_testing.h"

namespace {

void WriteHeaders(CZuZipDocument& document) {
    document.GetInfoXmlDocument()->SetHeaderInfo();
    for (const char* name : {"Alignment_H.xml", "Alignment_V.xml", "Struct.xml", "VStruct.xml"}) {
        if (CZuZipXmlDocument* part = document.GetXmlDocument(name)) part->SetHeaderInfo();
    }
}

// A horizontal structure file whose part `name` carries the version text (none: the
// attribute is removed).
std::string HorizontalFile(const road_testing::RouteFolder& folder, const char* name, const char* version) {
    const std::string path = folder.Path(std::string("h_") + (version ? version : "none") + "_" + name + ".kzf");
    CZuStructDocument document;
    WriteHeaders(document);
    WriteHeaders(document);  // twice: still one root each
    CZuXmlNode root = document.GetXmlDocument(name)->GetRootNode();
    if (version != nullptr) {
        root.SetAttr("version", version);
    } else {
        document.GetXmlDocument(name)->ClearChild(nullptr);
        document.GetXmlDocument(name)->AddChildNode(name[0] == 'S' ? "ZuStructData" : "ZuStructHorizontalAlignment");
    }
    EXPECT_EQ(document.SaveDocument(path.c_str()), 1);
    return path;
}

}  // namespace

TEST(StructDocumentTest, LayoutsHeadersAndVersionLimits) {
    road_testing::RouteFolder folder;
    struct Case {
        const char* part;
        const char* version;
        int header;
        int readable;
        int number;  // the part's version as read
    };
    const Case cases[] = {
        {"Struct.xml", "101000", 1, 1, 101000},
        {"Struct.xml", "101999", 1, 1, 101999},
        {"Struct.xml", "102000", 1, 0, 102000},
        {"Alignment_H.xml", "100999", 1, 1, 100999},
        {"Alignment_H.xml", "101000", 1, 0, 101000},
        {"Alignment_V.xml", "101000", 1, 0, 101000},
        {"Struct.xml", nullptr, 0, 1, -1},  // no version: the header check fails
        // Only leading digits count: a blank or a sign before them gives 0.
        {"Struct.xml", " 102000", 1, 1, 0},
        {"Struct.xml", "+102000", 1, 1, 0},
        {"Struct.xml", "102000.5", 1, 0, 102000},
    };
    for (const Case& c : cases) {
        const std::string path = HorizontalFile(folder, c.part, c.version);
        EXPECT_TRUE(road_testing::UnzipTestAccepts(path));
        for (const char* member : {"Info.xml", "Struct.xml", "Alignment_H.xml", "Alignment_V.xml"})
            EXPECT_TRUE(road_testing::XmllintAccepts(path, member)) << member;
        CZuStructDocument read;
        ASSERT_EQ(read.LoadDocument(path.c_str()), 1);
        EXPECT_EQ(read.CheckHeaderInfo(), c.header) << c.part << " " << (c.version ? c.version : "none");
        EXPECT_EQ(read.IsReadVersion(), c.readable) << c.part << " " << (c.version ? c.version : "none");
        EXPECT_EQ(read.GetXmlDocument(c.part)->GetHeaderVersion(), c.number) << c.part << " " << (c.version ? c.version : "none");
    }
    const std::string xml = road_testing::UnzipMember(HorizontalFile(folder, "Struct.xml", "101000"), "Alignment_H.xml");
    EXPECT_NE(xml.find("version=\"100000\""), std::string::npos);
    EXPECT_NE(xml.find("unit=\"mm\""), std::string::npos);
}

// The factory tells the kinds apart by the header check.
TEST(StructDocumentTest, AVerticalFileIsNoHorizontalOne) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("v.kzf");
    CZuStructDocumentV vertical;
    WriteHeaders(vertical);
    ASSERT_EQ(vertical.SaveDocument(path.c_str()), 1);
    EXPECT_TRUE(road_testing::XmllintAccepts(path, "VStruct.xml"));
    CZuStructDocumentV readV;
    ASSERT_EQ(readV.LoadDocument(path.c_str()), 1);
    EXPECT_EQ(readV.CheckHeaderInfo(), 1);
    EXPECT_EQ(readV.IsReadVersion(), 1);
    CZuStructDocument readH;
    ASSERT_EQ(readH.LoadDocument(path.c_str()), 1);
    EXPECT_EQ(readH.CheckHeaderInfo(), 0);

    // An info part from a newer major version is not read.
    CZuStructDocumentV newer;
    WriteHeaders(newer);
    newer.GetInfoXmlDocument()->GetRootNode().SetAttr("version", "102000");
    ASSERT_EQ(newer.SaveDocument(path.c_str()), 1);
    CZuStructDocumentV readNewer;
    ASSERT_EQ(readNewer.LoadDocument(path.c_str()), 1);
    EXPECT_EQ(readNewer.IsReadVersion(), 0);
}

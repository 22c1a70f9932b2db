// Zip documents and the surface document: parts packed and unpacked, header and version
// checks, and containers that name members outside their folder.
#include "cad/convkernel/road/zucv_surface_document.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cad/convkernel/road/zucv_road_testing.h"
#include "platform/files/user_folders.h"

namespace {

// A container of the given members (name, text) written by Python's zipfile.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
    // Names and texts are pasted into single-quoted Python literals, so they must not contain a
    // quote or a backslash. zipfile stores a name with ".." or a leading slash as given, which the
    // test of outside names depends on.
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
    for (const auto& [name, text] : members)
        script += "z.writestr('" + name + "','<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + text + "')\n";
    script += "z.close()\n";
    convkernel_testing::WriteBytes(path + ".py", script);
    // A failed ASSERT here leaves only this helper: the calling test goes on, and the script file
    // stays behind.
    ASSERT_EQ(std::system(("python3 '" + path + ".py' '" + path + "'").c_str()), 0);
    std::filesystem::remove(path + ".py");
}

// The names are sorted, so a comparison does not depend on the packing order; the text is Python's
// list form with the newline that print adds.
std::string Members(const std::string& archive) {
    return road_testing::Run("python3 -c \"import zipfile,sys;print(sorted(zipfile.ZipFile(sys.argv[1]).namelist()))\" '" +
                             archive + "'");
}

TEST(ZuZipDocument, SurfaceDocumentRoundTrip) {
    road_testing::RouteFolder folder;
    // A leftover of the old fixed work folder is never packed.
    const std::string stale = platform::files::PrivateTempFolder() + "/ZipDocTemp";
    std::filesystem::create_directories(stale);
    convkernel_testing::WriteBytes(stale + "/stray.xml", "<x/>");

    const std::string path = folder.Path("surface.zsf");
    {
        // The writing document ends with this block, so what is checked afterwards comes from the
        // file.
        CZuSurfaceDocument document;
        document.GetInfoXmlDocument()->SetHeaderInfo();
        document.GetCoordinateXml()->SetHeaderInfo();
        document.GetTriangleXml()->SetHeaderInfo();
        // The element goes under the root that SetHeaderInfo made, so the header call has to come
        // first.
        document.GetCoordinateXml()->GetRootNode().AddChildNode("P").SetValue("1000 2000 3000");
        ASSERT_EQ(document.SaveDocument(path.c_str()), 1);
    }
    std::filesystem::remove_all(stale);
    EXPECT_EQ(Members(path), "['Coordinates.xml', 'Info.xml', 'Triangles.xml']\n");
    EXPECT_TRUE(road_testing::UnzipTestAccepts(path));
    for (const char* member : {"Info.xml", "Coordinates.xml", "Triangles.xml"})
        EXPECT_TRUE(road_testing::XmllintAccepts(path, member)) << member;
    // The whole start tag is compared, which also fixes the order of the attributes; the info root
    // below must have no "unit".
    EXPECT_NE(road_testing::UnzipMember(path, "Coordinates.xml").find("<ZuSurfaceCoordinateData version=\"100000\" unit=\"mm\">"),
              std::string::npos);
    EXPECT_NE(road_testing::UnzipMember(path, "Info.xml").find("<ZuInfo version=\"100001\"/>"), std::string::npos);

    CZuSurfaceDocument read;
    ASSERT_EQ(read.LoadDocument(path.c_str()), 1);
    EXPECT_EQ(read.CheckHeaderInfo(), 1);
    EXPECT_EQ(read.IsReadVersion(), 1);
    EXPECT_STREQ(read.GetCoordinateXml()->GetRootNode().GetNode("P").GetValue(), "1000 2000 3000");

    CZuSurfaceDocument nowhere;
    // The target's folder does not exist, so packing has nowhere to put the file although the
    // parts themselves can be written.
    EXPECT_EQ(nowhere.SaveDocument(folder.Path("missing/surface.zsf").c_str()), 0);
    EXPECT_EQ(nowhere.LoadDocument(folder.Path("missing.zsf").c_str()), 0);
}

// One pair of part texts with the results expected from the whole document. The two results are
// independent: a header can be wrong while the version still passes.
struct VersionCase {
    const char* info;
    const char* coordinates;
    int check;
    int readable;
};

TEST(ZuZipDocument, HeadersAndVersions) {
    road_testing::RouteFolder folder;
    // The document writes 100001 and 100000. In the first row 100999 and 100500 keep the same
    // major version; in the next two, 101000 in either part alone makes the document unreadable. A
    // missing version fails the header check but not the version check, and so does a wrong root
    // name that has a version.
    const VersionCase cases[] = {
        {"<ZuInfo version=\"100999\"/>", "<ZuSurfaceCoordinateData version=\"100500\"/>", 1, 1},
        {"<ZuInfo version=\"101000\"/>", "<ZuSurfaceCoordinateData version=\"100000\"/>", 1, 0},
        {"<ZuInfo version=\"100001\"/>", "<ZuSurfaceCoordinateData version=\"101000\"/>", 1, 0},
        {"<ZuInfo/>", "<ZuSurfaceCoordinateData version=\"100000\"/>", 0, 1},
        {"<ZuInfo version=\"100001\"/>", "<ZuStructData version=\"100000\"/>", 0, 1},
    };
    int n = 0;
    for (const VersionCase& c : cases) {
        const std::string path = folder.Path("v" + std::to_string(n++) + ".zsf");
        WriteZip(path, {{"Info.xml", c.info},
                        {"Coordinates.xml", c.coordinates},
                        {"Triangles.xml", "<ZuSurfaceTriangleData version=\"100000\"/>"}});
        CZuSurfaceDocument document;
        // Loading succeeds in every row, since header and version faults are no load errors; a
        // caller has to ask for them separately.
        ASSERT_EQ(document.LoadDocument(path.c_str()), 1) << c.info;
        EXPECT_EQ(document.CheckHeaderInfo(), c.check) << c.info << c.coordinates;
        EXPECT_EQ(document.IsReadVersion(), c.readable) << c.info << c.coordinates;
    }
}

TEST(ZuZipDocument, MembersAreMatchedByNameAndOthersIgnored) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("info-only.zsf");
    // The container lacks the coordinate and triangle parts. That does not fail the load, but the
    // document's header check then gives 0 while the info part's own check passes.
    WriteZip(path, {{"INFO.XML", "<ZuInfo version=\"100001\"/>"}, {"extra.xml", "<Other/>"}});
    CZuSurfaceDocument document;
    ASSERT_EQ(document.LoadDocument(path.c_str()), 1);
    EXPECT_EQ(document.GetInfoXmlDocument()->CheckHeaderInfo(), 1);
    EXPECT_EQ(document.CheckHeaderInfo(), 0);
    EXPECT_EQ(document.GetXmlDocument("extra.xml"), nullptr);
    // The search answers for the document's parts, whether or not the container held them.
    EXPECT_EQ(document.GetXmlDocument("coordinates.XML"), document.GetCoordinateXml());
}

// A member named outside the work folder is passed over and written nowhere; the parts of
// the container are read.
TEST(ZuZipDocument, ContainerNamingOutsideWritesNothingThere) {
    road_testing::RouteFolder folder;
    // The three ways out of a folder: climbing at once, an absolute path, and climbing after a
    // step down, where "a/../../evil.xml" comes to "../evil.xml".
    for (const std::string evil : {"../../../../evil.xml", "/tmp/evil-absolute.xml", "a/../../evil.xml"}) {
        const std::string path = folder.Path("evil.zsf");
        WriteZip(path, {{"Info.xml", "<ZuInfo version=\"100001\"/>"}, {evil, "<x/>"}});
        CZuSurfaceDocument document;
        EXPECT_EQ(document.LoadDocument(path.c_str()), 1) << evil;
        EXPECT_EQ(document.GetInfoXmlDocument()->CheckHeaderInfo(), 1) << evil;
        EXPECT_FALSE(std::filesystem::exists(platform::files::PrivateTempFolder() + "/../evil.xml"));
        EXPECT_FALSE(std::filesystem::exists("/tmp/evil-absolute.xml"));
    }
}

TEST(ZuZipDocument, StatusMessages) {
    // The codes -1 to -6 have a text; 0 and -7, just outside that range, give an empty one.
    const std::pair<int, const char*> cases[] = {{0, ""},
                                                 {-1, "三角形がありません。"},
                                                 {-2, "新しい形式のファイルです。"},
                                                 {-3, "不正なファイルです。"},
                                                 {-4, "読み込みに失敗しました。"},
                                                 {-5, "座標が不正です。"},
                                                 {-6, "三角形が不正です。"},
                                                 {-7, ""}};
    for (const auto& [status, text] : cases) EXPECT_STREQ(CZuSurfaceDocument::GetErrMessage(status), text) << status;
}

}  // namespace

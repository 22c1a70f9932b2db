// Surface files: round trips checked with unzip and xmllint, and files written by hand
// (Python's zipfile) with rearranged ids, bad faces and bad points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/road/zucv_surface_document.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"

namespace {

// Shared by both tests with hand-written files, so that what varies between them is the
// coordinates and triangles.
const char kInfo[] = "<ZuInfo version=\"100001\"><SourceType>0</SourceType></ZuInfo>";

// A surface file with these coordinate and triangle bodies.
void WriteSurface(const std::string& path, const std::string& points, const std::string& faces) {
    // The XML is placed inside single-quoted Python strings, so points and faces must hold no
    // single quotes, backslashes or line breaks. Their attributes use double quotes for this
    // reason.
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
    script += "z.writestr('Info.xml','" + decl + kInfo + "')\n";
    script += "z.writestr('Coordinates.xml','" + decl + "<ZuSurfaceCoordinateData version=\"100000\" unit=\"mm\">" + points +
              "</ZuSurfaceCoordinateData>')\n";
    script += "z.writestr('Triangles.xml','" + decl + "<ZuSurfaceTriangleData version=\"100000\">" + faces +
              "</ZuSurfaceTriangleData>')\nz.close()\n";
    convkernel_testing::WriteBytes(path + ".py", script);
    // A failed ASSERT returns from this helper only; the calling test carries on and then fails at
    // its load.
    ASSERT_EQ(std::system(("python3 '" + path + ".py' '" + path + "'").c_str()), 0);
    std::filesystem::remove(path + ".py");
}

}  // namespace

TEST(SurfaceFileTest, RoundTripDropsUnusedPointsAndKeepsVertexOrder) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("surface.zsf");
    CZuCvDtDelaunay s;
    for (const DPoint3D& p : {DPoint3D{0, 0, 1000.5}, DPoint3D{1.0e8, 0, 2000}, DPoint3D{5, 5, 7}, DPoint3D{0, 1.0e8, 3000},
                              DPoint3D{1.0e8, 1.0e8, -12.125}})
        s.GetCoordinates().Add(p);
    // Starting with vertex 3 makes the file's order differ from the one in memory: first use gives
    // 3, 0, 1, 4. Point 2 belongs to no triangle and must vanish from the file.
    s.GetTrianglesRef().Add(ZuCvTriangle(3, 0, 1));
    s.GetTrianglesRef().Add(ZuCvTriangle(1, 4, 3));
    CZuCvSurfaceInfo info;
    // Only the start colour is set; the end colour keeps its default.
    info.SetStartColor(3);
    ASSERT_EQ(s.SaveToFile(path.c_str(), info), 1);
    EXPECT_TRUE(road_testing::UnzipTestAccepts(path));
    for (const char* member : {"Info.xml", "Coordinates.xml", "Triangles.xml"})
        EXPECT_TRUE(road_testing::XmllintAccepts(path, member)) << member;
    const std::string coordinates = road_testing::UnzipMember(path, "Coordinates.xml");
    // Id 1 is point 3, the first vertex of the first triangle, so that triangle is written as "1 2
    // 3".
    EXPECT_NE(coordinates.find("<Pnt id=\"1\">0.000000 100000000.000000 3000.000000</Pnt>"), std::string::npos) << coordinates;
    EXPECT_NE(road_testing::UnzipMember(path, "Triangles.xml").find("<Face>1 2 3</Face>"), std::string::npos);
    EXPECT_NE(road_testing::UnzipMember(path, "Info.xml").find("<StartColor>3</StartColor>"), std::string::npos);

    CZuCvDtDelaunay read;
    ASSERT_EQ(read.LoadFromFile(path.c_str()), 0);
    ASSERT_EQ(read.GetCoordinates().GetCount(), 4);
    ASSERT_EQ(read.GetTriangles().GetCount(), 2);
    // Saved ids run from 1 without gaps, so each is found at its own place and the flag stays 0.
    EXPECT_EQ(read.GetTriangles().GetIsArangeLoad(), 0);
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            // Points are compared through the triangles because their indexes have changed: vertex
            // 3 comes back as 0. Exact equality is possible since values such as 1000.5 and
            // -12.125 fit into six decimals.
            const DPoint3D& a = read.GetCoordinates()[read.GetTriangles()[t].v[k]];
            const DPoint3D& b = s.GetCoordinates()[s.GetTriangles()[t].v[k]];
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_EQ(a.z, b.z);
        }
    }
}

// An empty surface can be saved, but loading it back gives -1 because no triangle is found. A path
// without a file gives -4 instead.
TEST(SurfaceFileTest, DefaultInfoHoldsOnlyTheSourceType) {
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("empty.zsf");
    CZuCvDtDelaunay s;
    ASSERT_EQ(s.SaveToFile(path.c_str()), 1);
    const std::string info = road_testing::UnzipMember(path, "Info.xml");
    EXPECT_NE(info.find("<SourceType>0</SourceType>"), std::string::npos) << info;
    // Searching for "Color" covers the start and the end colour at once, as both are left out
    // while they are -1.
    EXPECT_EQ(info.find("Color"), std::string::npos) << info;
    EXPECT_EQ(s.LoadFromFile(path.c_str()), -1);
    EXPECT_EQ(s.LoadFromFile((folder.Path("missing.zsf")).c_str()), -4);
}

TEST(SurfaceFileTest, HandWrittenFiles) {
    road_testing::RouteFolder folder;
    // None of these ids equals its place, so each face corner has to go through the map: 10, 20,
    // 30 become the indexes 0, 1, 2.
    const std::string pts = "<Pnt id=\"10\">0 0 1</Pnt><Pnt id=\"20\">10 0 2</Pnt><Pnt id=\"30\">0 10 3</Pnt>";
    struct Case {
        std::string points;
        std::string faces;
        int result;
        int triangles;
        int rearranged;
    };
    // The result is 0 as soon as one triangle was kept. The second case has lower-case names and a
    // repeated id 3 whose second point is skipped. In the third, the face "1 1 2" ends the
    // reading, so the good face after it is lost and one triangle remains. With "10 20 40" the
    // first two ids are found but 40 is not, so nothing is added.
    const Case cases[] = {
        {pts, "<Face>10 20 30</Face>", 0, 1, 1},
        {"<pnt id=\"1\">0 0 1</pnt><pnt id=\"2\">10 0 2</pnt><pnt id=\"3\">0 10 3</pnt><pnt id=\"3\">9 9 9</pnt>",
         "<face>1 2 3</face><face>3 2 1</face>", 0, 2, 0},
        {"<Pnt id=\"1\">0 0 1</Pnt><Pnt id=\"2\">10 0 2</Pnt><Pnt id=\"3\">0 10 3</Pnt>",
         "<Face>1 2 3</Face><Face>1 1 2</Face><Face>3 2 1</Face>", 0, 1, 0},
        // A bad point empties the ids: the faces' ids are looked up in vain.
        {"<Pnt id=\"1\">0 0 1</Pnt><Pnt id=\"2\">10 0</Pnt><Pnt id=\"3\">0 10 3</Pnt>", "<Face>1 2 3</Face>", -1, 0, 1},
        {pts, "<Face>10 20 40</Face>", -1, 0, 1},
        // An id found nowhere was still looked up in the map: the flag is set.
        {"<Pnt id=\"1\">0 0 1</Pnt><Pnt id=\"2\">10 0 2</Pnt><Pnt id=\"3\">0 10 3</Pnt>", "<Face>1 2 9</Face>", -1, 0,
         1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case its own file, so no case can read what another one wrote.
        const std::string path = folder.Path("hand" + std::to_string(n++) + ".zsf");
        WriteSurface(path, c.points, c.faces);
        CZuCvDtDelaunay s;
        EXPECT_EQ(s.LoadFromFile(path.c_str()), c.result) << c.faces;
        EXPECT_EQ(s.GetTriangles().GetCount(), c.triangles) << c.faces;
        EXPECT_EQ(s.GetTriangles().GetIsArangeLoad(), c.rearranged) << c.faces;
    }
}

TEST(SurfaceFileTest, NewerAndForeignFiles) {
    road_testing::RouteFolder folder;
    const std::string newer = folder.Path("newer.zsf");
    {
        // The script is built here because WriteSurface fixes the root names and versions, which
        // are the very things this test changes.
        const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
        script += "z.writestr('Info.xml','" + decl + kInfo + "')\n";
        script += "z.writestr('Coordinates.xml','" + decl + "<ZuSurfaceCoordinateData version=\"200000\"/>')\n";
        script += "z.writestr('Triangles.xml','" + decl + "<Other/>')\nz.close()\n";
        convkernel_testing::WriteBytes(newer + ".py", script);
        ASSERT_EQ(std::system(("python3 '" + newer + ".py' '" + newer + "'").c_str()), 0);
    }
    CZuCvDtDelaunay s;
    // The header is checked before the version, so -3 also shows that the root named Other in
    // Triangles.xml did not fail the header check. The higher version of the coordinates alone is
    // enough to refuse the file, although Info.xml is the same as in the files that load.
    EXPECT_EQ(s.LoadFromFile(newer.c_str()), -3);
}

// Writes the seeds of the road data fuzz targets with the road classes' own writers:
// route files, a surface document, a site point file and structure files of both kinds
// with hollows. Usage: road_make_seeds CORPUS
#include <filesystem>
#include <string>

#include "cad/convkernel/road/zucv_alignment.h"
#include "cad/convkernel/road/zucv_field.h"
#include "cad/convkernel/road/zucv_rosen_data.h"
#include "cad/convkernel/road/zucv_struct_horizon.h"
#include "cad/convkernel/road/zucv_struct_vert.h"
#include "cad/convkernel/road/zucv_surface_document.h"
#include "cad/convkernel/road/zucv_xsections.h"
#include "cad/convkernel/drawing/zucv_start.h"

// Builds small, valid route, surface, site point and structure objects in memory and saves each
// with its own class's writer, so the fuzz targets start from well-formed input. The kernel is
// started before any of these objects is made, and a missing folder argument ends the run with
// code 2. The blocks run one after another and are independent, except that the cross sections
// refer back to the stations of the route.
int main(int argc, char** argv) {
    ZuCvStartKernel();
    if (argc < 2) return 2;
    const std::string corpus = argv[1];
    // Each folder bears the name of the fuzz target it feeds, less the "_fuzz" ending. Folders
    // that already exist are no error, so the seeds can be written again.
    for (const char* folder : {"road_rosen_file", "road_zip_document", "road_site_points", "road_struct_file"})
        std::filesystem::create_directories(corpus + "/" + folder);

    const std::string route = corpus + "/road_rosen_file/route.arf";
    // Stations, alignment and cross sections are saved in turn to this one path, so a file left by
    // an earlier run is removed first.
    std::filesystem::remove(route);
    CZuCvRosenData stations;
    stations.SetSPKind(Sp_Kind_Sp);
    stations.AutoInsert("1K100", "0");
    stations.AutoInsert("No.1+5", "25.5");
    stations.AutoInsert("測点", "40");
    stations.SaveXML(route.c_str());
    CZuCvAlignment alignment;
    CZuCvDtPoint3DArray points;
    points.Add(DPoint3D{0, 0, 1000});
    points.Add(DPoint3D{20000, 5000, 1500});
    alignment.SetAlignment(points);
    alignment.SaveXML(route.c_str());
    CZuCvXSections sections;
    // The section is tied to a station by that station's hash value, so the stations must be
    // filled in before this.
    CZuCvCrossData* data = sections.GetAt(sections.Add("現況"))->Add(stations.GetHashValue(1));
    data->SetGLHeight("10");
    data->SetCLOffset("0.5");
    CZuCvCrossItem* item = data->GetLeftCrossData()->GetAt(data->GetLeftCrossData()->Add());
    item->GetHorizonDistance()->SetValue(2.0);
    item->GetSlopeCross()->SetValue(-2.0);
    sections.SaveXML(route.c_str());

    CZuSurfaceDocument surface;
    surface.GetInfoXmlDocument()->SetHeaderInfo();
    surface.GetCoordinateXml()->SetHeaderInfo();
    surface.GetTriangleXml()->SetHeaderInfo();
    surface.GetCoordinateXml()->GetRootNode().AddChildNode("P").SetValue("1000 2000 3000");
    surface.SaveDocument((corpus + "/road_zip_document/surface.zsf").c_str());

    CZuCvField field;
    for (int i = 0; i < 2; ++i) {
        CZuCvFieldItem* point = new CZuCvFieldItem;
        point->SetName1(i == 0 ? "BM1" : "基準点");
        point->SetXPosition("12.345");
        point->SetYPosition("-6.5");
        point->SetHPosition("10.25");
        point->SetMarkIndex("3");
        field.AddFieldItem(point);
    }
    field.SaveToFile((corpus + "/road_site_points/XYH001.dat").c_str());

    CZuCvStructHorizon wall(0);
    CDPointArray course;
    for (const DPoint& p : {DPoint{0, 0}, DPoint{10000, 0}, DPoint{15000, 5000}}) course.Add(p);
    wall.GetHorAlignRef().SetAlignment(course);
    wall.GetHorAlignRef().SetBaseDist(500);
    // The plan course is 10000 + 7071 = 17071 long, so the last profile position, 17000, still
    // lies within it.
    for (const DPoint& p : {DPoint{0, 3000}, DPoint{10000, 3200}, DPoint{17000, 3500}}) wall.GetVerAlignRef().AddElem(p);
    CDPointArray outer;
    for (const DPoint& p : {DPoint{0, 0}, DPoint{2000, 0}, DPoint{2000, 1500}, DPoint{0, 1500}}) outer.Add(p);
    // The hollow leaves 500 at either side and 300 below and above within the 2000 by 1500
    // outline.
    CDPointArray inner;
    for (const DPoint& p : {DPoint{500, 300}, DPoint{1500, 300}, DPoint{1500, 1200}, DPoint{500, 1200}}) inner.Add(p);
    wall.GetStructRef().GetStandardSectionRef().SetSection(outer, &inner);
    // The local section is keyed by the hash of a profile element, so the profile must be filled
    // first.
    wall.GetStructRef().GetLocalSectionRef(wall.GetVerAlign().GetVertAlignHash(1)).SetBasePoint(DPoint{1000, 0});
    wall.SetColor(3);
    wall.Save((corpus + "/road_struct_file/hollow_wall.kzf").c_str());

    CZuCvStructVert pier(0);
    CZuCvDtPoint3DArray ring;
    for (const DPoint& p : {DPoint{0, 0}, DPoint{4000, 0}, DPoint{4000, 4000}, DPoint{0, 4000}})
        ring.Add(DPoint3D{p.x, p.y, 1000});
    pier.GetCoordRef().SetBottomCoord(ring);
    // The ring is reused for the top: only z changes, from 1000 to 9000, once the bottom has been
    // set.
    for (int i = 0; i < ring.GetCount(); ++i) ring[i].z = 9000;
    pier.GetCoordRef().SetTopCoord(ring);
    // The hole leaves 1000 on every side and spans the same heights as the pier, so it runs right
    // through.
    CZuCvDtPoint3DArray hole;
    for (const DPoint& p : {DPoint{1000, 1000}, DPoint{3000, 1000}, DPoint{3000, 3000}, DPoint{1000, 3000}})
        hole.Add(DPoint3D{p.x, p.y, 1000});
    pier.GetInnerCoordRef().SetBottomCoord(hole);
    for (int i = 0; i < hole.GetCount(); ++i) hole[i].z = 9000;
    pier.GetInnerCoordRef().SetTopCoord(hole);
    pier.Save((corpus + "/road_struct_file/hollow_pier.kzf").c_str());
    return 0;
}

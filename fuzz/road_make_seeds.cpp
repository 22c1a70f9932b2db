// Writes the seeds of the road data fuzz targets with the road classes' own writers:
// route files, a surface document and a site point file. Usage: road_make_seeds CORPUS
#include <filesystem>
#include <string>

#include "cad/convkernel/road/zucv_alignment.h"
#include "cad/convkernel/road/zucv_field.h"
#include "cad/convkernel/road/zucv_rosen_data.h"
#include "cad/convkernel/road/zucv_surface_document.h"
#include "cad/convkernel/road/zucv_xsections.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string corpus = argv[1];
    for (const char* folder : {"road_rosen_file", "road_zip_document", "road_site_points"})
        std::filesystem::create_directories(corpus + "/" + folder);

    const std::string route = corpus + "/road_rosen_file/route.arf";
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
    return 0;
}

// Fuzz target of the route file: any bytes as an ".arf" are read as stations, alignments
// and cross-section sets and looked into by the counting queries; then the route is saved
// again into a file of its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/convkernel/road/zucv_alignment.h"
#include "cad/convkernel/road/zucv_rosen_data.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/convkernel/road/zucv_xsections.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".arf");
    const char* path = input.path().c_str();
    GetZuCvRosenXmlDocument()->Clear();
    CZuCvRosenData route;
    route.LoadXML(path);
    CZuCvAlignment alignment;
    alignment.LoadXML(path);
    CZuCvXSections sections;
    sections.LoadXML(path);
    sections.RemoveNonRefIDData(path);
    CZuCvRosenData::GetStationPntCount(path);
    CZuCvRosenData::GetXSectionDataCount(path);
    CZuCvRosenData::GetSoilDataCount(path);
    CZuCvRosenData::GetSoilBorderCount(path);
    for (int i = 0; i < route.GetCount() && i < 64; ++i) {
        route.GetDistance(i);
        route.CalcAddDistance(i);
    }
    const std::string copy = input.path() + ".copy.arf";
    route.SetRosenFilePath("");
    route.SaveXML(copy.c_str());
    std::remove(copy.c_str());
    GetZuCvRosenXmlDocument()->Clear();
    return 0;
}

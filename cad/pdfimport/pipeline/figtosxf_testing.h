// For tests: a figure page with shapes built from short point lists, written through the
// SXF output, and the file read back through the SXF engine as one line per item.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pipeline/figtosxf.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_testing.h"

struct SxfTestPoint {
    int flag;
    double x, y;
};

// A page of the size (points) with one layer (id 1) that every shape made here lies on.
inline std::unique_ptr<Cfigs> SxfTestPage(double width = 595.28, double height = 841.89) {
    auto doc = std::make_unique<Cfigs>(nullptr);
    doc->page.paper.width.SetPoints(width);
    doc->page.paper.height.SetPoints(height);
    int error = 0;
    doc->layers.AddNew(1, "Layer", &error);
    return doc;
}

template <typename Shape>
Shape* SxfTestPath(Cfigs* doc, const std::vector<std::vector<SxfTestPoint>>& subpaths, int layer = 1) {
    auto* shape = new Shape;
    for (const auto& sub : subpaths) {
        shape->path.AddEmpty();
        for (const SxfTestPoint& p : sub) shape->path.Sub(shape->path.GetCount() - 1)->AddPoint(p.flag, p.x, p.y);
    }
    shape->UpdateRect();
    shape->layerIds.Add(layer);
    doc->page.shapes.AddTail(shape->kind, shape);
    return shape;
}

// A closed rectangle as one subpath (points, y down).
inline std::vector<SxfTestPoint> SxfTestRectangle(double x, double y, double w, double h) {
    return {{6, x, y}, {2, x + w, y}, {2, x + w, y + h}, {2, x, y + h}, {2, x, y}};
}

struct SxfTestOutput {
    int result = 0;
    std::string lines;
    std::string path;
};

// The file's items as the engine reads them back, one line each.
inline std::string SxfReadBack(const std::string& path, int mode = platform::sxf::kFeatureModeFile) {
    platform::sxf::SxfEngine engine;
    char author[257] = {}, organisation[257] = {}, translator[257] = {}, version[257] = {};
    const int opened = engine.Open(path.c_str(), platform::sxf::kAccessRead, 0, 0, 0, 2, mode, author, organisation,
                                   translator, version);
    if (opened < 0) return "open failed " + std::to_string(opened);
    std::string lines = platform::sxf::testing::ItemLines(platform::sxf::testing::ReadWholeFile(engine));
    engine.Close();
    return lines;
}

// The lines of one kind of item (a prefix such as "feature LINE").
inline std::vector<std::string> SxfLinesOf(const std::string& lines, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The numbers of a list field "name=(a,b,...)" of a line.
inline std::vector<double> SxfValues(const std::string& line, const std::string& name) {
    std::vector<double> out;
    const std::size_t at = line.find(" " + name + "=(");
    if (at == std::string::npos) return out;
    const std::size_t from = at + name.size() + 3;
    std::istringstream in(line.substr(from, line.find(')', from) - from));
    for (std::string v; std::getline(in, v, ',');) out.push_back(std::stod(v));
    return out;
}

// Writes the document with the options (the output path set here) and reads it back.
inline SxfTestOutput SxfWrite(Cfigs* doc, Cfigtosxfopt* options, const std::string& name = "page.sfc") {
    SxfTestOutput out;
    out.path = TestFolderPath() + "/" + name;
    options->sxfPath.Set(out.path.c_str());
    options->sfcKind = name.size() > 4 && name.substr(name.size() - 4) == ".p21" ? 0 : 1;
    options->sxf.timeStamp = "2026-12-29T09:00:00";
    Cfigs rendering(nullptr);
    options->renderDocument = &rendering;
    options->ResetTables();
    Cfigtosxf writer;
    writer.document = doc;
    out.result = writer.Write(options);
    options->CloseFile();
    options->renderDocument = nullptr;
    if (out.result >= 0)
        out.lines = SxfReadBack(out.path, options->sfcKind != 0 ? platform::sxf::kFeatureModeFile
                                                                : platform::sxf::kAp202ModeFile);
    return out;
}

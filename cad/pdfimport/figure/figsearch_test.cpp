#include <gtest/gtest.h>

#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"

namespace {

Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl table;
    if (table.GetCount() == 0) table.AddPaper("a4", 595, 842);
    return table;
}

Cfigbox* Box(double x, double y, double w, double h) {
    auto* b = new Cfigbox;
    b->rect.Set(x, y, w, h);
    return b;
}

Cfigpolyline* Line(std::initializer_list<std::pair<double, double>> points) {
    auto* p = new Cfigpolyline;
    for (const auto& [x, y] : points) p->AddPoint(x, y);
    return p;
}

TEST(FigureSearch, HitTestsByFamily) {
    Cfigbox* box = Box(0, 0, 10, 10);
    Cfigpolyline* corner = Line({{0, 0}, {10, 0}, {10, 10}});
    Cfigpolyline* vertical = Line({{0, 0}, {0, 10}});
    Cfigellipse ellipse;
    ellipse.centre.Set(50, 50);
    ellipse.radii.Set(10, 5);
    Cfigreggon region;
    region.path.AddEmpty();
    for (const auto& [f, x, y] : {std::tuple{6, 0.0, 0.0}, {2, 20.0, 0.0}, {2, 20.0, 20.0}, {2, 0.0, 20.0}})
        region.path.Sub(0)->AddPoint(f, x, y);
    Cfigregline open;
    open.path.CopyFrom(region.path);
    struct Case {
        const Cfigcom* shape;
        double x, y, tolerance;
        int hit, kind, handle, vertex;
    } cases[] = {
        {box, 0.3, 10.4, 0.5, 1, 2, 3, 0},  // handle 3 at (x, maxY)
        {box, 5, 0.2, 0.5, 1, 2, 4, 0},
        {box, 5, 5, 0.5, 1, 1, 0, 0},       // the body
        {box, 10.6, 5, 0.5, 0, 0, 0, 0},
        {corner, 5, 5, 0.5, 1, 1, 0, 0},    // on the closing segment
        {corner, 5, 1, 0.5, 0, 0, 0, 0},
        {corner, 10.2, 9.9, 0.5, 1, 3, 0, 2},
        {vertical, 0.9, 5, 1, 1, 1, 0, 0},  // the band of the tolerance
        {vertical, 1.5, 5, 1, 0, 0, 0, 0},
        {&ellipse, 40, 45, 0.5, 1, 2, 1, 0},
        {&ellipse, 59, 54, 0.5, 1, 1, 0, 0},
        {&region, 10, 10, 0.5, 1, 1, 0, 0},  // inside a closed region
        {&open, 10, 10, 0.5, 0, 0, 0, 0},    // not on an open one's boundary
        {&open, 10, 0, 0.5, 1, 1, 0, 0},    // on its boundary
        {&region, 20.2, 19.8, 0.5, 1, 3, 0, 2},
    };
    for (const Case& c : cases) {
        Cfighitresult result;
        EXPECT_EQ(c.shape->HitTest(Cwbpos(c.x, c.y), c.tolerance, &result), c.hit) << c.x << " " << c.y;
        EXPECT_EQ(result.kind, c.kind) << c.x << " " << c.y;
        EXPECT_EQ(result.handle, c.handle) << c.x << " " << c.y;
        EXPECT_EQ(result.vertex, c.vertex) << c.x << " " << c.y;
    }
    // Handles and rectangles.
    Csearchsts near;
    box->FindHandle(&near, Cwbpos(10.2, 0.1), 0.5);
    EXPECT_EQ(near.hit, 1);
    EXPECT_EQ(near.index, 3);
    region.FindHandle(&near, Cwbpos(0.1, 19.9), 0.5);
    EXPECT_EQ(near.index, 3);
    EXPECT_EQ(near.list, 0);
    EXPECT_EQ(box->IsInsideRect(Cwbrect(10, 10, -10, -10)), 1);  // normalised, edges touching
    EXPECT_EQ(box->IsInsideRect(Cwbrect(0, 0, 9, 10)), 0);
    EXPECT_EQ(corner->IsInsideRect(Cwbrect(-1, -1, 12, 12)), 1);
    EXPECT_EQ(Line({})->IsInsideRect(Cwbrect(-1, -1, 12, 12)), 0);
    EXPECT_EQ(region.IsInsideRect(Cwbrect(0, 0, 19, 20)), 0);
    EXPECT_EQ(ellipse.IsInsideRect(Cwbrect(40, 45, 20, 10)), 1);
    delete box;
    delete corner;
    delete vertical;
}

TEST(FigureSearch, DocumentSearchByConditionAndDirection) {
    Cfigs doc(&Papers());
    Cfigbox* first = Box(0, 0, 10, 10);
    Cfigbox* second = Box(5, 5, 10, 10);
    second->layer = 2;
    Cfigbox* member = Box(6, 6, 2, 2);
    Cfigbox* group = Box(0, 0, 20, 20);
    Cfigcininfo& list = doc.page.shapes;
    list.AddTail(first->kind, first);
    list.AddTail(second->kind, second);
    list.AddTail(member->kind, member)->SetIds(9, 0);
    list.AddTail(group->kind, group)->SetIds(0, 9);
    Cfigsearchcond condition;
    condition.tolerance = 0.5;
    Cfighitresult result;
    const Cwbpos point(7, 7);
    struct Case {
        int direction, layer, filter;
        const Cfigcom* found;
    } cases[] = {
        {1, 0, -1, first},   // forward: the first shape hit
        {2, 0, -1, group},   // backward: the last
        {1, 2, -1, second},  // layer 2 (and layer 0)
        {2, 0, 1, second},   // shapes in no group
        {2, 0, 4, member},   // shapes inside a group
        {1, 0, 2, group},    // top-level groups
        {3, 0, -1, nullptr},
    };
    first->layer = 1;
    for (const Case& c : cases) {
        condition.direction = c.direction;
        condition.layer = c.layer;
        condition.groupFilter = c.filter;
        EXPECT_EQ(doc.SearchFigure(point, condition, &result), c.found) << c.direction << " " << c.layer << " " << c.filter;
    }
    // The overlay switch picks the overlay list, the list choice the separate one.
    condition.direction = 1;
    condition.layer = 0;
    condition.groupFilter = -1;
    doc.editOverlay = 1;
    EXPECT_EQ(doc.SearchFigure(point, condition, &result), nullptr);
    condition.listChoice = 1;
    EXPECT_EQ(doc.SearchFigure(point, condition, &result), nullptr);
    doc.separateShapes = new Cfigcininfo(1);
    Cfigbox* separate = Box(0, 0, 50, 50);
    doc.separateShapes->AddTail(separate->kind, separate);
    EXPECT_EQ(doc.SearchFigure(point, condition, &result), separate);
}

}  // namespace

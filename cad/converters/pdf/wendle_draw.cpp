// The PDF writer's element drawer: which records are drawn, their scaling into output
// units, the paths of points, lines, arcs, ellipses, polylines and curves, the pen, and
// solid hatchings as one even-odd filled path.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// Stands in for a draw result once bAbort is set. Being negative, it also differs from the 0
// returned for a record that was merely left out.
inline constexpr int kCancelled = -999;
// Marks m_fPenX and m_fPenY as holding no position. It is compared exactly, which works because
// the fields are assigned this same float constant.
inline constexpr float kUnknown = -99999.0f;
// Tolerance in output units, applied to x and y separately, within which two points count as the
// same pen position.
inline constexpr double kNear = 0.01;
inline constexpr double kPi = 3.14159265358979323846;

double Rad(double degrees) { return degrees * kPi / 180.0; }

// Turns white into black and passes everything else through. It is not a swap: black stays black,
// so white and black entries both come out black when reverse is set.
std::uint32_t Reverse(std::uint32_t colour, int reverse) {
    return reverse != 0 && colour == 0xFFFFFF ? 0 : colour;
}

void RgbParts(std::uint32_t c, HPDF_REAL* r, HPDF_REAL* g, HPDF_REAL* b) {
    *r = static_cast<HPDF_REAL>((c & 0xFF) / 255.0);
    *g = static_cast<HPDF_REAL>(((c >> 8) & 0xFF) / 255.0);
    *b = static_cast<HPDF_REAL>(((c >> 16) & 0xFF) / 255.0);
}

}  // namespace

// Record callback: data carries the address of the page context, which must outlive the visit.
// Records from here enter DrawRecord at level -1, the top level.
int CQoWendle::VisitRecord(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* context = reinterpret_cast<WendlePageContext*>(data);
    CQoWendle* self = context->converter;
    int result = 0;
    try {
        result = self->DrawRecord(record, context, -1);
    } catch (...) {
        // One record that cannot be drawn leaves only itself out.
        result = 0;
    }
    // Tested after the catch, so a cancel is reported even if the same record also threw.
    return self->bAbort != 0 ? kCancelled : result;
}

// Filters one record, scales it in place to output units and adds its path to the page.
// m_nFillCollect selects the mode: below 0 each element gets its own pen and is painted at once;
// from 0 up, DrawHatching is collecting and elements are only appended to its open path and
// counted. A level of -2 skips progress, filters and scaling. The record is changed by the
// scaling, so the same object must not be drawn twice.
int CQoWendle::DrawRecord(CQoDtbRecord* record, WendlePageContext* context, int level) {
    const int kind = record->GetEtype();
    LinAttr attr{};
    const bool lined = IsCurveEtype(kind);
    if (lined) record->GetLineAttr(&attr);

    // Loop edges of a hatching are exempt from these two filters, since a dropped edge would leave
    // a gap in the outline being filled. A line style that cannot be found does not exclude the
    // record.
    if (m_nFillCollect < 0 && level != -2) {
        if (kind == kEtypePoint && OutEntPoint == 0) return 0;
        if (lined && OutAuxLine == 0) {
            CQoLineStyleCtrl* styles = m_pWorkFig->GetLineStyleCtrl();
            const CQoLineStyle* style = styles != nullptr ? styles->GetStyle(static_cast<std::uint16_t>(attr.Style)) : nullptr;
            if (style != nullptr && style->GetBaseNo() == 6) return 0;
        }
    }
    if (context->sync != nullptr && level != -2) {
        if (context->recordCount > 0) {
            // The product is formed in 64 bits because an element number of 30,000,000 times 100
            // no longer fits an int. Record 50 of 400 gives 12; a later record with a lower share
            // reports nothing, as highestPercent only rises.
            const int p = static_cast<int>(static_cast<long long>(record->GetElemNo()) * 100 / context->recordCount);
            if (p > context->highestPercent) {
                context->highestPercent = p;
                context->sync->StepProgress(p);
            }
        }
        if (context->sync->IsCancel() != 0) {
            // bAbort is the lasting sign of a cancel: the child and hatching loops test it rather
            // than the returned value.
            bAbort = 1;
            return kCancelled;
        }
    }

    double sx = 1.0, sy = 1.0;
    const unsigned layerNo = record->GetLayNo();
    // Layer number 0xFFFF bypasses the layer filters and keeps a scale of 1, as does a layer that
    // cannot be found, apart from the page layer test.
    if (layerNo < 0xFFFF && level != -2) {
        // A negative m_nPageLayer lets all layers through; otherwise the page takes this one
        // layer.
        if (m_nPageLayer >= 0 && static_cast<unsigned>(m_nPageLayer) != layerNo) return 0;
        CQoLayerCtrl* layers = m_pWorkFig->GetLayerCtrl();
        if (CQoLayer* layer = layers != nullptr ? layers->GetLayer(static_cast<int>(layerNo)) : nullptr) {
            const QoLayerScale scale = layer->GetScale();
            sx = scale.x;
            sy = scale.y;
            // With LayerType 1 the active layer is drawn even when hidden. Type 2 goes by the
            // print flag alone, and other values apply no such test.
            if (LayerType == 1 && layer->IsVisible() == 0 && layers->GetActive() != static_cast<int>(layerNo)) return 0;
            if (LayerType == 2 && layer->IsPrint() == 0) return 0;
        }
    }
    // libHaru keeps an error once raised and refuses further work until it is reset, so a failure
    // in an earlier record would otherwise suppress this one.
    HPDF_ResetError(m_hPdf);

    // The extent is compared with the layer scale applied but before conversion to points. With sx
    // = 2 a record from x = 10 to 20 counts as 20 to 40 and is dropped if the area starts at 45;
    // one that just touches the edge stays. Nodes are not tested as a whole, and a record without
    // an extent is kept.
    if (m_bAreaMode != 0 && kind != kEtypeNode && level != -2) {
        DRect extent{};
        if (record->GetMaxRect(&extent, 0, 0, nullptr, nullptr) != 0) {
            if (extent.Max.x * sx < m_OutputArea.Min.x || extent.Min.x * sx > m_OutputArea.Max.x ||
                extent.Max.y * sy < m_OutputArea.Min.y || extent.Min.y * sy > m_OutputArea.Max.y)
                return 0;
        }
    }
    // Zooms about the origin, so positions and sizes scale together: layer scale 0.5 and 3 points
    // per unit turn x = 10 into 15. Nodes are left alone because their children come back through
    // this step one by one and would otherwise be scaled twice.
    if (kind != kEtypeNode && level != -2) {
        const DPoint origin{0, 0};
        const DPoint factors{sx * m_dPointsPerUnit, sy * m_dPointsPerUnit};
        record->MoveZoom(&origin, &factors, 1);
    }

    // A text and a node draw their own way, and a kind that is no path element not at all.
    const std::optional<int> drawnApart = DispatchEtype(kind, DtbEtypeCases{
        [&](DtbEtype<kEtypeChar>) -> std::optional<int> { return DrawTextRecord(record, context, level); },
        [&](DtbEtype<kEtypeNode>) -> std::optional<int> {
            // The pen is forgotten before and after a node, so neither its first element nor the
            // one following it can continue from a stale position.
            m_fPenX = m_fPenY = kUnknown;
            // Top-level nodes give their children level 1, deeper ones one more than their own.
            // The special values -1 and -2 are therefore not handed down.
            const int childLevel = level < 0 ? 1 : level + 1;
            int result = 0;
            if (record->IsNodeTypePic() != 0)
                result = DrawPicture(record, context, childLevel);
            else if (record->IsNodeTypeHat() != 0)
                result = DrawHatching(record, context, childLevel);
            else
                result = DrawNodeChildren(record, context, childLevel);
            m_fPenX = m_fPenY = kUnknown;
            return bAbort != 0 ? kCancelled : result;
        },
        [](auto k) -> std::optional<int> {
            if constexpr (IsEtype<decltype(k), kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>)
                return std::nullopt;
            else
                return 0;
        }});
    // An empty result means the kind is a path element and goes on below; a value means the record
    // is finished.
    if (drawnApart) return *drawnApart;

    // A path element.
    int marker = 0;
    if (kind == kEtypePoint) {
        PntAttr point{};
        record->GetPointAttr(&point);
        // A point brings its own attributes. Its Style selects the marker shape, so the line style
        // stays 0 rather than being taken from it.
        attr = LinAttr{};
        attr.Pen = point.Pen;
        attr.ColorNo = point.ColorNo;
        marker = point.Style;
    }
    // Values below 1 mean outline only, 1 to 255 are 1-based palette numbers, and 256 asks
    // SelectPen for white.
    int fill = -1;
    if (m_nFillCollect < 0) {
        BeginLayerContent(static_cast<int>(layerNo));
        // A closed arc, ellipse or polyline with its fill bits is filled.
        fill = DispatchEtype(kind, DtbEtypeCases{
            [&](DtbEtype<kEtypeArc>) {
                DtArc arc{};
                record->GetDtArc(&arc);
                // Bit 2 marks a full circle and 0x30 holds the fill bits. Condition 0x12 fills
                // with FillNo, 0x22 fills white, and 0x10 without bit 2 stays an outline because
                // the arc is open.
                if ((arc.Condition & 2) == 0 || (arc.Condition & 0x30) == 0) return -1;
                return (arc.Condition & 0x20) != 0 ? 256 : attr.FillNo;
            },
            [&](DtbEtype<kEtypeEllipse>) {
                DtEllipse e{};
                record->GetDtEllipse(&e);
                return (e.Condition & 2) != 0 && (e.Condition & 0x10) != 0 ? attr.FillNo : -1;
            },
            [&](DtbEtype<kEtypePolyLine>) {
                const DtPolyLine* pl = record->GetDtPolyLine();
                // The polyline bits differ from those of the arc: 1 means closed, 2 fills with
                // FillNo and 0x20 fills white.
                if (pl == nullptr || (pl->Condition & 1) == 0 || (pl->Condition & 0x22) == 0) return -1;
                return (pl->Condition & 0x20) != 0 ? 256 : attr.FillNo;
            },
            [](auto) { return -1; }});
        // Not called while collecting: colour and dash settings do not belong inside an open path,
        // so DrawHatching makes them before the first element.
        SelectPen(attr, fill);
    }
    if (m_fPenX != kUnknown || m_fPenY != kUnknown) {
        const HPDF_Point p = HPDF_Page_GetCurrentPos(m_hPage);
        m_fPenX = p.x;
        m_fPenY = p.y;
    }
    const auto near = [&](const DPoint& p) {
        return std::fabs(p.x - m_fPenX) < kNear && std::fabs(p.y - m_fPenY) < kNear;
    };
    // Skipping the move when the pen is already there keeps joined elements in one subpath. After
    // a line ending at (10, 5), one starting at (10.004, 5) simply continues, which lets hatching
    // edges form a single outline. The pen fields are not updated here; takePen does that after
    // drawing.
    const auto moveTo = [&](const DPoint& p) {
        if (!near(p)) HPDF_Page_MoveTo(m_hPage, static_cast<HPDF_REAL>(p.x), static_cast<HPDF_REAL>(p.y));
    };
    const auto takePen = [&] {
        const HPDF_Point p = HPDF_Page_GetCurrentPos(m_hPage);
        m_fPenX = p.x;
        m_fPenY = p.y;
    };
    bool drew = true;
    DispatchEtype(kind, DtbEtypeCases{
        [&](DtbEtype<kEtypePoint>) {
            DPoint p{};
            record->GetDtPoint(&p);
            DrawPointMarker(marker, p);
        },
        [&](DtbEtype<kEtypeLine>) {
            DtLine line{};
            record->GetDtLine(&line);
            moveTo(line.Start);
            HPDF_Page_LineTo(m_hPage, static_cast<HPDF_REAL>(line.End.x), static_cast<HPDF_REAL>(line.End.y));
        },
        [&](DtbEtype<kEtypeArc>) {
            DtArc arc{};
            record->GetDtArc(&arc);
            // A full circle ignores As and Ae; an open arc goes through DrawArc as Bezier
            // segments.
            if ((arc.Condition & 2) != 0)
                HPDF_Page_Circle(m_hPage, static_cast<HPDF_REAL>(arc.Center.x), static_cast<HPDF_REAL>(arc.Center.y),
                                 static_cast<HPDF_REAL>(arc.R));
            else
                DrawArc(arc);
        },
        [&](DtbEtype<kEtypeEllipse>) {
            DtEllipse e{};
            record->GetDtEllipse(&e);
            DrawEllipse(e);
        },
        [&](DtbEtype<kEtypePolyLine>) {
            bool asCurve = false;
            if (m_bNurbs != 0) {
                CQoCurveRec curve(record->GetDtbRecordPtr());
                if (curve.GetCurveAttr() != nullptr) {
                    DPoint* points = nullptr;
                    const int count = curve.MakeBezeir3(&points, nullptr);
                    if (count >= 4 && points != nullptr) {
                        asCurve = true;
                        // Neighbouring segments share an end point, hence the step of 3: seven
                        // points give segments 0-3 and 3-6. One or two points left over at the end
                        // are ignored.
                        for (int i = 0; i + 3 < count; i += 3) {
                            moveTo(points[i]);
                            HPDF_Page_CurveTo(m_hPage, static_cast<HPDF_REAL>(points[i + 1].x),
                                              static_cast<HPDF_REAL>(points[i + 1].y), static_cast<HPDF_REAL>(points[i + 2].x),
                                              static_cast<HPDF_REAL>(points[i + 2].y), static_cast<HPDF_REAL>(points[i + 3].x),
                                              static_cast<HPDF_REAL>(points[i + 3].y));
                            // Brings the pen to the joint, so the moveTo of the next segment finds
                            // it there and does not break the path.
                            takePen();
                        }
                    }
                    // The point array belongs to this block and is freed even when it held too few
                    // points to draw.
                    std::free(points);
                }
            }
            if (!asCurve) {
                CDtPolyLine pl;
                record->GetDtPolyLine(&pl);
                const int n = pl.GetCount();
                const DPoint* p = pl;
                if (n > 1 && p != nullptr) {
                    const float startX = m_fPenX, startY = m_fPenY;
                    moveTo(p[0]);
                    for (int i = 0; i < n; ++i) {
                        if (std::fabs(p[i].x - startX) < kNear && std::fabs(p[i].y - startY) < kNear) continue;
                        HPDF_Page_LineTo(m_hPage, static_cast<HPDF_REAL>(p[i].x), static_cast<HPDF_REAL>(p[i].y));
                    }
                    if (pl.IsClose() != 0) {
                        // The closing corner is joined by drawing the first side once more.
                        HPDF_Page_LineTo(m_hPage, static_cast<HPDF_REAL>(p[0].x), static_cast<HPDF_REAL>(p[0].y));
                        HPDF_Page_LineTo(m_hPage, static_cast<HPDF_REAL>(p[1].x), static_cast<HPDF_REAL>(p[1].y));
                    }
                } else {
                    // Fewer than two points add nothing to the path, so the element is neither
                    // painted nor counted for a hatching.
                    drew = false;
                }
            }
        },
        [](auto) {}});
    if (drew) takePen();
    if (m_nFillCollect < 0) {
        // Painting operators are valid only while a path is open, hence the mode check. Painting
        // ends the path, and the pen position is forgotten below so the next element begins with
        // its own move.
        if (drew && HPDF_Page_GetGMode(m_hPage) == HPDF_GMODE_PATH_OBJECT) {
            if (fill < 1)
                HPDF_Page_Stroke(m_hPage);
            else
                HPDF_Page_FillStroke(m_hPage);
        }
        EndLayerContent();
        m_fPenX = m_fPenY = kUnknown;
    } else if (drew) {
        // The path stays open for the following edges; the count tells DrawHatching that there is
        // something to paint.
        ++m_nFillCollect;
    }
    return 0;
}

// Follows the child links and returns the result of the last step. A failed read ends the walk
// with its negative code, while a child that draws nothing does not stop its siblings.
int CQoWendle::DrawNodeChildren(CQoDtbRecord* node, WendlePageContext* context, int level) {
    ++m_nNestDepth;
    CQoDtbCtrl* ctrl = m_pWorkFig->GetDtbCtrl();
    int result = 0;
    std::uint32_t next = node->GetLinkChild();
    // The links are followed at most once per record of the database.
    long guard = ctrl->GetRecordCount(context->dtbNo) + 1;
    while (next != 0 && guard-- > 0) {
        CQoDtbRecord child;
        result = ctrl->Read(context->dtbNo, next, &child);
        if (result < 0) break;
        // Taken before the skip below, so deleted or hidden children still lead on to their
        // successors.
        next = child.GetLinkNext();
        if (child.IsDelete() != 0 || child.IsNoDisp() != 0) continue;
        result = DrawRecord(&child, context, level);
        if (bAbort != 0) break;
    }
    m_nNestDepth = std::max(0, m_nNestDepth - 1);
    return result;
}

// Adds the marker to the current path; stroking is left to DrawRecord. The centre is already in
// output units and the sizes are fixed in them, so markers do not grow with the drawing scale.
// Kinds without a case get a plain diagonal cross.
int CQoWendle::DrawPointMarker(int kind, DPoint c) {
    double r = 3.0;
    int corners = 4, rings = 1;
    bool half = false, polygon = true, upright = false, diagonal = false;
    switch (kind) {
        case 0: polygon = false, diagonal = true, r = 1.0; break;
        case 1: corners = 5, r = 2.0; break;
        case 2: polygon = false, upright = true; break;
        case 3: corners = 8; break;
        case 4: case 7: case 8: corners = 8, rings = 2; break;
        case 6: corners = 3; break;
        case 9: corners = 8, diagonal = true; break;
        case 10: break;
        case 11: rings = 2; break;
        case 12: diagonal = true; break;
        case 13: half = true; break;
        case 14: half = true, rings = 2; break;
        case 15: half = true, upright = true; break;
        default: polygon = false, diagonal = true; break;
    }
    const auto move = [&](double x, double y) { HPDF_Page_MoveTo(m_hPage, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y)); };
    const auto line = [&](double x, double y) { HPDF_Page_LineTo(m_hPage, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y)); };
    if (polygon) {
        const double step = 360.0 / corners;
        // R is the distance to the corners: r = 3 gives 4.24. For four corners this puts the sides
        // 3 units from the centre, and turned by half a step they form an upright square from -3
        // to 3. The ends of the diagonals at (3, 3) lie on a corner of the octagon.
        double R = std::sqrt(r * r + r * r);
        // Starting at -30 degrees puts the triangle's corners at -30, 90 and 210, so it points up.
        const double start = (corners == 3 ? -30.0 : 0.0) + (half ? step / 2 : 0.0);
        // A second ring has half the radius, about 2.12 for r = 3; a ring under 0.9 units would be
        // left out.
        for (int ring = 0; ring < rings && R >= 0.9; ++ring) {
            move(c.x + R * std::cos(Rad(start)), c.y + R * std::sin(Rad(start)));
            for (int i = 1; i <= corners; ++i) {
                const double a = Rad(start + step * i);
                line(c.x + R * std::cos(a), c.y + R * std::sin(a));
            }
            line(c.x + R * std::cos(Rad(start)), c.y + R * std::sin(Rad(start)));
            R /= 2.0;
        }
    }
    const double cr = polygon ? 3.0 : r;
    if (upright) {
        move(c.x - cr, c.y), line(c.x + cr, c.y);
        move(c.x, c.y - cr), line(c.x, c.y + cr);
    }
    if (diagonal) {
        move(c.x - cr, c.y - cr), line(c.x + cr, c.y + cr);
        move(c.x - cr, c.y + cr), line(c.x + cr, c.y - cr);
    }
    return 0;
}

// An arc is an ellipse with equal radii and no tilt. Condition is passed on because its direction
// bit decides which way the sweep runs.
int CQoWendle::DrawArc(const DtArc& arc) {
    DtEllipse e{};
    e.Center = arc.Center;
    e.Rl = e.Rs = arc.R;
    e.Angle = 0.0;
    e.As = arc.As;
    e.Ae = arc.Ae;
    e.Condition = arc.Condition;
    return DrawEllipse(e);
}

// Approximates the curve by one to six Bezier segments of at most 60 degrees each. Angles are in
// degrees; bit 1 of Condition means clockwise and bit 2 the full ellipse. As and Ae apply to the
// unit circle before it is stretched, so on a flat ellipse they are not the visible angles from
// the centre.
int CQoWendle::DrawEllipse(const DtEllipse& e) {
    const bool clockwise = (e.Condition & 1) != 0;
    double a = e.As;
    double sweep = e.Ae - e.As;
    if (clockwise) sweep = -sweep;
    if ((e.Condition & 2) != 0) a = 0.0, sweep = 360.0;
    // Brings the sweep into 0 to 360, so arcs may pass through zero: As = 350 and Ae = 20 give
    // -330, which becomes 30. Clockwise from 20 to 350 also yields 30, and its sign is restored
    // below.
    sweep -= 360.0 * std::floor(sweep / 360.0);
    // Equal start and end angles mean a full turn. The full ellipse also relies on this, since the
    // line above reduces its 360 to 0.
    if (std::fabs(sweep) < 1e-6) sweep = 360.0;
    // The small deduction stops rounding noise from adding a segment at exact multiples of 60. A
    // sweep of 90 gives two segments of 45, and 360 gives six.
    const int k = std::clamp(static_cast<int>(std::ceil(sweep / 60.0 - 1e-12)), 1, 6);
    if (clockwise) sweep = -sweep;
    const double d = sweep / k;
    // Standard handle length for a circular arc of d degrees with radius 1, about 0.357 for 60
    // degrees. It turns negative with d, which points the handles the right way for clockwise
    // arcs.
    const double t = 4.0 / 3.0 * std::tan(Rad(d) / 4.0);
    const double cd = std::cos(Rad(d)), sd = std::sin(Rad(d));
    // One segment starting at angle 0 on the unit circle. All segments have the same sweep, so the
    // loop only rotates these four points.
    const DPoint unit[4] = {{1, 0}, {1, t}, {cd + t * sd, sd - t * cd}, {cd, sd}};
    const double ct = std::cos(Rad(e.Angle)), st = std::sin(Rad(e.Angle));
    for (int seg = 0; seg < k; ++seg) {
        const double ca = std::cos(Rad(a)), sa = std::sin(Rad(a));
        DPoint p[4];
        for (int i = 0; i < 4; ++i) {
            const double u = unit[i].x * ca - unit[i].y * sa;
            const double v = unit[i].x * sa + unit[i].y * ca;
            // Stretches by Rl and Rs first, then tilts by Angle, then shifts to the centre. With
            // Rl = 4 and Angle = 90 the unit point (1, 0) ends up 4 above the centre.
            p[i] = {u * e.Rl * ct - v * e.Rs * st + e.Center.x, u * e.Rl * st + v * e.Rs * ct + e.Center.y};
        }
        if (!(std::fabs(p[0].x - m_fPenX) < kNear && std::fabs(p[0].y - m_fPenY) < kNear))
            HPDF_Page_MoveTo(m_hPage, static_cast<HPDF_REAL>(p[0].x), static_cast<HPDF_REAL>(p[0].y));
        HPDF_Page_CurveTo(m_hPage, static_cast<HPDF_REAL>(p[1].x), static_cast<HPDF_REAL>(p[1].y),
                          static_cast<HPDF_REAL>(p[2].x), static_cast<HPDF_REAL>(p[2].y),
                          static_cast<HPDF_REAL>(p[3].x), static_cast<HPDF_REAL>(p[3].y));
        const HPDF_Point now = HPDF_Page_GetCurrentPos(m_hPage);
        m_fPenX = now.x;
        m_fPenY = now.y;
        a += d;
    }
    return 0;
}

// Sets stroke colour, dash and width, and the fill colour when fill is above 0. m_crStroke and
// m_crFill mirror what the page holds so that unchanged colours are not written again; code that
// changes page colours otherwise must update them too.
void CQoWendle::SelectPen(const LinAttr& attr, int fill) {
    const int pen = attr.Pen & 15;
    // ColorNo is 1-based, with 0 meaning the pen's own colour. PenIndex is 0-based, hence the
    // added 1: PenIndex 6 becomes 7 and reads Palette[6].
    const int colourNo = attr.ColorNo != 0 ? attr.ColorNo : m_ColorInfo.Pen[pen].PenIndex + 1;
    const std::uint32_t stroke = Reverse(m_ColorInfo.Palette[(colourNo - 1) & 0xFF], DispBkReverse);
    HPDF_REAL r, g, b;
    if (stroke != m_crStroke) {
        RgbParts(stroke, &r, &g, &b);
        HPDF_Page_SetRGBStroke(m_hPage, r, g, b);
        m_crStroke = stroke;
    }
    if (fill > 0) {
        const std::uint32_t colour =
            fill >= 256 ? 0xFFFFFFu : Reverse(m_ColorInfo.Palette[(fill - 1) & 0xFF], DispBkReverse);
        if (colour != m_crFill) {
            RgbParts(colour, &r, &g, &b);
            HPDF_Page_SetRGBFill(m_hPage, r, g, b);
            m_crFill = colour;
        }
    }
    // The table comes from BuildLinePitchTable and must be filled beforehand. A style missing from
    // it, or one without a pitch, is drawn solid.
    const _tPDFLINEPITCH* pitch = nullptr;
    for (const _tPDFLINEPITCH& entry : m_LinePitch)
        if (entry.StyleNo == attr.Style) {
            pitch = &entry;
            break;
        }
    if (pitch != nullptr && pitch->Count > 0)
        HPDF_Page_SetDash(m_hPage, pitch->Values, static_cast<HPDF_UINT>(pitch->Count), 0);
    else
        HPDF_Page_SetDash(m_hPage, nullptr, 0, 0);
    // Follows the output scale but not the layer scale: a pen width of 50 at 0.02 points per unit
    // and a figure scale of 0.5 gives 2. PDF renders width 0 as the thinnest line the device can
    // show.
    double width = m_ColorInfo.Pen[pen].PenWidth * m_dPointsPerUnit / m_dFigScale;
    width = std::clamp(width, 0.0, 100.0);
    HPDF_Page_SetLineWidth(m_hPage, static_cast<HPDF_REAL>(width));
    m_dLineWidth = width;
}

// Converts the dash and gap lengths of the line styles to whole output units for SelectPen. It
// starts from an empty table, so it can be run again, and it uses both scales, so these must be
// set first.
void CQoWendle::BuildLinePitchTable() {
    m_LinePitch.clear();
    CQoLineStyleCtrl* styles = m_pWorkFig->GetLineStyleCtrl();
    if (styles == nullptr) return;
    for (int i = 0; i < styles->GetCount(); ++i) {
        const CQoLineStyle* style = styles->GetAt(i);
        if (style == nullptr) continue;
        LinePitch pitch{};
        _tPDFLINEPITCH entry;
        entry.StyleNo = style->GetStyleNo();
        if (style->GetPitch(&pitch) != 0) {
            const int n = std::min<int>(pitch.Count, 8);
            int total = 0;
            for (int j = 0; j < n; ++j) {
                const float lengths[2] = {pitch.Pair[j].Dash, pitch.Pair[j].Gap};
                for (int side = 0; side < 2; ++side) {
                    // Adding 0.1 before truncation rounds up only values just short of a whole
                    // number: 2.95 becomes 3, but 2.85 becomes 2. The lower bound of 1 keeps short
                    // dashes and gaps from vanishing.
                    int v = static_cast<int>(lengths[side] * m_dPointsPerUnit / m_dFigScale + 0.1);
                    v = std::clamp(v, 1, 120);
                    entry.Values[entry.Count++] = static_cast<std::uint16_t>(v);
                    total += v;
                }
            }
            // Keeps the whole pattern within 160 units. The 2 * n held back covers values raised
            // to 1 after scaling. For two pairs the limit is 156, so 100, 20, 100, 20 with a total
            // of 240 shrinks to 65, 13, 65, 13.
            const int limit = 160 - 2 * n;
            if (total > limit) {
                for (int j = 0; j < entry.Count; ++j) {
                    int v = static_cast<int>(static_cast<double>(entry.Values[j]) * limit / total);
                    entry.Values[j] = static_cast<std::uint16_t>(std::clamp(v, 1, 120));
                }
            }
        }
        // Styles without a pitch are stored too, with Count 0.
        m_LinePitch.push_back(entry);
    }
}

// Draws a solid hatching from its loops in two passes, first the fill and then the outlines of
// loops that ask for one. Other hatchings are drawn through their child records. Edges travel
// through DrawRecord as temporary records, so they get the same scaling as ordinary elements.
int CQoWendle::DrawHatching(CQoDtbRecord* node, WendlePageContext* context, int level) {
    CQoHatching hatching;
    if (hatching.Attach(node, 1) == 0) return 0;
    const _HatchInfo* info = hatching.GetInfo();
    if (info == nullptr) return 0;
    if ((info->Param.Type != 0 && info->Param.Type != 5) || info->Param.Fill.Type != 0)
        return DrawNodeChildren(node, context, level);

    const _HatchFill& fillParam = info->Param.Fill;
    const int transparency = fillParam.Transparency;
    const int pen = fillParam.Attr.Pen & 15;
    const int colourNo = fillParam.Attr.ColorNo & 0xFFF;
    const std::uint32_t fillColour = Reverse(
        colourNo > 0 ? m_ColorInfo.Palette[(colourNo - 1) & 0xFF] : m_ColorInfo.Palette[m_ColorInfo.Pen[pen].PenIndex & 0xFF],
        DispBkReverse);
    const int layerNo = static_cast<int>(info->Param.Layer);
    BeginLayerContent(layerNo);

    const int loops = hatching.GetLoopCount(-1);
    int loopNo = 0;
    bool pushed = false;
    // In pass 0 the loops share one path, because even-odd filling needs them together: a point
    // inside both an outer and an inner loop is enclosed twice and stays empty, which makes the
    // inner loop a hole. Pass 1 handles each loop as a path of its own.
    for (int pass = 0; pass < 2 && bAbort == 0; ++pass) {
        if (pass == 0 && (fillParam.Option & 1) != 0) continue;
        // Switches DrawRecord to collecting; the value -1 at the end of this method switches it
        // back.
        m_nFillCollect = 0;
        for (int loop = 0; loop < loops && bAbort == 0; ++loop) {
            ++loopNo;
            _HatchAttr loopAttr{};
            unsigned option = 0;
            hatching.GetLoopAttr(loop, &loopAttr, &option);
            // A count of 0 means no edge is in the path yet, the last moment at which colours and
            // graphics state may be set. If the first loop yields nothing this runs again, and
            // pushed prevents a second save.
            if (pass == 0 && m_nFillCollect == 0) {
                HPDF_REAL r, g, b;
                RgbParts(fillColour, &r, &g, &b);
                HPDF_Page_SetRGBStroke(m_hPage, r, g, b);
                HPDF_Page_SetRGBFill(m_hPage, r, g, b);
                m_crStroke = m_crFill = fillColour;
                if (transparency > 0 && !pushed) {
                    HPDF_ExtGState state = HPDF_CreateExtGState(m_hPdf);
                    if (state != nullptr) {
                        HPDF_Page_GSave(m_hPage);
                        // Transparency runs from 0 for opaque towards 255: a value of 51 gives an
                        // alpha of 204/255 = 0.8.
                        HPDF_ExtGState_SetAlphaFill(state, static_cast<HPDF_REAL>((255 - transparency) / 255.0));
                        HPDF_ExtGState_SetAlphaStroke(state, 0);
                        HPDF_Page_SetExtGState(m_hPage, state);
                        pushed = true;
                    }
                }
            }
            if (pass == 1) {
                m_nFillCollect = 0;
                // Only loops with option bit 1 are outlined, using their own pen, colour and
                // style.
                if ((option & 1) == 0) continue;
                LinAttr a{};
                a.Pen = loopAttr.Pen;
                a.ColorNo = loopAttr.ColorNo;
                a.Style = loopAttr.Style;
                SelectPen(a, -1);
            }
            // Given a loop index, GetLoopCount returns that loop's number of elements; the -1
            // above asked for the number of loops.
            const int elems = hatching.GetLoopCount(loop);
            for (int i = 0; i < elems; ++i) {
                DtElement element{};
                if (hatching.GetLoopElem(loop, i, &element) == 0) continue;
                // A fresh record for each edge, because DrawRecord scales what it is given. Both
                // passes thus start from unscaled geometry.
                CQoDtbRecord scratch;
                scratch.SetDtbCtrl(m_pWorkFig->GetDtbCtrl());
                LinAttr a{};
                a.Pen = loopAttr.Pen;
                a.ColorNo = loopAttr.ColorNo;
                a.Style = loopAttr.Style;
                const bool put = DispatchDtElemKind(element.Kind, DtElemCases{
                    [&](DtElemKind<kDtElemLine>) {
                        const DtLine line = element.Elem.Line;
                        scratch.SetEtype(kEtypeLine), scratch.SetDtLine(&line);
                        return true;
                    },
                    [&](DtElemKind<kDtElemArc>) {
                        const DtArc arc = element.Elem.Arc;
                        scratch.SetEtype(kEtypeArc), scratch.SetDtArc(&arc);
                        return true;
                    },
                    [&](DtElemKind<kDtElemEllipse>) {
                        const DtEllipse ellipse = element.Elem.Ellipse;
                        scratch.SetEtype(kEtypeEllipse), scratch.SetDtEllipse(&ellipse);
                        return true;
                    },
                    [&](DtElemKind<kDtElemPolyLineFirst>) {
                        // A polyline head; its points run on in the continuation elements.
                        std::vector<DtElement> run{element};
                        for (int j = i + 1; j < elems; ++j) {
                            DtElement more{};
                            if (hatching.GetLoopElem(loop, j, &more) == 0 || more.Kind != kDtElemPolyLineNext) break;
                            run.push_back(more);
                            // Moves the outer loop past the points consumed here: a head at 3 with
                            // continuations at 4 and 5 resumes at 6.
                            i = j;
                        }
                        CDtPolyLine pl(run.data(), 0);
                        if (pl.GetCount() < 2) return false;
                        const unsigned condition = element.Elem.PolyLineFirst.Condition;
                        if ((condition & 0x7000) == 0) {
                            pl.Normalize();
                            pl.Bind(0);
                            scratch.SetEtype(kEtypePolyLine);
                            scratch.SetDtPolyLine(pl);
                        } else {
                            // A curve of the loop: its points define a Bezier chain or spline.
                            CQoCurveRec curve;
                            curve.InitCurveRec();
                            curve.SetDtbCtrl(m_pWorkFig->GetDtbCtrl());
                            const int kind = (condition & 0x1000) != 0 ? 0 : 1;
                            // Translates the polyline's condition bits into curve flags: 0x2003
                            // becomes 1 | 2 | 0x8000 = 0x8003.
                            const std::uint32_t flags = (condition & 1) | ((condition & 0x2000) != 0 ? 2 : 0) |
                                                        ((condition & 2) != 0 ? 0x8000 : 0);
                            curve.SetCurveAttr(pl.GetCount(), pl, kind, flags, element.Elem.PolyLineFirst.Curve, nullptr);
                            curve.SetDtPolyLine(pl);
                            curve.MakePolyline();
                            scratch = curve;
                        }
                        return true;
                    },
                    [](auto) { return false; }});
                if (!put) continue;
                // Layer, line attributes and number are set after the shape because the curve
                // branch overwrites the whole record. The hatching's layer gives the edges its
                // scale.
                scratch.SetLayNo(layerNo);
                scratch.SetLineAttr(&a);
                scratch.SetElemNo(static_cast<std::uint32_t>((level + 1) * 65536 + loopNo));
                DrawRecord(&scratch, context, level + 1);
            }
            if (pass == 1 && m_nFillCollect > 0) {
                // Closes and strokes this loop alone. Forgetting the pen makes the next loop begin
                // with its own move.
                HPDF_Page_ClosePathStroke(m_hPage);
                m_nFillCollect = 0;
                m_fPenX = m_fPenY = kUnknown;
                HPDF_ResetError(m_hPdf);
            }
        }
        if (pass == 0) {
            if (m_nFillCollect > 0 && bAbort == 0) HPDF_Page_Eofill(m_hPage);
            // Drops a path that was not filled, for example after a cancel, so that the page does
            // not stay in path mode.
            if (HPDF_Page_GetGMode(m_hPage) == HPDF_GMODE_PATH_OBJECT) HPDF_Page_EndPath(m_hPage);
            HPDF_ResetError(m_hPdf);
            // Restoring ends the transparency and also brings back the earlier page colours, so
            // the mirrored ones no longer hold. 0x1000000 lies outside the 24-bit colours and
            // forces the next SelectPen to write them.
            if (pushed) HPDF_Page_GRestore(m_hPage), m_crStroke = m_crFill = 0x1000000;
            pushed = false;
        }
    }
    HPDF_ResetError(m_hPdf);
    EndLayerContent();
    m_fPenX = m_fPenY = kUnknown;
    m_nFillCollect = -1;
    return 0;
}

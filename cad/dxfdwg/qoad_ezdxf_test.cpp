// Whole drawings read through the exchange layer against what ezdxf reads of the same
// files: the entities of the model space and of every block, kind by kind, and the
// fields of one entity of each kind; and whole drawings drawn from our pieces against
// ezdxf's flattening of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_convert.h"
#include "cad/dxfdwg/qoad_spline.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_files.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "cad/dxfdwg/qoad_tables.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

// A record whose type is missing here is neither counted nor compared field by field.
const std::map<std::int32_t, std::string> kNames = {
    {kDxfPoint, "POINT"},   {kDxfLine, "LINE"},     {kDxfArc, "ARC"},          {kDxfCircle, "CIRCLE"},
    {kDxfText, "TEXT"},     {kDxfPolyline, "POLYLINE"}, {kDxfVertex, "VERTEX"}, {kDxfSeqEnd, "SEQEND"},
    {kDxfInsert, "INSERT"}, {kDxfMText, "MTEXT"},   {kDxfDimension, "DIMENSION"}, {kDxfSolid, "SOLID"},
    {kDxfEllipse, "ELLIPSE"}, {kDxfLwPolyline, "LWPOLYLINE"}, {kDxfLeader, "LEADER"}, {kDxfAttrib, "ATTRIB"},
    {kDxfSpline, "SPLINE"},
};

// The map walks its keys in sorted order, so the text does not depend on the order the entities
// were read in: two lines and an arc give "ARC=1 LINE=2". An empty map gives an empty string.
std::string Tally(const std::map<std::string, int>& counts) {
    std::string s;
    for (const auto& [name, n] : counts) s += (s.empty() ? "" : " ") + name + "=" + std::to_string(n);
    return s;
}

void Count(std::map<std::string, int>& counts, const QoadRecord& r) {
    if (const auto it = kNames.find(r.head.type); it != kNames.end()) ++counts[it->second];
}

// The lines testdata/ezdxf_entities.py writes, from our reading.
std::string OurEntities(const std::string& path) {
    std::string out = "F " + path + "\n";
    QoadCtrl* control = qoadCreateCtrlHandle();
    if (!qoadReadFile(control, 1, path.c_str())) {
        qoadDestroyCtrlHandle(control);
        // The error code can be read after the control is destroyed because it is process-wide and
        // not kept in the handle.
        return out + "E " + std::to_string(qoadGetLastError()) + "\n";
    }
    std::map<std::string, int> model;
    if (EntityGroup* g = qoadReadStartEntity(control)) {
        QoadRecord r;
        while (qoadReadNextEntity(g, &r) == 0) Count(model, r);
        qoadReadEndEntity(control, g);
    }
    out += "M " + Tally(model) + "\n";
    EntityHandle* entities = qoad::EntitiesOf(control);
    EntityGroup* groups = qoad::Groups(entities);
    for (std::int32_t i = 0; i < entities->count; ++i) {
        EntityGroup& g = groups[i];
        // Only the low four flag bits decide whether a group is listed as a block: 0x11 passes,
        // 0x03 does not.
        if ((g.flags & 0x0F) != 1) continue;
        // qoadUnpackRecord is handed the group but no control, so the group's own control field
        // has to be filled first.
        g.control = qoad::ControlSlot(control);
        std::map<std::string, int> block;
        QoadRecord r;
        // The group's read position is itself the loop counter, as qoadUnpackRecord takes no
        // index. The first and the last record are left out: a group of 5 records is read at 1, 2
        // and 3, and a group of 2 gives an empty tally.
        for (g.readIndex = 1; g.readIndex < g.recordCount - 1; ++g.readIndex)
            if (qoadUnpackRecord(&g, &r)) Count(block, r);
        // The loop moved the group's own position, so it is put back to the start.
        g.readIndex = 0;
        out += std::string("B ") + g.name + " " + Tally(block) + "\n";
    }
    qoadDestroyCtrlHandle(control);
    return out;
}

// The three drawings of our own come first, then the library's files. Directory iteration has no
// fixed order, so the library's paths are sorted to keep runs comparable. The extension is matched
// with its case, so ".DXF" is not taken.
std::vector<std::string> Drawings() {
    std::vector<std::string> files = {VT_TESTDATA_DIR "/r12.dxf", VT_TESTDATA_DIR "/r2000.dxf",
                                      VT_TESTDATA_DIR "/r2018.dxf"};
    std::vector<std::string> librecad;
    for (const auto& e : std::filesystem::recursive_directory_iterator("/usr/share/librecad")) {
        if (e.is_regular_file() && e.path().extension() == ".dxf") librecad.push_back(e.path().string());
    }
    std::sort(librecad.begin(), librecad.end());
    files.insert(files.end(), librecad.begin(), librecad.end());
    return files;
}

TEST(QoadEzdxf, EntitiesOfTheModelSpaceAndEveryBlock) {
    const std::vector<std::string> files = Drawings();
    // Without this floor a machine lacking the library would compare three files and pass.
    ASSERT_GT(files.size(), 1000u) << "librecad-data is needed (scripts/install-deps test)";
    platform::files::TestFolder folder("qoadez");
    const std::string list = folder.path() + "/files.txt", out = folder.path() + "/entities.txt";
    {
        // The stream lives in its own scope so that the list is flushed and closed before xargs
        // opens it.
        std::ofstream f(list);
        for (const std::string& p : files) f << p << "\n";
    }
    // xargs splits the list at newlines only, so paths with blanks or quotes reach the script
    // whole. A failing run of the script makes xargs, and with it this check, return a nonzero
    // status.
    ASSERT_EQ(std::system(("xargs -d '\\n' -a '" + list + "' /usr/bin/python3 " VT_TESTDATA_DIR
                           "/ezdxf_entities.py counts '" + out + "'").c_str()),
              0);
    // By file: ezdxf's lines, or nothing where ezdxf refused the file.
    std::map<std::string, std::string> expected;
    std::ifstream in(out, std::ios::binary);
    std::string line, current;
    while (std::getline(in, line)) {
        // An "F" line opens a file's entry and is kept as its first line, because OurEntities
        // begins its text with the same line.
        if (line.rfind("F ", 0) == 0) {
            current = line.substr(2);
            expected[current] = line + "\n";
        } else if (line.rfind("X ", 0) == 0) {
            // An emptied entry also switches off the branch below, so whatever follows is dropped
            // until the next "F" line.
            expected[current].clear();
        } else if (!expected[current].empty()) {
            expected[current] += line + "\n";
        }
    }
    int compared = 0;
    for (const std::string& f : files) {
        // Our reading runs before the check for an empty expectation, so the files ezdxf refused
        // still go through our reader, though their result is not compared.
        const std::string ours = OurEntities(f);
        if (expected[f].empty()) continue;
        ++compared;
        EXPECT_EQ(ours, expected[f]);
    }
    // This counts the files really compared; if ezdxf had refused nearly all of them, the loop
    // above would otherwise pass with hardly a comparison.
    EXPECT_GT(compared, 1000);
}

// The value of a record field by the name the script gives it.
std::string Field(QoadCtrl* control, EntityGroup* model, QoadRecord& r, const std::string& name) {
    char number[64];
    auto real = [&](double v) {
        // Seventeen significant digits are enough to carry a double through text and back
        // unchanged. Whole numbers come out bare, so a count of 4 gives "4".
        std::snprintf(number, sizeof number, "%.17g", v);
        return std::string(number);
    };
    // The layer sits in the head that all kinds share, so it is answered before the type is looked
    // at.
    if (name == "layer") return r.head.attr.layer;
    switch (r.head.type) {
        case kDxfLine:
            if (name == "end.x") return real(r.line.end[0]);
            if (name == "start.y") return real(r.line.start[1]);
            break;
        case kDxfCircle:
            if (name == "radius") return real(r.circle.radius);
            // The extrusion belongs to the shared head too, not to the circle's own part of the
            // record.
            if (name == "extrusion.z") return real(r.head.extrusion[2]);
            break;
        case kDxfText:
            if (name == "height") return real(r.text.height);
            if (name == "rotation") return real(r.text.rotation);
            if (name == "text") return r.text.text;
            break;
        case kDxfInsert:
            if (name == "name") return r.insert.blockName;
            if (name == "insert.x") return real(r.insert.insertion[0]);
            if (name == "xscale") return real(r.insert.scale[0]);
            break;
        case kDxfLwPolyline:
            if (name == "count") return real(r.lwpolyline.count);
            // The flag bit is brought down to 1 or 0 here, so the result does not show the bit's
            // own value of 512.
            if (name == "closed") return real((r.lwpolyline.flags & 0x200) ? 1 : 0);
            break;
        case kDxfEllipse:
            if (name == "major.x") return real(r.ellipse.major[0]);
            if (name == "ratio") return real(r.ellipse.ratio);
            if (name == "end_param") return real(r.ellipse.endParam);
            break;
        case kDxfSpline:
            if (name == "degree") return real(r.spline.degree);
            if (name == "fit_points") return real(r.spline.fits);
            if (name == "control_points") return real(r.spline.controls);
            break;
        case kDxfMText:
            if (name == "char_height") return real(r.mtext.height);
            if (name == "text_length") {
                // The whole chunks (qoadReadNextMtext hands out 255 bytes of each).
                std::size_t n = std::strlen(r.mtext.text);
                // The length starts with the text in the record itself and grows by each further
                // chunk: 200 bytes in the record and chunks of 200 and 50 give 450. With no chunks
                // the record's own length stands.
                if (ExtraDataItem* chunks = qoadReadStartMtext(&r)) {
                    DxfDataItem chunk;
                    while (qoadReadNextExtraData(chunks, &chunk) == 0) n += std::strlen(chunk.value);
                }
                return real(static_cast<double>(n));
            }
            break;
        case kDxfDimension:
            if (name == "geometry") return r.dimension.blockName;
            break;
        case kDxfLeader:
            if (name == "count") {
                if (!qoadGetLeaderData(model, &r)) return "?";
                // The vertices are there only between qoadGetLeaderData and qoadDeleteLeaderData,
                // so the count is copied out before they are released.
                const double n = qoad::VerticesOf(&r)->count;
                qoadDeleteLeaderData(&r);
                return real(n);
            }
            break;
        case kDxfPolyline:
            if (name == "flags") return real(r.polyline.flags);
            break;
        default: break;
    }
    (void)control;
    return "?" + name;
}

TEST(QoadEzdxf, RecordFieldsOfOneEntityOfEachKind) {
    for (const char* file : {"r2000.dxf", "r2018.dxf"}) {
        const std::string path = std::string(VT_TESTDATA_DIR "/") + file;
        platform::files::TestFolder folder("qoadez");
        const std::string out = folder.path() + "/fields.txt";
        ASSERT_EQ(std::system(("/usr/bin/python3 " VT_TESTDATA_DIR "/ezdxf_entities.py fields '" + out + "' '" +
                               path + "'").c_str()),
                  0);
        // Expected: kind -> field -> value.
        std::map<std::string, std::map<std::string, std::string>> expected;
        std::ifstream in(out, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // A line reads "KIND field=value". In "LINE end.x=12.5" the blank is at 4 and the sign
            // at 10, which gives "LINE", "end.x" and "12.5". Only the first blank and the first
            // sign split, so the value may hold further ones.
            const auto space = line.find(' '), equals = line.find('=');
            expected[line.substr(0, space)][line.substr(space + 1, equals - space - 1)] = line.substr(equals + 1);
        }
        // This guards against a script that wrote little or nothing, which would leave the loop
        // below with few fields to compare.
        ASSERT_GE(expected.size(), 10u);
        QoadCtrl* control = qoadCreateCtrlHandle();
        ASSERT_EQ(qoadReadFile(control, 1, path.c_str()), 1);
        EntityGroup* model = qoadReadStartEntity(control);
        QoadRecord r;
        std::map<std::string, bool> done;
        while (qoadReadNextEntity(model, &r) == 0) {
            const auto name = kNames.find(r.head.type);
            // The first record of a kind is the one compared. Later ones are passed over, as are
            // kinds the script gave no fields for.
            if (name == kNames.end() || done.count(name->second) || !expected.count(name->second)) continue;
            done[name->second] = true;
            for (const auto& [field, value] : expected[name->second]) {
                const std::string ours = Field(control, model, r, field);
                char* end = nullptr;
                const double v = std::strtod(value.c_str(), &end);
                // A value counts as a number when strtod uses up all of it. Layer and text are
                // kept out of that, because a layer called "0" or a text "1e3" has to match
                // character by character and not by value.
                if (end != value.c_str() && *end == 0 && field != "layer" && field != "text") {
                    EXPECT_NEAR(std::strtod(ours.c_str(), nullptr), v, 1e-12) << file << " " << name->second << " " << field;
                } else {
                    EXPECT_EQ(ours, value) << file << " " << name->second << " " << field;
                }
            }
        }
        // Kinds enter done only if they are expected, so equal sizes mean that every expected kind
        // was met in the drawing.
        EXPECT_EQ(done.size(), expected.size()) << file;
        qoadDestroyCtrlHandle(control);
    }
}

}  // namespace

namespace {

// ---- Placed blocks against ezdxf's virtual entities ----

struct Placed {
    // kinds and values run side by side, one entry for each thing placed. ellipsePoints has its
    // own count, one entry for each ellipse in the order they came.
    std::vector<std::string> kinds;
    std::vector<std::vector<double>> values;  // per record as the script writes them
    std::vector<std::vector<double>> ellipsePoints;  // the piece ends of each ellipse group
    bool inEllipse = false;
};

// This is the callback qoadAxisExchange calls with user pointing at a Placed. Lines and arcs that
// arrive between an ellipse's begin and end records are pieces of that ellipse; they add to its
// points and are not listed as entities of their own.
std::int32_t Gather(QoadCtrl*, QoadRecord* r, void* user) {
    auto& p = *static_cast<Placed*>(user);
    constexpr double kDeg = 3.141592653589793 / 180;
    switch (r->head.type) {
        case kQoadEllipseBegin:
            p.inEllipse = true;
            p.kinds.push_back("ELLIPSE");
            // The empty entry keeps values in step with kinds; the ellipse's points go to
            // ellipsePoints.
            p.values.push_back({});
            p.ellipsePoints.emplace_back();
            break;
        case kQoadEllipseEnd: p.inEllipse = false; break;
        case kDxfLine:
            if (p.inEllipse) {
                p.ellipsePoints.back().insert(p.ellipsePoints.back().end(),
                                              {r->line.start[0], r->line.start[1], r->line.end[0], r->line.end[1]});
            } else {
                p.kinds.push_back("LINE");
                p.values.push_back({r->line.start[0], r->line.start[1], r->line.end[0], r->line.end[1]});
            }
            break;
        case kDxfArc: {
            const double cx = r->arc.centre[0], cy = r->arc.centre[1], rr = r->arc.radius;
            // An arc is kept as its two end points, start first. That way an end angle of 0 and
            // one of 360 compare equal. Radius 2 about the origin from 0 to 90 degrees gives (2,
            // 0) and (0, 2).
            const std::vector<double> ends = {cx + rr * std::cos(r->arc.start * kDeg), cy + rr * std::sin(r->arc.start * kDeg),
                                              cx + rr * std::cos(r->arc.end * kDeg), cy + rr * std::sin(r->arc.end * kDeg)};
            if (p.inEllipse) {
                p.ellipsePoints.back().insert(p.ellipsePoints.back().end(), ends.begin(), ends.end());
            } else {
                p.kinds.push_back("ARC");
                p.values.push_back(ends);
            }
            break;
        }
        case kDxfPoint:
            p.kinds.push_back("POINT");
            p.values.push_back({r->point.location[0], r->point.location[1]});
            break;
        case kDxfCircle:
            p.kinds.push_back("CIRCLE");
            p.values.push_back({r->circle.centre[0], r->circle.centre[1], r->circle.radius});
            break;
        case kDxfText: {
            // A mirrored text turned round: its place is its second alignment point, and it
            // reads 180 degrees the other way.
            const bool turned = r->text.horizontal == 2;
            p.kinds.push_back("TEXT");
            // The fmod brings a turned angle back below a full circle: a rotation of 200 becomes
            // 380 and then 20. A negative angle stays negative, as fmod keeps the sign.
            p.values.push_back({turned ? r->text.second[0] : r->text.first[0],
                                turned ? r->text.second[1] : r->text.first[1],
                                std::fmod(r->text.rotation + (turned ? 180.0 : 0.0), 360.0)});
            break;
        }
        default: break;
    }
    return 1;
}

// Each entity of a placed block, nested placements walked through: each(block, record).
template <class Each>
void WalkBlock(QoadCtrl* control, const QoadRecord& reference, const Each& each) {
    // The walk goes depth first, so nested contents come out at the point where their insert
    // stands, which the comparison of ordered lists relies on. A failed ASSERT returns from this
    // level only; the caller's walk goes on.
    EntityGroup* block = qoadReadStartBlock(control, &reference);
    ASSERT_NE(block, nullptr);
    QoadRecord r;
    while (qoadReadNextBlock(block, &r) == 0) {
        if (r.head.type == kDxfInsert) {
            // The nested walk reads into a record of its own, so r stays valid as its reference
            // until it returns.
            WalkBlock(control, r, each);
        } else if (r.head.type != kDxfBlock && r.head.type != kDxfEndBlk) {
            // Inserts and the block's own begin and end records are not passed on; the callback
            // sees just the contents.
            each(block, r);
        }
    }
    qoadReadEndBlock(control, block);
}

void WalkPlaced(QoadCtrl* control, const QoadRecord& reference, Placed& placed) {
    // One record may come out as several pieces, and Gather appends them all to the same Placed
    // across the nested levels.
    WalkBlock(control, reference, [&](EntityGroup*, QoadRecord& r) { qoadAxisExchange(control, 0, &r, Gather, &placed); });
}

TEST(QoadEzdxf, PlacedBlocksLandWhereEzdxfPutsThem) {
    const std::string path = VT_TESTDATA_DIR "/inserts.dxf";
    platform::files::TestFolder folder("qoadez");
    const std::string out = folder.path() + "/placed.txt";
    ASSERT_EQ(std::system(("/usr/bin/python3 " VT_TESTDATA_DIR "/ezdxf_entities.py placed '" + out + "' '" + path +
                           "'").c_str()),
              0);
    std::vector<std::string> kinds;
    std::vector<std::vector<double>> values;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // Each line holds a kind and then its numbers, as many as that kind has; reading stops at
        // the first word that is no number.
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        kinds.push_back(kind);
        values.emplace_back();
        for (double v; words >> v;) values.back().push_back(v);
    }
    QoadCtrl* control = qoadCreateCtrlHandle();
    ASSERT_EQ(qoadReadFile(control, 1, path.c_str()), 1);
    Placed placed;
    EntityGroup* model = qoadReadStartEntity(control);
    QoadRecord r;
    // A dimension's block too: it lies in world coordinates, moved to the dimension's
    // insertion point in its own plane.
    while (qoadReadNextEntity(model, &r) == 0)
        if (r.head.type == kDxfInsert || r.head.type == kDxfDimension) WalkPlaced(control, r, placed);
    qoadDestroyCtrlHandle(control);
    // This has to be an ASSERT: the loop below uses positions in kinds to index placed.values and
    // to step through placed.ellipsePoints, and would run past their ends if the lists differed.
    ASSERT_EQ(placed.kinds, kinds);
    std::size_t ellipse = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != "ELLIPSE") {
            ASSERT_EQ(placed.values[i].size(), values[i].size()) << i;
            for (std::size_t k = 0; k < values[i].size(); ++k)
                EXPECT_NEAR(placed.values[i][k], values[i][k], 1e-9) << kinds[i] << " " << i << " " << k;
            continue;
        }
        // Every end of the pieces lies on ezdxf's ellipse, within the sampling tolerance.
        const std::vector<double>& e = values[i];
        // The script gives an ellipse as its centre, its major axis as a vector, and the ratio of
        // the minor to the major axis.
        const double cx = e[0], cy = e[1], mx = e[2], my = e[3], ratio = e[4];
        const double a = std::hypot(mx, my), b = a * ratio, tolerance = (a + b) * 0.5 * 0.02;
        // The ellipse counter moves only here, as ellipsePoints has no entries for the other
        // kinds.
        const std::vector<double>& ends = placed.ellipsePoints[ellipse++];
        ASSERT_FALSE(ends.empty());
        for (std::size_t k = 0; k + 1 < ends.size(); k += 2) {
            const double dx = ends[k] - cx, dy = ends[k + 1] - cy;
            // u is the offset along the major axis and v the offset along the minor one. Scaled by
            // the semi-axes, a point of the ellipse gives a radial value of 1. With major axis (4,
            // 0) and ratio 0.5, the point (0, 2.02) off the centre has u = 0, v = 2.02 and radial
            // 1.01; times b = 2 that is 0.02, within the tolerance of 0.06.
            const double u = (dx * mx + dy * my) / a, v = (-dx * my + dy * mx) / a;
            const double radial = std::sqrt(u * u / (a * a) + v * v / (b * b));
            EXPECT_LT(std::fabs(radial - 1.0) * b, tolerance) << "ellipse " << i << " point " << k / 2;
        }
    }
}

}  // namespace

namespace {

// The curves the script writes: a marker line opens each, then "x y" lines, x and y in turn.
std::vector<std::vector<double>> ReadCurves(const std::string& path, const std::string& marker) {
    // Each curve is a flat list x0, y0, x1, y1 and so on. The marker must be the whole line, and
    // points before the first marker are dropped.
    std::vector<std::vector<double>> curves;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line == marker) {
            curves.emplace_back();
            continue;
        }
        std::istringstream words(line);
        double x, y;
        words >> x >> y;
        if (!curves.empty()) curves.back().insert(curves.back().end(), {x, y});
    }
    return curves;
}

// The distance of a point from a polyline.
double FromPolyline(double x, double y, const std::vector<double>& xy) {
    // With fewer than two points there is no segment to measure, and the huge starting value comes
    // back, which fails a tolerance check.
    double best = 1e300;
    for (std::size_t i = 0; i + 3 < xy.size(); i += 2) {
        const double ax = xy[i], ay = xy[i + 1], bx = xy[i + 2], by = xy[i + 3];
        const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
        // t is where the point projects onto the segment, held to its ends. For the segment (0, 0)
        // to (10, 0) and the point (12, 3) it is 1.2, cut to 1, and the distance is measured to
        // (10, 0), about 3.61. A segment of no length takes t = 0, which avoids dividing by zero.
        const double t = l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
    }
    return best;
}

TEST(QoadEzdxf, SplinesOfDegreeTwoAndThreeFollowEzdxfsFlattening) {
    const std::string path = VT_TESTDATA_DIR "/r2018.dxf";
    platform::files::TestFolder folder("qoadez");
    const std::string out = folder.path() + "/splines.txt";
    ASSERT_EQ(std::system(("/usr/bin/python3 " VT_TESTDATA_DIR "/ezdxf_entities.py splines '" + out + "' '" + path +
                           "'").c_str()),
              0);
    const std::vector<std::vector<double>> theirs = ReadCurves(out, "S");
    ASSERT_EQ(theirs.size(), 2u);
    QoadCtrl* control = qoadCreateCtrlHandle();
    ASSERT_EQ(qoadReadFile(control, 1, path.c_str()), 1);
    EntityGroup* model = qoadReadStartEntity(control);
    QoadRecord r;
    std::vector<int> degrees;
    while (qoadReadNextEntity(model, &r) == 0) {
        // A spline with no control points is passed over before it is counted, so it takes no
        // place among the script's curves.
        if (r.head.type != kDxfSpline || r.spline.controls == 0) continue;
        ASSERT_EQ(qoadGetSplineData(model, &r), 1);
        degrees.push_back(r.spline.degree);
        // Curves are matched by order: the degree has just been pushed, so size minus one is this
        // spline's position. at() throws if there are more splines than curves.
        const std::vector<double>& curve = theirs.at(degrees.size() - 1);
        constexpr double kTolerance = 0.001;
        PGroup points{};
        ASSERT_EQ(qoadSplineToPGroup(&r, &points, kTolerance), 1);
        // count is in points and the array in numbers, hence twice the count. The copy is used in
        // both loops below.
        const std::vector<double> ours(points.points, points.points + 2 * points.count);
        // Both directions are needed. Our points all lying on the curve would also be true of a
        // sampling that stops halfway; the second loop catches that, since the rest of the curve
        // would then be far from ours.
        for (std::size_t i = 0; i < ours.size(); i += 2)
            EXPECT_LT(FromPolyline(ours[i], ours[i + 1], curve), kTolerance) << "degree " << degrees.back();
        for (std::size_t i = 0; i < curve.size(); i += 2)
            // Between two of our points the chord sags from the curve by about the
            // tolerance the sampling measured at one point of it.
            EXPECT_LT(FromPolyline(curve[i], curve[i + 1], ours), 3 * kTolerance) << "degree " << degrees.back();
        qoadDeletePGroup(&points);
        qoadDeleteSplineData(&r);
    }
    // This fixes the order as well as the number, and fails if the loop met no spline at all.
    EXPECT_EQ(degrees, (std::vector<int>{2, 3}));
    qoadDestroyCtrlHandle(control);
}

}  // namespace

namespace {

// ---- Whole drawings drawn from our pieces and from ezdxf's flattening ----

// Drawing coordinates onto a canvas that holds the drawing's extent, y upwards. Ellipse
// pieces keep within 2 per cent of the mean semi-axis of the true curve: on this canvas
// that stays within a pixel for the drawings below.
struct Canvas {
    static constexpr int kSize = 512, kMargin = 16;
    platform::gdi::testing::DibDc dib{kSize, kSize};
    // Two canvases can be compared pixel by pixel only if these three values are the same on both.
    double minX = 0, maxY = 0, scale = 1;
    int frames = 0;  // ellipse and expanded-spline frames seen
    // With minX 10 and scale 2, x = 15 lands on 10 + 16 = column 26.
    int X(double x) const { return static_cast<int>(std::lround((x - minX) * scale)) + kMargin; }
    // Pixel rows run downwards, so y is taken from the top: with maxY 100 and scale 2, y = 90
    // lands on 20 + 16 = row 36.
    int Y(double y) const { return static_cast<int>(std::lround((maxY - y) * scale)) + kMargin; }
    bool Ink(int x, int y) const {
        // Places off the canvas count as blank, so Unmatched can look at the neighbours of an edge
        // pixel without a check of its own.
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
        // Only pure black is ink. The mask drops the fourth byte, which holds no colour, and the
        // index takes 32-bit pixels in unpadded rows of kSize.
        return (static_cast<const std::uint32_t*>(dib.bits)[y * kSize + x] & 0xFFFFFF) == 0;
    }
    int InkCount() const {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += Ink(x, y);
        return n;
    }
};

// This callback serves qoadAxisExchange and, through the spline case, qoadExpSpline as well, so a
// spline's pieces come back here as lines or arcs with the same canvas.
std::int32_t DrawPiece(QoadCtrl* control, QoadRecord* r, void* user) {
    auto& c = *static_cast<Canvas*>(user);
    constexpr double kDeg = 3.141592653589793 / 180;
    switch (r->head.type) {
        // A spline comes out in drawing coordinates whole; its expansion gives the pieces.
        case kDxfSpline: return qoadExpSpline(control, 0, r, DrawPiece, user);
        // A frame draws nothing itself; the count later shows that the drawing really held curves
        // of this sort.
        case kQoadEllipseBegin:
        case kQoadSplineBegin: ++c.frames; break;
        case kDxfLine:
            MoveToEx(c.dib.dc, c.X(r->line.start[0]), c.Y(r->line.start[1]), nullptr);
            LineTo(c.dib.dc, c.X(r->line.end[0]), c.Y(r->line.end[1]));
            // The back end leaves a line's last pixel out; the flattening draws it.
            SetPixel(c.dib.dc, c.X(r->line.end[0]), c.Y(r->line.end[1]), 0);
            break;
        case kDxfArc:
        case kDxfCircle: {
            // A circle is drawn by the same steps as an arc that starts at 0 and sweeps 360
            // degrees.
            const bool arc = r->head.type == kDxfArc;
            const double cx = arc ? r->arc.centre[0] : r->circle.centre[0];
            const double cy = arc ? r->arc.centre[1] : r->circle.centre[1];
            const double radius = arc ? r->arc.radius : r->circle.radius;
            const double start = arc ? r->arc.start : 0;
            // End minus start would not do for an arc across the zero angle: from 350 to 10
            // degrees it gives -340.
            const double sweep = arc ? qoadAngleSweep(r->arc.start, r->arc.end) : 360;
            // Points a quarter of a pixel apart: the canvas's own arcs take whole-pixel
            // ends, and a short piece whose ends meet in one pixel would draw whole.
            const int steps = std::max(1, static_cast<int>(std::ceil(radius * c.scale * sweep * kDeg * 4)));
            std::vector<POINT> points;
            for (int i = 0; i <= steps; ++i) {
                // The product is formed first, in double; i / steps on its own would be an integer
                // division and give 0 up to the last step.
                const double a = (start + sweep * i / steps) * kDeg;
                points.push_back({c.X(cx + radius * std::cos(a)), c.Y(cy + radius * std::sin(a))});
            }
            Polyline(c.dib.dc, points.data(), static_cast<int>(points.size()));
            // Polyline leaves out the last pixel as LineTo does.
            SetPixel(c.dib.dc, points.back().x, points.back().y, 0);
            break;
        }
        default: break;
    }
    return 1;
}

// A spline's control and fit points are read apart from its record.
void DrawEntity(QoadCtrl* control, EntityGroup* group, QoadRecord& r, Canvas& canvas) {
    const bool spline = r.head.type == kDxfSpline;
    // The points must be loaded before qoadAxisExchange hands the spline to DrawPiece, which
    // expands it, and released only after that. The braces keep the macro's own if and else apart
    // from this if.
    if (spline) { ASSERT_EQ(qoadGetSplineData(group, &r), 1); }
    qoadAxisExchange(control, 0, &r, DrawPiece, &canvas);
    if (spline) qoadDeleteSplineData(&r);
}

// Ink pixels of one canvas with no ink of the other within a pixel.
int Unmatched(const Canvas& a, const Canvas& b) {
    // The count goes one way only, so a caller needs both orders. Rounding may put the same stroke
    // one pixel off, so ink at (10, 10) is matched by ink at (11, 9) but not by ink at (12, 10).
    int n = 0;
    for (int y = 0; y < Canvas::kSize; ++y)
        for (int x = 0; x < Canvas::kSize; ++x) {
            if (!a.Ink(x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = b.Ink(x + dx, y + dy);
            n += !near;
        }
    return n;
}

TEST(QoadEzdxf, DrawingsWithSplinesAndEllipsesLookAsEzdxfFlattensThem) {
    // Splines of degree 2 and 3, ellipse arcs across the zero angle, among lines, arcs and circles.
    for (const char* name : {"plan/air_water/aw21.dxf", "kinetics/kin39.dxf", "elektro/electro-vacuum/evd6.dxf"}) {
        const std::string path = std::string("/usr/share/librecad/library/") + name;
        platform::files::TestFolder folder("qoadez");
        const std::string out = folder.path() + "/flat.txt";
        ASSERT_EQ(std::system(("/usr/bin/python3 " VT_TESTDATA_DIR "/ezdxf_entities.py flattened '" + out + "' '" +
                               path + "'").c_str()),
                  0);
        const std::vector<std::vector<double>> curves = ReadCurves(out, "P");
        // The limits start inside out, so the first point sets all four.
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (const std::vector<double>& curve : curves)
            for (std::size_t i = 0; i + 1 < curve.size(); i += 2) {
                minX = std::min(minX, curve[i]), maxX = std::max(maxX, curve[i]);
                minY = std::min(minY, curve[i + 1]), maxY = std::max(maxY, curve[i + 1]);
            }
        ASSERT_FALSE(curves.empty()) << name;
        Canvas theirs, ours;
        for (Canvas* c : {&theirs, &ours}) {
            // Both canvases take the extent of ezdxf's curves. If ours were fitted to its own
            // pieces, a drawing shifted or scaled as a whole would still match.
            c->minX = minX, c->maxY = maxY;
            // One factor serves both directions, so circles stay round. A drawing 240 by 100 gets
            // 480 / 240 = 2 and fills 480 by 200 pixels.
            c->scale = (Canvas::kSize - 2 * Canvas::kMargin) / std::max(maxX - minX, maxY - minY);
        }
        for (const std::vector<double>& curve : curves) {
            std::vector<POINT> points;
            for (std::size_t i = 0; i + 1 < curve.size(); i += 2)
                points.push_back({theirs.X(curve[i]), theirs.Y(curve[i + 1])});
            Polyline(theirs.dib.dc, points.data(), static_cast<int>(points.size()));
            SetPixel(theirs.dib.dc, points.back().x, points.back().y, 0);
        }
        QoadCtrl* control = qoadCreateCtrlHandle();
        ASSERT_EQ(qoadReadFile(control, 1, path.c_str()), 1) << name;
        EntityGroup* model = qoadReadStartEntity(control);
        QoadRecord r;
        while (qoadReadNextEntity(model, &r) == 0) {
            // An insert is replaced by the contents of its block. The block's group goes along
            // with each record, as DrawEntity needs the group a spline came from to load its
            // points.
            if (r.head.type == kDxfInsert)
                WalkBlock(control, r, [&](EntityGroup* block, QoadRecord& e) { DrawEntity(control, block, e, ours); });
            else
                DrawEntity(control, model, r, ours);
        }
        qoadReadEndEntity(control, model);
        qoadDestroyCtrlHandle(control);
        // With DBG_DUMP naming a folder, both canvases are written there as one picture, such as
        // aw21.ppm. This comes before the checks, so the picture is there when they fail.
        if (const char* dump = std::getenv("DBG_DUMP")) {
            std::ofstream f(std::string(dump) + "/" + std::filesystem::path(name).stem().string() + ".ppm", std::ios::binary);
            f << "P6\n" << Canvas::kSize << " " << Canvas::kSize << "\n255\n";
            for (int y = 0; y < Canvas::kSize; ++y)
                for (int x = 0; x < Canvas::kSize; ++x) {
                    const bool o = ours.Ink(x, y), t = theirs.Ink(x, y);
                    // Ink on both canvases shows black, ours alone red, ezdxf's alone blue, and
                    // neither white.
                    const unsigned char px[3] = {static_cast<unsigned char>(o && t ? 0 : o ? 255 : t ? 0 : 255),
                                                 static_cast<unsigned char>(o || t ? 0 : 255),
                                                 static_cast<unsigned char>(o && t ? 0 : t ? 255 : o ? 0 : 255)};
                    f.write(reinterpret_cast<const char*>(px), 3);
                }
        }
        // Without a frame the drawing would have tested no ellipse or expanded spline.
        EXPECT_GT(ours.frames, 0) << name;
        // Two blank canvases would match each other, so ezdxf's has to hold a fair amount of ink
        // first.
        EXPECT_GT(theirs.InkCount(), 1000) << name;
        // Ink here is a stroke of ours that ezdxf does not have; in the next check it is one that
        // ours lacks.
        EXPECT_EQ(Unmatched(ours, theirs), 0) << name;
        EXPECT_EQ(Unmatched(theirs, ours), 0) << name;
    }
}

}  // namespace

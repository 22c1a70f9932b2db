/*
 * Turns the groups of a DXF text into QoadRecord structures, one entity at a time. A caller first
 * places the text at the BLOCKS or ENTITIES section and then loads repeatedly; the position inside
 * the text carries the progress from call to call. Each load finds the type from the 0 group, sets
 * that type's defaults and hands the following groups one by one to the setter until the next 0
 * group. Values that can repeat, such as vertices, knots and text chunks, do not fit the fixed
 * record and go to the caller's data table in file order.
 */
#include "cad/dxfdwg/qoad_record.h"

#include <cstddef>
#include <cstring>

#include "cad/dxfdwg/dxf_section.h"
#include "cad/dxfdwg/qoad_error.h"

namespace {

// Pairs the value of a 0 group with the type number that records carry.
struct TypeName {
    const char* name;
    std::int32_t type;
};
// An entity whose name is missing here is skipped by the load with all its groups. A new type
// needs a row here and a case in SetTypePart, and its number must lie in the range that
// qoadDxfSetEntityData lets through.
const TypeName kTypes[] = {
    {"EOF", kDxfEof},       {"ENDSEC", kDxfEndSec},   {"BLOCK", kDxfBlock},       {"ENDBLK", kDxfEndBlk},
    {"POINT", kDxfPoint},   {"LINE", kDxfLine},       {"ARC", kDxfArc},           {"CIRCLE", kDxfCircle},
    {"TEXT", kDxfText},     {"POLYLINE", kDxfPolyline}, {"VERTEX", kDxfVertex},   {"SEQEND", kDxfSeqEnd},
    {"INSERT", kDxfInsert}, {"999", kDxfComment},     {"MTEXT", kDxfMText},       {"DIMENSION", kDxfDimension},
    {"SOLID", kDxfSolid},   {"ELLIPSE", kDxfEllipse}, {"LWPOLYLINE", kDxfLwPolyline}, {"LEADER", kDxfLeader},
    {"ATTRIB", kDxfAttrib}, {"SPLINE", kDxfSpline},
};

inline double R(const DxfDataItem& item) {
    return dxf::ItemReal(item);
}
inline std::int32_t I(const DxfDataItem& item) {
    return dxf::ItemInt(item);
}
inline std::uint16_t W(const DxfDataItem& item) {
    // Keeps the low 16 bits: 65537 becomes 1, and -1 becomes 65535.
    return static_cast<std::uint16_t>(I(item));
}
inline std::uint8_t B(const DxfDataItem& item) {
    // Keeps the low 8 bits, so 256 becomes 0.
    return static_cast<std::uint8_t>(I(item));
}

// The size is deduced from the array, so the bound follows the field's declaration, and a bare
// pointer does not compile.
template <std::size_t N>
void Copy(char (&field)[N], const DxfDataItem& item) {
    dxf::CopyField(field, N, item.value);
}

// Wipes all but the type, so it has to run before any other group of the entity is stored. Group 0
// is what triggers it.
void Defaults(QoadRecord& r) {
    const std::int32_t type = r.head.type;
    std::memset(&r, 0, sizeof r);
    r.head.type = type;
    // The extrusion direction is (0, 0, 1) unless groups 210, 220 and 230 say otherwise.
    r.head.extrusion[2] = 1.0;
    std::strcpy(r.head.attr.lineType, "BYLAYER");
    // In DXF colour 256 means "by layer". The given flag stays clear, so a default can be told
    // from a 62 group that says 256.
    r.head.attr.colour = 256;
    switch (type) {
        case kDxfInsert:
            // A scale of 0 would flatten the inserted block, so a missing 41, 42 or 43 must count
            // as 1.
            r.insert.scale[0] = r.insert.scale[1] = r.insert.scale[2] = 1.0;
            r.insert.rows = r.insert.columns = 1;
            break;
        case kDxfText: r.text.widthFactor = 1.0; break;
        case kDxfAttrib: r.attrib.widthFactor = 1.0; break;
        case kDxfLeader:
            r.leader.arrowhead = 1;
            r.leader.creation = 3;
            break;
        case kDxfSpline:
            r.spline.knotTolerance = 1e-7;
            r.spline.controlTolerance = 1e-7;
            r.spline.fitTolerance = 1e-10;
            break;
        default: break;
    }
}

// x, y, z of a point (three doubles at p) from the groups base, base + 10, base + 20.
bool Point(unsigned char* p, std::int32_t code, std::int32_t base, const DxfDataItem& item) {
    // With base 11, code 11 is x, 21 is y and 31 is z; any other code gives -1.
    const int axis = code == base ? 0 : code == base + 10 ? 1 : code == base + 20 ? 2 : -1;
    // False tells the caller that the group is not part of this point, so several points can be
    // tried in a row with ||.
    if (axis < 0) return false;
    const double v = R(item);
    // Copied as bytes because the double may lie unaligned in the packed record.
    std::memcpy(p + axis * sizeof(double), &v, sizeof v);
    return true;
}

// The bytes of a record's field, for the fields that a packed record cannot bind.
#define AT(member) (reinterpret_cast<unsigned char*>(&r) + offsetof(QoadRecord, member))

void Keep(DxfDataTable* table, const DxfDataItem& item) {
    dxf::AppendItem(table, item);
}

// Stores a group that depends on the entity type. Points are tried first and the single codes
// after them; a code that the type does not know is dropped without an error. The same code means
// different things from type to type: 40 is a radius for an ARC and a ratio for an ELLIPSE.
void SetTypePart(QoadRecord& r, const DxfDataItem& item, DxfDataTable* table) {
    const std::int32_t c = item.code;
    switch (r.head.type) {
        case kDxfBlock:
            if (Point(AT(block.base), c, 10, item)) return;
            if (c == 2) Copy(r.block.name, item);
            return;
        case kDxfArc:
            if (Point(AT(arc.centre), c, 10, item)) return;
            if (c == 40) r.arc.radius = R(item);
            else if (c == 50) r.arc.start = R(item);
            else if (c == 51) r.arc.end = R(item);
            return;
        case kDxfCircle:
            if (Point(AT(circle.centre), c, 10, item)) return;
            if (c == 40) r.circle.radius = R(item);
            return;
        case kDxfLine:
            if (!Point(AT(line.start), c, 10, item)) Point(AT(line.end), c, 11, item);
            return;
        case kDxfPoint:
            if (Point(AT(point.location), c, 10, item)) return;
            if (c == 50) r.point.angle = R(item);
            return;
        case kDxfEllipse:
            if (Point(AT(ellipse.centre), c, 10, item) || Point(AT(ellipse.major), c, 11, item)) return;
            if (c == 40) r.ellipse.ratio = R(item);
            else if (c == 41) r.ellipse.startParam = R(item);
            else if (c == 42) r.ellipse.endParam = R(item);
            return;
        case kDxfSolid:
            // The corners use bases 10 to 13. Code 22 fits k = 2 as its y, so the value goes 2 *
            // 24 + 8 = 56 bytes into the corners.
            for (int k = 0; k < 4; ++k)
                if (Point(AT(solid.corner) + k * 3 * sizeof(double), c, 10 + k, item)) return;
            return;
        case kDxfDimension: {
            QoadDimension& d = r.dimension;
            // Seven points with bases 10 to 16 take the codes 10 to 16, 20 to 26 and 30 to 36,
            // which leaves 40, 53 and 70 free for the checks below.
            if (Point(AT(dimension.insertion), c, 12, item) || Point(AT(dimension.point16), c, 16, item) || Point(AT(dimension.point13), c, 13, item) ||
                Point(AT(dimension.point14), c, 14, item) || Point(AT(dimension.point15), c, 15, item) || Point(AT(dimension.textMiddle), c, 11, item) ||
                Point(AT(dimension.point10), c, 10, item))
                return;
            if (c == 70) d.dimType = B(item);
            else if (c == 40) d.leaderLength = R(item);
            else if (c == 53) d.textRotation = R(item);
            else if (c == 2) Copy(d.blockName, item);
            return;
        }
        case kDxfInsert: {
            QoadInsert& n = r.insert;
            if (Point(AT(insert.insertion), c, 10, item)) return;
            switch (c) {
                case 66: n.attribsFollow = W(item); break;
                case 41: n.scale[0] = R(item); break;
                case 42: n.scale[1] = R(item); break;
                case 43: n.scale[2] = R(item); break;
                case 50: n.rotation = R(item); break;
                case 45: n.rowSpacing = R(item); break;
                case 44: n.columnSpacing = R(item); break;
                // The 71 group counts rows and the 70 columns, and likewise 45 is the spacing of
                // rows and 44 that of columns.
                case 71: n.rows = W(item); break;
                case 70: n.columns = W(item); break;
                case 2: Copy(n.blockName, item); break;
                default: break;
            }
            return;
        }
        case kDxfPolyline: {
            QoadPolyline& p = r.polyline;
            switch (c) {
                case 39: p.thickness = R(item); break;
                case 40: p.startWidth = R(item); break;
                case 41: p.endWidth = R(item); break;
                case 75: p.curveType = W(item); break;
                case 73: p.densityM = W(item); break;
                case 74: p.densityN = W(item); break;
                case 71: p.countM = W(item); break;
                case 72: p.countN = W(item); break;
                case 70: p.flags = W(item); break;
                default: break;
            }
            return;
        }
        case kDxfVertex: {
            QoadVertex& v = r.vertex;
            if (Point(AT(vertex.location), c, 10, item)) return;
            switch (c) {
                case 70: v.flags = W(item); break;
                case 40:
                    v.startWidth = R(item);
                    // The flag marks a width other than zero; an explicit 40 group of 0.0 looks
                    // the same as none.
                    if (v.startWidth != 0.0) v.hasStartWidth = 1;
                    break;
                case 41:
                    v.endWidth = R(item);
                    if (v.endWidth != 0.0) v.hasEndWidth = 1;
                    break;
                case 42: v.bulge = R(item); break;
                case 50: v.tangent = R(item); break;
                default: break;
            }
            return;
        }
        case kDxfText: {
            QoadText& t = r.text;
            if (Point(AT(text.first), c, 10, item)) return;
            switch (c) {
                case 40: t.height = R(item); break;
                case 50: t.rotation = R(item); break;
                case 41: t.widthFactor = R(item); break;
                case 51: t.oblique = R(item); break;
                case 71: t.generation = B(item); break;
                case 72: t.horizontal = B(item); break;
                case 73: t.vertical = B(item); break;
                // Only x and y of the second point are taken. A 31 group is ignored, and z keeps
                // its 0.
                case 11: t.second[0] = R(item); break;
                case 21: t.second[1] = R(item); break;
                case 7: Copy(t.style, item); break;
                case 1: Copy(t.text, item); break;
                default: break;
            }
            return;
        }
        case kDxfMText: {
            QoadMText& m = r.mtext;
            if (Point(AT(mtext.insertion), c, 10, item) || Point(AT(mtext.xAxis), c, 11, item)) return;
            switch (c) {
                case 40: m.height = R(item); break;
                case 41: m.width = R(item); break;
                case 71: m.attachment = B(item); break;
                case 72: m.direction = B(item); break;
                case 7: Copy(m.style, item); break;
                case 3:
                    // Chunks have no place in the record, so without a table they are dropped.
                    if (table) Keep(table, item);
                    break;
                case 1:
                    // With chunks before it, the 1 group is the last chunk; a text longer
                    // than the record's field is kept whole as the one chunk.
                    if (table && (dxf::FindItem(table, 3) || std::strlen(item.value) >= sizeof m.text)) {
                        // After the chunks "ab" and "cd", a 1 group "ef" becomes the third item,
                        // and the record's own text stays empty. Readers therefore find the text
                        // either in the table or in the record, never split between them.
                        Keep(table, item);
                    } else {
                        // Also the way for a text of any length when there is no table; the copy
                        // is then bounded by the field.
                        Copy(m.text, item);
                    }
                    break;
                default: break;
            }
            return;
        }
        case kDxfAttrib: {
            QoadAttrib& a = r.attrib;
            if (Point(AT(attrib.first), c, 10, item)) return;
            switch (c) {
                case 70: a.flags = B(item); break;
                case 73: a.fieldLength = W(item); break;
                case 40: a.height = R(item); break;
                case 50: a.rotation = R(item); break;
                case 41: a.widthFactor = R(item); break;
                case 51: a.oblique = R(item); break;
                case 71: a.generation = B(item); break;
                case 72: a.horizontal = B(item); break;
                case 74: a.vertical = B(item); break;
                case 11: a.second[0] = R(item); break;
                case 21: a.second[1] = R(item); break;
                case 2: Copy(a.tag, item); break;
                case 1: Copy(a.value, item); break;
                default: break;
            }
            return;
        }
        case kDxfLwPolyline: {
            // Without a table the vertices would have nowhere to go, so the record keeps its
            // defaults, its count included.
            if (table == nullptr) return;
            QoadLwPolyline& p = r.lwpolyline;
            switch (c) {
                case 90: p.count = static_cast<std::uint32_t>(I(item)); break;
                case 38: p.elevation = R(item); break;
                case 43:
                    p.width = R(item);
                    // Bit 4 stands for the one width of group 43, for the whole polyline.
                    p.flags |= 4;
                    break;
                case 70:
                    // Only the lowest bit of the 70 group counts, so 1 and 129 both set the flag.
                    if (I(item) & 1) p.flags |= 0x200;
                    break;
                case 10:
                case 20:
                    // Points, widths and bulges share one list in file order, and that order is
                    // what ties a width or bulge to the point before it.
                    Keep(table, item);
                    break;
                case 40:
                case 41:
                    // A width given per vertex takes the place of the single one: bit 4 goes and
                    // bit 32 comes, so 0x204 becomes 0x220.
                    p.flags = static_cast<std::uint16_t>((p.flags & ~4) | 32);
                    Keep(table, item);
                    break;
                case 42:
                    p.flags |= 16;
                    Keep(table, item);
                    break;
                default: break;
            }
            // Set for any group that reaches this case, so the table has its kind even if no value
            // was kept.
            table->kind = kDxfLwPolyline;
            return;
        }
        case kDxfLeader: {
            if (table == nullptr) return;
            QoadLeader& l = r.leader;
            // Bases 211 to 213 do not clash with the extrusion: its codes 210, 220 and 230 are
            // handled before this function is called.
            if (Point(AT(leader.lastOffset), c, 213, item) || Point(AT(leader.horizontal), c, 211, item) ||
                Point(AT(leader.blockOffset), c, 212, item))
                return;
            switch (c) {
                case 76: l.count = W(item); break;
                case 72: l.pathType = B(item); break;
                case 71: l.arrowhead = B(item); break;
                case 74: l.hookDirection = B(item); break;
                case 75: l.hook = B(item); break;
                case 73: l.creation = W(item); break;
                case 77: l.colour = W(item); break;
                case 40: l.textHeight = R(item); break;
                case 41: l.textWidth = R(item); break;
                case 3: {
                    // A name of 32 bytes fills the field without a terminator; its readers
                    // bound it by the field.
                    char name[sizeof l.dimStyle + 1];
                    // The buffer is one byte longer than the field, so the bounded copy can keep
                    // 32 characters. Copied straight into the field, a 32-character name would
                    // lose its last one to the terminator.
                    Copy(name, item);
                    std::memcpy(l.dimStyle, name, sizeof l.dimStyle);
                    break;
                }
                case 10:
                case 20:
                case 30:
                    Keep(table, item);
                    break;
                default: break;
            }
            return;
        }
        case kDxfSpline: {
            if (table == nullptr) return;
            QoadSpline& s = r.spline;
            if (Point(AT(spline.startTangent), c, 12, item) || Point(AT(spline.endTangent), c, 13, item)) return;
            switch (c) {
                case 71: s.degree = W(item); break;
                case 70: s.flags = W(item); break;
                case 72: s.knots = W(item); break;
                case 73: s.controls = W(item); break;
                case 74: s.fits = W(item); break;
                case 42: s.knotTolerance = R(item); break;
                case 43: s.controlTolerance = R(item); break;
                case 44: s.fitTolerance = R(item); break;
                // Knots (40), weights (41), control points (10, 20, 30) and fit points (11, 21,
                // 31) go into one list, told apart by code. The counts from 72, 73 and 74 are only
                // stored here and not compared with the list.
                case 10: case 11: case 20: case 21: case 30: case 31: case 40: case 41:
                    Keep(table, item);
                    break;
                default: break;
            }
            table->kind = kDxfSpline;
            return;
        }
        default: return;
    }
}

}  // namespace

namespace qoad {

// The comparison is exact, so "line" is not LINE. The answer 0 doubles as "no entity" in
// LoadEntity, and no known type may use it.
std::int32_t RecordType(const char* name) {
    for (const TypeName& t : kTypes)
        if (std::strcmp(t.name, name) == 0) return t.type;
    return 0;
}

bool LoadEntity(dxf::TextLock& text, QoadRecord* record, DxfDataTable* table) {
    // Drops the values of the entity loaded before, so one table can serve a whole walk.
    if (table) dxfInitDataTable(table);
    std::memset(record, 0, sizeof *record);
    DxfDataItem item;
    item.code = 0;
    item.value[0] = 0;
    for (;;) {
        // Remembered ahead of each group, because a 0 group is recognised only after it has been
        // read and may have to be given back.
        const std::uint32_t before = text.control().position;
        // A text that ends without ENDSEC or EOF is a failure, even when an entity was already
        // being filled.
        if (!dxf::LoadGroup(text, &item)) {
            SetDxfError("qoadDxfLoadEntity");
            return false;
        }
        if (item.code == 0) {
            // With a type already set, this 0 group begins the next entity. The present one is
            // complete, and the group stays in the text for the next call.
            if (record->head.type != 0) {
                text.control().position = before;
                return true;
            }
            std::memset(record, 0, sizeof *record);
            // An unknown name leaves the type 0, and the loop then drops groups until a known one
            // appears.
            record->head.type = RecordType(item.value);
            if (record->head.type == kDxfEndSec || record->head.type == kDxfEof) {
                // The end markers are never consumed, so a further call returns the same marker
                // again.
                text.control().position = before;
                return true;
            }
        }
        // The 0 group itself passes through here too, and that is what sets the defaults of the
        // type just found.
        if (record->head.type != 0) qoadDxfSetEntityData(record, &item, table);
    }
}

}  // namespace qoad

extern "C" {

std::int32_t qoadDxfLoadStartEntity(platform::win::HGLOBAL text, std::int32_t section) {
    if (text == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadDxfLoadStartEntity");
        return 0;
    }
    const DxfObjectName blocks = {"BLOCKS", 6, kDxfBlocks};
    const DxfObjectName entities = {"ENTITIES", 8, kDxfEntities};
    // Any value other than kDxfBlocks selects ENTITIES.
    const DxfObjectName& wanted = section == kDxfBlocks ? blocks : entities;
    // The search answers with the kind of the section it found, so any other answer counts as a
    // missing section.
    if (dxfGetSectionPos(0, text, &wanted) != wanted.kind) {
        qoad::SetError(kQoadNoSection, "qoadDxfLoadStartEntity");
        return 0;
    }
    return 1;
}

std::int32_t qoadDxfLoadEntity(platform::win::HGLOBAL text, QoadRecord* record, DxfDataTable* table) {
    if (text == nullptr || record == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadDxfLoadEntity");
        return 0;
    }
    dxf::TextLock lock(text);
    if (!lock.ok()) {
        qoad::SetDxfError("qoadDxfLoadEntity");
        return 0;
    }
    return qoad::LoadEntity(lock, record, table) ? 1 : 0;
}

// Returns 1 for a group that nothing uses as well; 0 means only a null record or item. A null
// table is allowed, at the price of the values that would go there.
std::int32_t qoadDxfSetEntityData(QoadRecord* record, const DxfDataItem* item, DxfDataTable* table) {
    if (record == nullptr || item == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadDxfSetEntityData");
        return 0;
    }
    QoadRecord& r = *record;
    switch (item->code) {
        // The defaults depend on the type, so head.type must be set before the 0 group is passed
        // in.
        case 0: Defaults(r); return 1;
        case 6:
            Copy(r.head.attr.lineType, *item);
            r.head.attr.flags |= kQoadLineTypeGiven;
            return 1;
        case 8:
            Copy(r.head.attr.layer, *item);
            r.head.attr.flags |= kQoadLayerGiven;
            return 1;
        // Any value other than 0 is stored as 1.
        case 60: r.head.invisible = I(*item) != 0 ? 1 : 0; return 1;
        case 62:
            r.head.attr.colour = I(*item);
            r.head.attr.flags |= kQoadColourGiven;
            return 1;
        case 210: r.head.extrusion[0] = R(*item); return 1;
        case 220: r.head.extrusion[1] = R(*item); return 1;
        case 230: r.head.extrusion[2] = R(*item); return 1;
        default: break;
    }
    // The codes above have returned by now, so a type's own case never sees 6, 8, 60, 62 or the
    // extrusion. Types outside the range, such as the ENDSEC marker 2, have no part of their own
    // to fill.
    if (r.head.type >= 300 && r.head.type <= 416) SetTypePart(r, *item, table);
    return 1;
}

}  // extern "C"

// The data and the attribute of a record object: value objects referring into its record,
// and the record changed from value objects.
#include <new>

#include "cad/kernel/automation/aut_attr.h"
#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_hatching.h"
#include "cad/kernel/automation/aut_picture.h"
#include "cad/kernel/automation/aut_style.h"
#include "cad/kernel/automation/aut_value.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_line_style.h"

using namespace platform::com;

namespace {

constexpr char kUnionProc[] = "CQoUnionProc";

// Only the presence of the entry counts; its size is asked for and dropped.
bool HasCurveEntry(const CQoDtbRecord& rec) {
    std::uint32_t size = 0;
    return rec.GetExAttr(CAutQoDtSpline::kCurveProc, &size) != nullptr;
}

// The node object's record becomes this record's node: links, name and union settings.
bool TakeNode(CQoDtbRecord& rec, CQoDtbRecord& node) {
    // With one record on both sides, deleting the union entry below would lose the settings to be
    // copied.
    if (&rec == &node) return true;
    AutQoChangeKind(rec, kEtypeNode);
    // Old union settings go first, so a node without any leaves none behind on this record.
    rec.DelEntityProc(kUnionProc);
    DtbRecord* to = rec.GetDtbRecordPtr();
    const DtbRecord* from = node.GetDtbRecordPtr();
    to->Kind.Node.LinkChild = from->Kind.Node.LinkChild;
    to->Kind.Node.LinkAttr = from->Kind.Node.LinkAttr;
    if (const char* name = node.GetDtNode()) rec.SetDtNode(name);
    if (const _UnionExAttr* the = CQoUnionProc::GetExAttr(&node)) {
        _UnionExAttr copy = *the;  // the entity-process entry replaces the buffer it lay in
        rec.SetEntityProc(kUnionProc, &copy, sizeof copy);
    }
    return true;
}

// The attribute object's bytes become the record's attribute element.
bool TakeAttr(CQoDtbRecord& rec, CAutQoDtAttr& attr) {
    VARIANT bytes = attr.GetBinaryData();
    void* data = nullptr;
    std::uint32_t size = 0;
    // Only an array of VT_I1 is opened. Anything else leaves data null and size 0 for the setter
    // to judge.
    if (bytes.vt == (VT_ARRAY | VT_I1) && SUCCEEDED(SafeArrayAccessData(bytes.parray, &data)))
        size = bytes.parray->rgsabound[0].cElements;
    int result = rec.SetDtAttr(data, size);
    // The array stays locked while the setter reads it and must be unlocked before VariantClear,
    // which refuses to free a locked array.
    if (data) SafeArrayUnaccessData(bytes.parray);
    VariantClear(&bytes);
    return result != 0;
}

}  // namespace

IDispatch* CAutQoDtbRecord::GetDataObject() {
    CQoDtbRecord* rec = GetDtbRecord();
    // The kind found at run time selects one instantiation of the lambda, and a kind without a
    // branch gives null. The Ref pointers lead into the record itself, so the objects made from
    // them are given this one to keep alive.
    return DispatchEtype(rec->GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePoint>) {
            return HandOutKeeping<CAutQoDtPoint>(this, rec->RefDtPoint());
        } else if constexpr (IsEtype<Tag, kEtypeLine>) {
            return HandOutKeeping<CAutQoDtLine>(this, rec->RefDtLine());
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            return HandOutKeeping<CAutQoDtArc>(this, rec->RefDtArc());
        } else if constexpr (IsEtype<Tag, kEtypeChar>) {
            return HandOutKeeping<CAutQoDtChar>(this, rec);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            return HandOutKeeping<CAutQoDtEllipse>(this, rec->RefDtEllipse());
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            // Splines are stored under the polyline kind, and only the curve entry tells them
            // apart.
            if (HasCurveEntry(*rec)) return HandOutKeeping<CAutQoDtSpline>(this, rec);
            return HandOutKeeping<CAutQoDtPolyline>(this, rec);
        } else if constexpr (IsEtype<Tag, kEtypeAttr>) {
            return HandOutKeeping<CAutQoDtAttr>(this, rec);
        } else if constexpr (IsEtype<Tag, kEtypeNode>) {
            // Pictures and hatchings are nodes as well, so they are sorted out before the plain
            // node object is made.
            if (rec->IsNodeTypePic()) return HandOut(new (std::nothrow) CAutQoDtPicture(rec, this));
            if (rec->IsNodeTypeHat())
                return HandOut(new (std::nothrow) CAutQoDtHatching(rec, this));
            return HandOutKeeping<CAutQoDtNode>(this, rec);
        } else {
            return nullptr;
        }
    });
}

// The class of the argument, not the record's present kind, decides what is written: a point
// object given to a line record makes it a point.
bool CAutQoDtbRecord::SetData(IDispatch* data) {
    CQoDtbRecord* rec = GetDtbRecord();
    if (auto* point = FindArg<CAutQoDtPoint>(data)) {
        // A local copy is passed because the point object may refer into this very record, which
        // the setter is about to change. The line, arc and ellipse branches do the same.
        DPoint p = point->GetData();
        rec->SetDtPoint(&p);
        return true;
    }
    if (auto* line = FindArg<CAutQoDtLine>(data)) {
        DtLine l = line->GetData();
        rec->SetDtLine(&l);
        return true;
    }
    if (auto* arc = FindArg<CAutQoDtArc>(data)) {
        DtArc a = arc->GetData();
        rec->SetDtArc(&a);
        return true;
    }
    if (auto* ellipse = FindArg<CAutQoDtEllipse>(data)) {
        DtEllipse e = ellipse->GetData();
        rec->SetDtEllipse(&e);
        return true;
    }
    if (auto* spline = FindArg<CAutQoDtSpline>(data)) {
        spline->WriteTo(rec);
        return true;
    }
    if (auto* polyline = FindArg<CAutQoDtPolyline>(data)) {
        // The polyline object already works on this record, so its points are in place and need no
        // copy onto themselves.
        if (polyline->GetRecord() == rec) return true;
        DtPolyLine pl = polyline->GetDtPolyLine();
        rec->SetDtPolyLine(&pl);
        return true;
    }
    if (auto* text = FindArg<CAutQoDtChar>(data)) {
        const DtbRecChar* c = text->pGetData();
        if (!c) return false;
        // Base, info, style and string are all taken before the first setter runs, since the text
        // object may refer to this record. SetDtChar comes before the string, which belongs to the
        // text it sets up.
        DtbRecChar copy = *c;
        std::string string = text->GetString();
        DPoint base = copy.Base;
        ChrInfo info = copy.Info;
        rec->SetDtChar(&base, &info, copy.StyleNo);
        rec->SetDtCharString(string.c_str());
        return true;
    }
    if (auto* node = FindArg<CAutQoDtNode>(data)) return TakeNode(*rec, *node->GetRecord());
    if (auto* attr = FindArg<CAutQoDtAttr>(data)) return TakeAttr(*rec, *attr);
    return false;  // pictures, hatchings and anything else
}

// Line, arc, ellipse and polyline share one attribute class, while a text answers with the info
// block inside its data. Nodes and attribute elements have none and give null.
IDispatch* CAutQoDtbRecord::GetAttr() {
    CQoDtbRecord* rec = GetDtbRecord();
    return DispatchEtype(rec->GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePoint>) {
            return HandOutKeeping<CAutQoPntAttr>(this, rec->RefPointAttr());
        } else if constexpr (IsEtype<Tag, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>) {
            return HandOutKeeping<CAutQoLineAttr>(this, rec->RefLineAttr());
        } else if constexpr (IsEtype<Tag, kEtypeChar>) {
            return HandOutKeeping<CAutQoChrInfo>(this, &rec->RefDtbRecChar()->Info);
        } else {
            return nullptr;
        }
    });
}

bool CAutQoDtbRecord::SetAttr(IDispatch* attr) {
    CQoDtbRecord* rec = GetDtbRecord();
    if (auto* point = FindArg<CAutQoPntAttr>(attr)) {
        PntAttr a = *point->pGetData();
        // The setter judges whether the record can take the attribute, and its 0 becomes FALSE.
        return rec->SetPointAttr(&a) != 0;
    }
    if (auto* line = FindArg<CAutQoLineAttr>(attr)) {
        LinAttr a = *line->pGetData();
        return rec->SetLineAttr(&a) != 0;
    }
    // Text info is written straight into the record below, with no setter to check the kind, so it
    // is checked here.
    if (!rec->IsCharType()) return false;
    DtbRecChar* text = rec->RefDtbRecChar();
    if (!text) return false;
    if (auto* info = FindArg<CAutQoChrInfo>(attr)) {
        text->Info = info->GetData();
        return true;
    }
    if (auto* chrAttr = FindArg<CAutQoChrAttr>(attr)) {
        // Only the attribute part is replaced; the rest of the text's info keeps its values.
        text->Info.Attr = chrAttr->GetData();
        return true;
    }
    return false;
}

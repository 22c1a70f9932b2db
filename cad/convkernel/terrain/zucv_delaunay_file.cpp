// Surface files: the zip container with Info.xml, Coordinates.xml and Triangles.xml.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/road/zucv_surface_document.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/util/num_string.h"

namespace {

// Element names are matched without regard to case.
bool IsNamed(const CString& name, const char* wanted) {
    // The sizes are compared first, so a name that merely begins with the wanted one does not
    // match; "pnt" matches "Pnt". The casts to unsigned char are needed because std::tolower is
    // undefined for negative char values.
    const std::string a(static_cast<const char*>(name));
    const std::string b(wanted);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Calls fn(node) for each child element of the root named `name`.
template <class Fn>
void ForEachChild(const CZuXmlNode& root, const char* name, Fn fn) {
    // The callback steers the walk: true goes on to the next child, false ends it at once.
    // Children with other names are passed over without a call.
    CZuXmlIterator it = root.GetChildNodeHeadPosition();
    const CZuXmlIterator end = root.GetChildNodeEndPosition();
    while (it != end) {
        // The name is read before GetChildNodeNext, which hands out the node and moves the
        // iterator on; read afterwards, it would belong to the next child.
        const CString childName = it.GetName();
        const CZuXmlNode child = root.GetChildNodeNext(it);
        if (!IsNamed(childName, name)) continue;
        if (!fn(child)) return;
    }
}

CString Int(int value) {
    CQoNumString s;
    s.SetNum(value);
    return s;
}

// Six decimals are written, for example 3000.000000, so a finer fraction does not survive a save
// and a load.
CString Coordinate(double value) {
    CQoNumString s(6, 6, 0);
    s.SetNum(value);
    return s;
}

bool PartReadable(CZuZipXmlDocument& part) {
    return part.CheckHeaderInfo() != 0 && part.IsReadVersion() != 0;
}

}  // namespace

// A colour of -1 means not set and gets no element, while SourceType is written in every case. An
// element that is already there is reused, so a second call does not add a duplicate.
int CZuCvSurfaceInfo::GetValue(CZuZipXmlDocument& info) const {
    CZuXmlNode root = info.GetRootNode();
    const auto put = [&root](const char* name, int value) {
        CZuXmlNode node = root.IsExistNode(name) ? root.GetNode(name) : root.AddChildNode(name);
        node.SetValue(Int(value));
    };
    if (m_nStartColor != -1) put("StartColor", m_nStartColor);
    if (m_nEndColor != -1) put("EndColor", m_nEndColor);
    put("SourceType", m_nSource);
    return 1;
}

// An unreadable part leaves the fields as they were. Otherwise a missing colour element resets
// that colour to -1, but a missing SourceType keeps the present value.
int CZuCvSurfaceInfo::SetValue(CZuZipXmlDocument& info) {
    if (!PartReadable(info)) return 0;
    const CZuXmlNode root = info.GetRootNode();
    m_nStartColor = root.IsExistNode("StartColor") ? CQoNumString(root.GetNode("StartColor").GetValue()).GetInt() : -1;
    m_nEndColor = root.IsExistNode("EndColor") ? CQoNumString(root.GetNode("EndColor").GetValue()).GetInt() : -1;
    if (root.IsExistNode("SourceType")) m_nSource = CQoNumString(root.GetNode("SourceType").GetValue()).GetInt();
    return 1;
}

// The order lists indexes into this array, and the place in it plus one becomes the id. With the
// order 3, 0, 1, 4, point 3 gets id 1 and point 4 gets id 4; a point that is not listed is not
// written.
int CZuCvDelaunayCoordinates::GetValue(CZuZipXmlDocument& part, const std::vector<int>& order) const {
    if (GetCount() == 0 || order.empty()) return 0;
    CZuXmlNode root = part.GetRootNode();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const DPoint3D& p = (*this)[order[i]];
        CZuXmlNode node = root.AddChildNode("Pnt");
        node.SetAttr("id", Int(static_cast<int>(i + 1)));
        CString text = Coordinate(p.x);
        text += " ";
        text += Coordinate(p.y);
        text += " ";
        text += Coordinate(p.z);
        node.SetValue(text);
    }
    return 1;
}

// On success ids runs parallel to the points: ids[k] is the file's id of point k. The triangles
// need it to turn their ids into indexes.
int CZuCvDelaunayCoordinates::SetValue(CZuZipXmlDocument& part, std::vector<int>& ids) {
    RemoveAll();
    if (!PartReadable(part)) return 0;
    const CZuXmlNode root = part.GetRootNode();
    if (root.IsNull() || !root.IsExistChildNode()) return 0;
    ids.clear();
    std::map<int, int> seen;
    bool ok = true;
    ForEachChild(root, "Pnt", [&](const CZuXmlNode& node) {
        CString idText;
        node.GetAttr("id", idText);
        const int id = CQoNumString(idText).GetInt();
        // The NaN values mark numbers that were not read: "10 0" leaves z as NaN, and the check
        // below then rejects the point.
        double xyz[3] = {std::nan(""), std::nan(""), std::nan("")};
        CQoNumString(node.GetValue()).GetNum(xyz, 3, " ");
        // This comes before the check of the numbers, so the first point with an id wins and a
        // later one is skipped even when its text is bad.
        if (!idText.IsEmpty() && seen.count(id) != 0) return true;
        if (idText.IsEmpty() || std::isnan(xyz[0]) || std::isnan(xyz[1]) || std::isnan(xyz[2])) {
            ok = false;
            return false;
        }
        seen[id] = GetCount();
        ids.push_back(id);
        Add(DPoint3D{xyz[0], xyz[1], xyz[2]});
        return true;
    });
    // One bad point discards those already read, so that no partial list with shifted indexes is
    // left.
    if (!ok) {
        ids.clear();
        RemoveAll();
        return 0;
    }
    return 1;
}

// Each vertex index is replaced by its place in the order plus one: with the order 3, 0, 1, 4, the
// triangle (1, 4, 3) becomes "3 4 1". The order must contain every vertex in use, since at()
// throws for a missing one.
int CZuCvTriangleArray::GetValue(CZuZipXmlDocument& part, const std::vector<int>& order) const {
    if (GetCount() == 0) return 0;
    std::map<int, int> position;
    for (std::size_t i = 0; i < order.size(); ++i) position.emplace(order[i], static_cast<int>(i));
    CZuXmlNode root = part.GetRootNode();
    for (const ZuCvTriangle& t : m_tris) {
        CString text;
        for (int k = 0; k < 3; ++k) {
            if (k > 0) text += " ";
            text += Int(position.at(t.v[k]) + 1);
        }
        root.AddChildNode("Face").SetValue(text);
    }
    return 1;
}

// Reading stops at the first bad face with a result of 0, but the triangles added before it stay.
int CZuCvTriangleArray::SetValue(CZuZipXmlDocument& part, const std::vector<int>& ids) {
    m_bArangeLoad = 0;
    RemoveAll();
    if (!PartReadable(part)) return 0;
    const CZuXmlNode root = part.GetRootNode();
    if (root.IsNull() || !root.IsExistChildNode()) return 0;
    // Holds only ids that differ from their place: 10, 20, 30 map to 0, 1, 2, while 1, 2, 3 leave
    // the map empty.
    std::map<int, int> moved;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] != static_cast<int>(k + 1)) moved.emplace(ids[k], static_cast<int>(k));
    }
    const int count = static_cast<int>(ids.size());
    int result = 1;
    ForEachChild(root, "Face", [&](const CZuXmlNode& node) {
        // Corners that are not read stay -1 and fail the test for ids below 1, so a face with too
        // few numbers is refused.
        int face[3] = {-1, -1, -1};
        CQoNumString(node.GetValue()).GetNum(face, 3, " ");
        int v[3];
        for (int k = 0; k < 3; ++k) {
            const int id = face[k];
            if (id < 1) {
                result = 0;
                return false;
            }
            // The usual case needs no map: id 3 standing third is index 2. The comparison with
            // count must come first, as it guards the access to ids.
            if (id <= count && ids[static_cast<std::size_t>(id - 1)] == id) {
                v[k] = id - 1;
                continue;
            }
            // Looked up by the map: the file's ids are not the vertexes' order, found or not.
            m_bArangeLoad = 1;
            const auto it = moved.find(id);
            if (it == moved.end()) {
                result = 0;
                return false;
            }
            v[k] = it->second;
        }
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
            result = 0;
            return false;
        }
        Add(ZuCvTriangle(v[0], v[1], v[2]));
        return true;
    });
    return result;
}

int CZuCvDtDelaunay::SaveToFile(const CString& path) { return SaveToFile(path, CZuCvSurfaceInfo()); }

// The results of the parts are not looked at, so a surface without triangles is still saved; only
// SaveDocument decides the answer.
int CZuCvDtDelaunay::SaveToFile(const CString& path, const CZuCvSurfaceInfo& info) {
    CZuSurfaceDocument document;
    document.GetInfoXmlDocument()->SetHeaderInfo();
    document.GetCoordinateXml()->SetHeaderInfo();
    document.GetTriangleXml()->SetHeaderInfo();
    info.GetValue(*document.GetInfoXmlDocument());
    // Points in order of first use by the triangles.
    std::vector<int> order;
    // An entry of -1 means not used yet. The triangles (3, 0, 1) and (1, 4, 3) give the order 3,
    // 0, 1, 4, and point 2 is left out. Vertex indexes must lie within the point array, as they
    // are not checked here.
    std::vector<int> position(static_cast<std::size_t>(m_aryPoints.GetCount()), -1);
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        for (int v : m_aryTriangles[i].v) {
            if (position[static_cast<std::size_t>(v)] >= 0) continue;
            position[static_cast<std::size_t>(v)] = static_cast<int>(order.size());
            order.push_back(v);
        }
    }
    m_aryTriangles.GetValue(*document.GetTriangleXml(), order);
    m_aryPoints.GetValue(*document.GetCoordinateXml(), order);
    return document.SaveDocument(path) != 0 ? 1 : 0;
}

// The surface is cleared before anything is opened, so its old contents are gone even if the load
// fails.
int CZuCvDtDelaunay::LoadFromFile(const CString& path) {
    Clear();
    CZuSurfaceDocument document;
    if (document.LoadDocument(path) == 0) {
        DebugAssert(0, "CZuCvDtDelaunay::LoadFromFile() ZipDocumentでLoadDocument失敗！！");
        return CZuSurfaceDocument::LoadFailed;
    }
    if (document.CheckHeaderInfo() == 0) return CZuSurfaceDocument::NotSurface;
    if (document.IsReadVersion() == 0) return CZuSurfaceDocument::NewerVersion;
    std::vector<int> ids;
    // The points must be read first because they fill the ids by which the faces are resolved.
    // Both results are ignored; a load counts as good once at least one triangle was kept, even if
    // a later face was bad.
    m_aryPoints.SetValue(*document.GetCoordinateXml(), ids);
    m_aryTriangles.SetValue(*document.GetTriangleXml(), ids);
    return m_aryTriangles.GetCount() == 0 ? CZuSurfaceDocument::NoTriangle : CZuSurfaceDocument::Loaded;
}

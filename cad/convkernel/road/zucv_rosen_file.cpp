// The station section of the route file and the queries that look into a route file
// without reading it into a route.
#include <cstdlib>
#include <set>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/road/zucv_rosen_data.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"

namespace {

// SaveXML writes ids with %d, so a hash above 2147483647 stands in the file as a negative number.
// The signed parse and the cast bring it back: 4294967295 is written as "-1" and read as
// 4294967295. Text that is not a number gives 0.
std::uint32_t IdOf(const CString& text) { return static_cast<std::uint32_t>(std::strtol(text, nullptr, 10)); }

// The station ids of the document, as a set; empty without a station section.
std::set<std::uint32_t> StationIds(const CZuCvRosenXmlDocument& document) {
    CDWordArray ids;
    document.GetStationIDList(ids);
    std::set<std::uint32_t> set;
    for (int i = 0; i < ids.GetSize(); ++i) set.insert(ids[i]);
    return set;
}

// The section of that name of the route file; a null handle when the file cannot be
// read or has none. (Handles are copied by construction: assigning one copies the tree.)
CZuXmlNode RouteSection(const char* path, const char* name) {
    // The document is shared, and the file stays loaded in it after the return. The counting
    // methods below rely on this when they take the station ids from it without loading again.
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!document->LoadArchive(path, 0) || !document->IsExistNode("ZuRosenData")) return CZuXmlNode();
    const CZuXmlNode root = document->GetNode("ZuRosenData");
    return root.IsExistNode(name) ? root.GetNode(name) : CZuXmlNode();
}

}  // namespace

// Opens the shared document on the target, fills in the route settings and the stations, and
// writes it out. Returns 0 on an empty path or when the document cannot be opened or written.
int CZuCvRosenData::SaveXML(const char* path) {
    if (path == nullptr || *path == '\0') {
        DebugAssert(0, "CZuCvRosenData::SaveXML()でpFilePathが空！！");
        return 0;
    }
    // Saving under a new name carries the other sections of the route's own file into
    // the new one; they are read from it, and the old file is never copied over the
    // target.
    const char* source = path;
    if (m_sFilePath.IsFileExist() && m_sFilePath.CompareNoCase(path) != 0) source = m_sFilePath;
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!ZuCvRosenBeginSave(*document, path, source)) return 0;

    CZuXmlNode root = ZuCvRosenRoot(*document);
    CZuCvRosenXmlDocument::SetRosenVersion(root);
    CZuXmlNode info = root.IsExistNode("RoseInfo") ? root.GetNode("RoseInfo") : root.AddChildNode("RoseInfo");
    if (m_eSPKind == Sp_Kind_No) {
        info.SetValue("SPKind", "NO");
    } else if (m_eSPKind == Sp_Kind_Sp) {
        info.SetValue("SPKind", "SP");
    } else {
        DebugAssert(0, "CZuCvRosenData::SaveXML() 未知の測点種別");
    }
    CString interval;
    interval.Format("%d", m_nSPInterval);
    info.SetValue("SPInterval", interval);

    CZuXmlNode stations = ZuCvRosenSection(root, "StationData");
    // The keys run parallel to the stations: keys[i] is the id of StationAt(i).
    const std::vector<std::uint32_t> keys = m_aryStation.GetKeys();
    for (int i = 0; i < GetCount(); ++i) {
        CZuXmlNode point = stations.AddChildNode("StationPnt");
        CString id;
        id.Format("%d", static_cast<int>(keys[i]));
        point.SetAttr("id", id);
        CZuXmlNode name = point.AddChildNode("Elem");
        name.SetAttr("type", "Name");
        name.SetValue(StationAt(i).sName);
        CZuXmlNode distance = point.AddChildNode("Elem");
        distance.SetAttr("type", "Dist");
        // Stores the distance from the start of the route, not from the previous station; LoadXML
        // reads it back the same way.
        distance.SetValue(GetAddDistanceReal(i));
    }
    // The active path and the route's own path change only after the archive is written, so a
    // failed save leaves both on the old file.
    if (!document->SaveArchive(path)) return 0;
    CZuCvRosenFileCtrl::Instance()->SetActivePath(path);
    m_sFilePath = path;
    return 1;
}

// Without an active path this ends in the assertion of SaveXML and returns 0.
int CZuCvRosenData::SaveActivePath() { return SaveXML(CZuCvRosenFileCtrl::Instance()->GetActivePath()); }

// LoadFailed, NoRouteData and NoStationData leave the route and the active path as they were.
// NewerVersion empties the route but still takes over the path. Only Loaded replaces the stations.
FileLoadResult CZuCvRosenData::LoadXML(const char* path) {
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    // The child count is checked here because the root is taken below as child 0.
    if (!document->LoadArchive(path, 0) || document->GetChildNodeCount() <= 0) return LoadFailed;
    if (!document->HasRosenVersion()) return NoRouteData;
    // This loads the same file into the shared document again, so node handles should be taken
    // from the document only after it.
    if (!IsReadVersion(path)) {
        DeleteAll();
        CZuCvRosenFileCtrl::Instance()->SetActivePath(path);
        m_sFilePath = path;
        return NewerVersion;
    }
    const CZuXmlNode root = document->GetChildNode(0);
    if (!root.IsExistNode("StationData")) return NoStationData;

    // The file is read into a route of its own, which replaces this one only when the
    // whole file was read.
    CZuCvRosenData read;
    // Settings that the file does not contain keep the values this route has now.
    read.m_nSPInterval = m_nSPInterval;
    read.m_eSPKind = m_eSPKind;
    if (root.IsExistNode("RoseInfo")) {
        const CZuXmlNode info = root.GetNode("RoseInfo");
        // Only "NO" gives Sp_Kind_No; any other text, even an empty one, reads as Sp_Kind_Sp.
        if (info.IsExistNode("SPKind"))
            read.m_eSPKind = info.GetNode("SPKind").GetValue() == "NO" ? Sp_Kind_No : Sp_Kind_Sp;
        if (info.IsExistNode("SPInterval")) read.m_nSPInterval = info.GetNode("SPInterval").GetIntValue();
    }
    ZuCvForEachChild(root.GetNode("StationData"), [&](const CString&, const CZuXmlNode& point) {
        CString id;
        // A station without an id is skipped, since the id is its key in the list.
        if (!point.GetAttr("id", id)) return;
        ZuCvStationData* station = new ZuCvStationData;
        // NaN marks a distance that has not been read; a station without a "Dist" element keeps
        // it.
        station->dAddDistance = GetQNaN();
        // The station is added before its elements are read, because InsertAddDistance works on an
        // index in the list. The pointer is still used below to fill in the name and to find the
        // station again.
        read.m_aryStation.Add(station, IdOf(id));
        ZuCvForEachChild(point, [&](const CString& name, const CZuXmlNode& elem) {
            if (name != "Elem") return;
            CString type;
            if (!elem.GetAttr("type", type)) return;
            if (type == "Name") {
                station->sName = elem.GetValue();
            } else if (type == "Dist") {
                // The station stands last unless an earlier distance moved it.
                for (int i = read.GetCount() - 1; i >= 0; --i) {
                    if (read.m_aryStation.GetAt(i) == station) {
                        read.InsertAddDistance(i, elem.GetValue());
                        // The insertion may have moved the station, so i no longer has to be its
                        // index and the search must end here.
                        break;
                    }
                }
            }
        });
    });
    read.m_sFilePath = path;
    *this = read;
    CZuCvRosenFileCtrl::Instance()->SetActivePath(path);
    return Loaded;
}

// Reduces the detailed result to 1 or 0: a newer version gives 0 just like a missing file, though
// the route has then been emptied.
int CZuCvRosenData::LoadActivePath() {
    const CQoPathString active = CZuCvRosenFileCtrl::Instance()->GetActivePath();
    if (!active.IsFileExist()) return 0;
    return LoadXML(active) == Loaded ? 1 : 0;
}

// An unreadable file also gives 0, so the result means a newer version only if the file is known
// to load, as in LoadXML.
int CZuCvRosenData::IsReadVersion(const char* path) {
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!document->LoadArchive(path, 0)) return 0;
    return MajorVersion(document->GetHeaderVersion()) < kZuCvRosenFirstUnreadMajor ? 1 : 0;
}

int CZuCvRosenData::GetStationPntCount(const char* path) {
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!document->LoadArchive(path, 0)) return 0;
    CDWordArray ids;
    return document->GetStationIDList(ids);
}

// Counts sets, not sections: a set counts once if at least one of its sections links to a station
// of the file. A set with three linked sections adds 1, one whose links all point to unknown ids
// adds 0.
int CZuCvRosenData::GetXSectionDataCount(const char* path) {
    const CZuXmlNode sets = RouteSection(path, "XSectionsData");
    if (sets.IsNull()) return 0;
    // Must follow RouteSection, which has loaded this file into the shared document.
    const std::set<std::uint32_t> ids = StationIds(*GetZuCvRosenXmlDocument());
    int count = 0;
    ZuCvForEachChild(sets, [&](const CString&, const CZuXmlNode& set) {
        if (!set.IsExistNode("XSection")) return;
        bool linked = false;
        ZuCvForEachChild(set, [&](const CString&, const CZuXmlNode& section) {
            CString link;
            // The callback cannot end the walk, so the flag skips the lookup for the remaining
            // sections.
            if (!linked && section.GetAttr("link", link) && ids.count(IdOf(link)) != 0) linked = true;
        });
        if (linked) ++count;
    });
    return count;
}

// Counts the items that have a target, not the entries that hold them: an entry of a known station
// with three items, two of them with "targetlink", adds 2.
int CZuCvRosenData::GetSoilDataCount(const char* path) {
    const CZuXmlNode soil = RouteSection(path, "SoilData");
    if (soil.IsNull()) return 0;
    const std::set<std::uint32_t> ids = StationIds(*GetZuCvRosenXmlDocument());
    int count = 0;
    for (const char* part : {"AreaData", "SlopeData"}) {
        if (!soil.IsExistNode(part)) continue;
        ZuCvForEachChild(soil.GetNode(part), [&](const CString&, const CZuXmlNode& entry) {
            CString link;
            // Entries left over from a station that is no longer in the file do not count.
            if (!entry.GetAttr("link", link) || ids.count(IdOf(link)) == 0) return;
            ZuCvForEachChild(entry, [&](const CString&, const CZuXmlNode& item) {
                if (item.IsExistAttr("targetlink")) ++count;
            });
        });
    }
    return count;
}

// Counts the targets themselves, whether or not an item refers to them, so station ids are not
// needed here.
int CZuCvRosenData::GetSoilBorderCount(const char* path) {
    const CZuXmlNode soil = RouteSection(path, "SoilData");
    if (soil.IsNull()) return 0;
    int count = 0;
    for (const char* part : {"AreaTarget", "SlopeTarget"}) {
        if (!soil.IsExistNode(part)) continue;
        ZuCvForEachChild(soil.GetNode(part), [&](const CString&, const CZuXmlNode&) {
            ++count;
        });
    }
    return count;
}

// The files of the soil data manager: the "SoilData" part of the route file, the older
// soil data file and the master file (tree settings files). Keys, hashes and colours go
// into the XML as signed decimals.
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/convkernel/terrain/zucv_soil_data_manager.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/path_string.h"

namespace {

// The cast keeps the 32 bits and changes only how they are written: 4294967295 becomes "-1".
// Unsigned below must undo exactly this, or links between borders, amounts and search points no
// longer match after loading.
CString Signed(std::uint32_t value) {
    CString text;
    text.Format("%d", static_cast<int>(value));
    return text;
}

// Parsing in 64 bits accepts both notations: "-1" and "4294967295" give 4294967295 after the cast,
// which reduces modulo 2^32. Text that does not start with a number gives 0.
std::uint32_t Unsigned(const CString& text) { return static_cast<std::uint32_t>(std::strtoll(text, nullptr, 10)); }

// Null and empty paths are refused before a CQoPathString is built from them.
bool FileExists(const char* path) { return path != nullptr && *path != '\0' && CQoPathString(path).IsFileExist(); }

}  // namespace

// ---- The route file's soil part ----

int CZuCvSoilDataManager::SaveBorderToXML(BorderType type, CZuXmlNode& node) const {
    const CZuCvBorders* borders = type == BorderTypeArea ? m_pAreaBorders : m_pSlopeBorders;
    for (int i = 0; i < borders->GetInfoCount(); ++i) {
        CZuXmlNode scope = node.AddChildNode("TargetScope");
        // The key, not the position, identifies the border in the file. SaveAmountData writes the
        // same value as "targetlink", and LoadBorderFromXML gives the border this key again.
        scope.SetAttr("link", Signed(borders->GetKey(i)));
        scope.SetAttr("name", borders->GetName(i));
        scope.SetAttr("symbol", borders->GetSymbol(i));
        if (type == BorderTypeArea) scope.SetAttr("color", Signed(GetBorderColor(i)));
    }
    return borders->GetInfoCount() > 0 ? 1 : 0;
}

// Writes one Data element per search point, linked by its station hash, with one Elem per amount,
// linked by border key. The result is 1 when at least one search point had something to write.
int CZuCvSoilDataManager::SaveAmountData(BorderType type, CZuXmlNode& node) const {
    const CZuCvBorders* borders = type == BorderTypeArea ? m_pAreaBorders : m_pSlopeBorders;
    const AmountInfoType kind = type == BorderTypeArea ? AmountInfoArea : AmountInfoSlope;
    int written = 0;
    for (int i = 0; i < GetSearchPointCount(); ++i) {
        const CZuCvAmountInfoArray* array = GetInfoArray(i, kind);
        if (array == nullptr) continue;
        // A handle is bound once: assigning to one copies the content of nodes.
        std::optional<CZuXmlNode> data;
        for (int k = 0; k < array->GetCount(); ++k) {
            const AmountInfo info = array->GetAt(k);
            // Removing a border from its list does not touch the amount arrays, so a record may
            // refer to a key without a border. Such records and NaN ones are dropped here.
            // HasAmounts uses the same test, and the two must stay alike.
            if (std::isnan(info.dAmount) || borders->FindIndex(info.uKey) < 0) continue;
            // The Data element is made only with the first amount that passes, so a search point
            // without usable amounts leaves no element behind.
            if (!data) {
                data.emplace(node.AddChildNode("Data"));
                data->SetAttr("link", Signed(m_RosenData.GetHashValue(i)));
            }
            CZuXmlNode elem = data->AddChildNode("Elem");
            elem.SetAttr("targetlink", Signed(info.uKey));
            elem.SetValue(ZuCvSoilNumberText(info.dAmount, 8));
        }
        if (data) ++written;
    }
    return written > 0 ? 1 : 0;
}

// Looks ahead for a single amount that SaveAmountData would write, so that SaveXML can decide
// before it creates the parent node. If this test were looser than the one used for writing, an
// empty AreaData or SlopeData could appear.
int CZuCvSoilDataManager::HasAmounts(BorderType type) const {
    const CZuCvBorders* borders = type == BorderTypeArea ? m_pAreaBorders : m_pSlopeBorders;
    for (int i = 0; i < GetSearchPointCount(); ++i) {
        const CZuCvAmountInfoArray* array = GetInfoArray(i, type == BorderTypeArea ? AmountInfoArea : AmountInfoSlope);
        for (int k = 0; array != nullptr && k < array->GetCount(); ++k) {
            const AmountInfo info = array->GetAt(k);
            if (!std::isnan(info.dAmount) && borders->FindIndex(info.uKey) >= 0) return 1;
        }
    }
    return 0;
}

int CZuCvSoilDataManager::SaveXML(const char* path) {
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    // Nothing has been added to the document when this fails, and no event is raised.
    if (!ZuCvRosenBeginSave(*document, path)) return 0;
    CZuXmlNode root = ZuCvRosenRoot(*document);
    CZuCvRosenXmlDocument::SetRosenVersion(root);
    CZuXmlNode soil = ZuCvRosenSection(root, "SoilData");
    // Parts without content are left out, as an empty part would read as data.
    const int hasArea = m_pAreaBorders->GetInfoCount() > 0 ? 1 : 0;
    const int hasSlope = m_pSlopeBorders->GetInfoCount() > 0 ? 1 : 0;
    if (hasArea) {
        CZuXmlNode target = soil.AddChildNode("AreaTarget");
        SaveBorderToXML(BorderTypeArea, target);
    }
    if (hasSlope) {
        CZuXmlNode target = soil.AddChildNode("SlopeTarget");
        SaveBorderToXML(BorderTypeSlope, target);
    }
    // Both target parts are written before either data part. Amounts are considered only for a
    // kind that has borders: with two area borders whose amounts are all NaN, the file gets
    // AreaTarget but no AreaData.
    for (const auto& [has, type, name] : {std::tuple{hasArea, BorderTypeArea, "AreaData"},
                                          std::tuple{hasSlope, BorderTypeSlope, "SlopeData"}}) {
        if (!has || !HasAmounts(type)) continue;
        CZuXmlNode data = soil.AddChildNode(name);
        SaveAmountData(type, data);
    }
    const int saved = document->SaveArchive(path);
    // Observers hear of the save only once the archive has really been written; a failed save
    // returns 0 in silence.
    if (saved) OnZuCvSubjectEvent(7, 0);
    return saved;
}

int CZuCvSoilDataManager::LoadBorderFromXML(BorderType type, const CZuXmlNode& node) {
    CZuCvBorders* borders = type == BorderTypeArea ? m_pAreaBorders : m_pSlopeBorders;
    ZuCvForEachChild(node, [&](const CString&, const CZuXmlNode& scope) {
        CString text;
        // A scope without a link is skipped, since without its key no amount could be matched to
        // it.
        if (!scope.GetAttr("link", text)) return;
        const std::uint32_t key = Unsigned(text);
        // The border takes the key from the file instead of a new one, because the targetlink
        // values in the amount part refer to it. The calls use notify 0, so loading raises no
        // event for each border.
        const int index = borders->AddInfo(0, &key);
        if (scope.GetAttr("name", text)) borders->SetName(index, text, 0);
        if (scope.GetAttr("symbol", text)) borders->SetSymbol(index, text, 0);
        // The colour is optional, and a present but empty attribute counts as white. Slope borders
        // have none, matching what SaveBorderToXML writes.
        if (type == BorderTypeArea && scope.GetAttr("color", text))
            SetBorderColor(index, text.IsEmpty() ? 0xFFFFFF : Unsigned(text), 0);
    });
    return borders->GetInfoCount() > 0 ? 1 : 0;
}

int CZuCvSoilDataManager::LoadAmountData(BorderType type, const CZuXmlNode& node) {
    int any = 0;
    ZuCvForEachChild(node, [&](const CString&, const CZuXmlNode& data) {
        CString text;
        if (!data.GetAttr("link", text)) return;
        const std::uint32_t hash = Unsigned(text);
        // Data of a station that the route no longer has is ignored. The test also comes before
        // GetAreaInfo and GetSlopeInfo because these assert on an unknown hash.
        if (!m_RosenData.IsExistHash(hash)) return;
        CZuCvAmountInfoArray* array =
            type == BorderTypeArea ? m_SearchPoints.GetAreaInfo(hash) : m_SearchPoints.GetSlopeInfo(hash);
        if (array == nullptr) return;
        ZuCvForEachChild(data, [&](const CString&, const CZuXmlNode& elem) {
            CString key;
            const CString value = elem.GetValue();
            // An element without a value is skipped and makes no record, so it does not turn into
            // an amount of 0.
            if (!elem.GetAttr("targetlink", key) || value.IsEmpty()) return;
            // Storing by key means that a repeated targetlink within one search point replaces the
            // earlier amount: of the values 5 and 8, 8 remains.
            ZuCvSoilStoreAmount(*array, Unsigned(key), CQoNumString(value).GetDouble());
        });
        if (array->GetCount() > 0) any = 1;
    });
    return any;
}

// Read into a manager of its own first: a file that cannot be read leaves this one as
// it was.
int CZuCvSoilDataManager::LoadXML(const char* path) {
    if (!FileExists(path)) return 0;
    // The document keeps the file it read last; a file written since by someone else is
    // read again (an unchanged one is kept).
    CZuCvRosenXmlDocument* document = GetZuCvRosenXmlDocument();
    if (!document->LoadArchive(path, 1)) return 0;
    CZuCvSoilDataManager loaded;
    // The route data comes first because the search points and their hashes are taken from it;
    // without it there is nothing to attach amounts to.
    if (loaded.m_RosenData.LoadXML(path) != Loaded) return 0;
    // Every search point gets its empty arrays before any amount is read, as LoadAmountData looks
    // them up by hash and does not create them.
    for (int i = 0; i < loaded.GetSearchPointCount(); ++i) loaded.m_SearchPoints.AddInfo(loaded.m_RosenData.GetHashValue(i));
    // An active search point of -1 stands for none, while 0 selects the first.
    loaded.m_nActiveSearchPoint = loaded.GetSearchPointCount() > 0 ? 0 : -1;
    int result = 0;
    if (document->LoadArchive(path, 0) && document->HasRosenVersion() && document->IsExistNode("ZuRosenData")) {
        const CZuXmlNode root = document->GetChildNode(0);
        const CZuXmlNode soil = root.IsExistNode("SoilData") ? root.GetNode("SoilData") : CZuXmlNode();
        // Data parts are looked at only when at least one target part exists. Each call adds its
        // result with |=, so the method returns 1 if any border or amount was found and does not
        // lose an earlier success.
        if (!soil.IsNull() && (soil.IsExistNode("AreaTarget") || soil.IsExistNode("SlopeTarget"))) {
            if (soil.IsExistNode("AreaTarget")) result |= loaded.LoadBorderFromXML(BorderTypeArea, soil.GetNode("AreaTarget"));
            if (soil.IsExistNode("AreaData")) result |= loaded.LoadAmountData(BorderTypeArea, soil.GetNode("AreaData"));
            if (soil.IsExistNode("SlopeTarget"))
                result |= loaded.LoadBorderFromXML(BorderTypeSlope, soil.GetNode("SlopeTarget"));
            if (soil.IsExistNode("SlopeData")) result |= loaded.LoadAmountData(BorderTypeSlope, soil.GetNode("SlopeData"));
        }
    }
    loaded.m_nActiveAmount = loaded.GetSearchPointCount() > 0 ? 0 : -1;
    // This is reached even when the file has no soil part; the result is then 0 although the data
    // has been handed over. A return of 0 therefore does not by itself mean that this manager is
    // unchanged.
    TakeSoilData(loaded);
    return result;
}

// ---- The older soil data file ----

// The items are the real children of the section, in order: reading them by number
// would take a gap in the numbers for an empty item and leave the later ones unread.
int ZuCvSoilForEachItem(CZuTreeIni& ini, const char* section, const std::function<void(const CString& path)>& visit) {
    CZuTreeItem* parent = ini.GetPathItem(section);
    if (parent == nullptr) return 0;
    for (POSITION pos = parent->GetHeadPos(); pos != nullptr;) {
        CZuTreeItem* item = parent->GetItem(pos);
        // The position is advanced before the item is visited, so the continue below cannot repeat
        // the same item forever. The item has to be fetched first, because this call changes pos.
        parent->GetNextPos(pos);
        auto* header = dynamic_cast<CZuTreeIniItem*>(item);
        // Plain values can stand beside sub-items in the tree; only headers are real items, and a
        // null item fails the cast and is skipped too.
        if (header == nullptr || !header->IsHeader()) continue;
        CString path;
        path.Format("%s\\%s", section, static_cast<const char*>(item->GetName()));
        visit(path);
    }
    return 1;
}

// The row path joins the search point's item and the border's item name: "SEARCHPOINT\0" and "2"
// give "SEARCHPOINT\0\2". The number passed to store is the place in rows, not the name, so it is
// a border index only while rows and borders are in the same order.
void ZuCvSoilReadAmounts(CZuTreeIni& ini, const CString& item, const std::vector<CString>& rows, const char* key,
                         const std::function<void(int, const CString&)>& store) {
    for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
        CString row;
        row.Format("%s\\%s", static_cast<const char*>(item), static_cast<const char*>(rows[static_cast<std::size_t>(j)]));
        const CString text = ini.ReadString(row, key, "");
        // A missing entry reads as empty through the default and is not stored, so the amount
        // stays absent instead of becoming 0.
        if (!text.IsEmpty()) store(j, text);
    }
}

std::vector<CString> ZuCvSoilReadBorders(CZuTreeIni& ini, const char* section, CZuCvBorders& borders,
                                         const std::function<void(int, std::uint32_t)>& setColor) {
    std::vector<CString> rows;
    // Length of the section name plus the backslash: for "DKUBORDER" that is 10, so "DKUBORDER\3"
    // yields the row name "3".
    const int skip = static_cast<int>(std::strlen(section)) + 1;
    ZuCvSoilForEachItem(ini, section, [&](const CString& path) {
        rows.push_back(path.Mid(skip));
        // No key is passed, so each border gets a fresh one. The returned rows match border
        // indexes one to one only if the list was empty at the start, as it is in the temporary
        // manager of LoadFromDataFile.
        const int index = borders.AddInfo(0, nullptr);
        borders.SetSymbol(index, ini.ReadString(path, "Symbol", ""), 0);
        borders.SetName(index, ini.ReadString(path, "Name", ""), 0);
        if (setColor) {
            const auto color = static_cast<std::uint32_t>(ini.ReadColor(path, "Color", 0xFFFFFF));
            // White is what a border without a colour record returns anyway, so no record is made
            // for it.
            if (color != 0xFFFFFF) setColor(index, color);
        }
    });
    return rows;
}

// Items are numbered by the current position, so borders removed earlier leave no gaps in the
// file. An empty color function, as for slope borders, means that no colour entry is written.
void ZuCvSoilWriteBorders(CZuTreeIni& ini, const char* section, const CZuCvBorders& borders,
                          const std::function<std::uint32_t(int)>& color) {
    for (int i = 0; i < borders.GetInfoCount(); ++i) {
        CString path;
        path.Format("%s\\%d", section, i);
        ini.WriteString(path, "Symbol", borders.GetSymbol(i));
        ini.WriteString(path, "Name", borders.GetName(i));
        if (color) ini.WriteColor(path, "Color", static_cast<int>(color(i)));
    }
}

// The section names and the choice of colour must agree with SaveBorderToDataFile, which writes
// the same sections. Colours are set with notify 0, like the rest of the loading.
std::vector<CString> CZuCvSoilDataManager::LoadBorderFromDataFile(CZuTreeIni& ini, BorderType type) {
    if (type == BorderTypeArea) {
        return ZuCvSoilReadBorders(ini, "DKUBORDER", *m_pAreaBorders,
                                   [this](int index, std::uint32_t color) { SetBorderColor(index, color, 0); });
    }
    return ZuCvSoilReadBorders(ini, "NRGBORDER", *m_pSlopeBorders, nullptr);
}

void CZuCvSoilDataManager::SaveBorderToDataFile(CZuTreeIni& ini, BorderType type) const {
    if (type == BorderTypeArea) {
        ZuCvSoilWriteBorders(ini, "DKUBORDER", *m_pAreaBorders, [this](int index) { return GetBorderColor(index); });
    } else {
        ZuCvSoilWriteBorders(ini, "NRGBORDER", *m_pSlopeBorders, nullptr);
    }
}

int CZuCvSoilDataManager::LoadFromDataFile(const char* path) {
    if (!FileExists(path)) return 0;
    CZuTreeIni ini;
    if (!ini.LoadFromFile(path)) return 0;
    CZuCvSoilDataManager loaded;
    // Each border's amounts stand in the row of its own item's name.
    const std::vector<CString> areaRows = loaded.LoadBorderFromDataFile(ini, BorderTypeArea);
    const std::vector<CString> slopeRows = loaded.LoadBorderFromDataFile(ini, BorderTypeSlope);
    const int points = ZuCvSoilForEachItem(ini, "SEARCHPOINT", [&](const CString& base) {
        const int station = loaded.m_RosenData.Add();
        // The arrays of the new search point are registered under its hash before its amounts are
        // read.
        loaded.m_SearchPoints.AddInfo(loaded.m_RosenData.GetHashValue(station));
        const CString info = base + "\\BASEINFO";
        loaded.m_RosenData.SetStationPntName(station, ini.ReadString(info, "SEARCHNAME", ""));
        loaded.m_RosenData.SetDistance(station, ini.ReadString(info, "DISTANCE", ""));
        ZuCvSoilReadAmounts(ini, base, areaRows, "Area",
                            [&](int j, const CString& text) { loaded.SetArea(j, text, 0, station); });
        ZuCvSoilReadAmounts(ini, base, slopeRows, "Slope",
                            [&](int j, const CString& text) { loaded.SetSlope(j, text, 0, station); });
    });
    // Without a SEARCHPOINT section the file is refused. The borders read so far went into the
    // temporary manager, so they vanish with it and this one keeps its data.
    if (!points) return 0;
    int active = ini.ReadInteger("HEADERINFO", "ACTIVEINDEX", 0);
    if (active < 0 || active >= loaded.GetSearchPointCount()) {
        // An index of 0 is out of range only when there are no search points; that is also the
        // default for a missing entry, so it raises no assertion.
        if (active != 0) DebugAssert(0, "CZuCvSoilDataManager::LoadFromDataFile() でACTIVEINDEXが範囲外！");
        active = 0;
    }
    // Also without search points: the file's index, out of range, becomes 0.
    loaded.m_nActiveSearchPoint = active;
    loaded.m_nActiveAmount = 0;
    TakeSoilData(loaded);
    return 1;
}

// ---- The master file ----

int ZuCvSoilLoadMasterFile(const char* path, CZuCvSoilMasterData& master) {
    // Both early failures return before the master is touched.
    if (!FileExists(path)) return 0;
    CZuTreeIni ini;
    if (!ini.LoadFromFile(path)) return 0;
    CZuTreeItem* list = ini.GetPathItem("MasterData");
    // A readable file without the section counts as an empty list and as success.
    // ZuCvSoilSaveMasterFile produces just such a file for a master without entries.
    if (list == nullptr) return 1;
    const int count = list->GetCount();
    for (int i = 0; i < count; ++i) {
        CString item;
        // Entries are addressed by number, which relies on the numbering from 0 without gaps that
        // ZuCvSoilSaveMasterFile writes. The order in the list follows these numbers.
        item.Format("MasterData\\%d", i);
        const int index = master.AddMasterInfo(0);
        master.SetMasterSymbol(index, ini.ReadString(item, "Symbol", ""), 0);
        master.SetMasterName(index, ini.ReadString(item, "Name", ""), 0);
    }
    return 1;
}

// The tree is built afresh, so nothing from an existing file at the path is read or merged in. The
// result is that of SaveToFile.
int ZuCvSoilSaveMasterFile(const char* path, const CZuCvSoilMasterData& master) {
    CZuTreeIni ini;
    // The spelling of the entry name is part of the file format. ZuCvSoilLoadMasterFile does not
    // read the header entries back.
    ini.WriteInteger("HEADERINFO", "FILEVERTION", 100);
    ini.WriteString("HEADERINFO", "FILENAME", "SoilMaster");
    for (int i = 0; i < master.GetMasterInfoCount(); ++i) {
        CString item;
        item.Format("MasterData\\%d", i);
        ini.WriteString(item, "Symbol", master.GetMasterSymbol(i));
        ini.WriteString(item, "Name", master.GetMasterName(i));
    }
    return ini.SaveToFile(path);
}

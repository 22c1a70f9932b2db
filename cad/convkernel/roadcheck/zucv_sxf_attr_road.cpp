/*
 * Reads and writes the road attributes of a drawing element, kept as a tree of figure, attribute
 * sets, groups and values. Reading starts with IsAttrF on the record, after which the other
 * readers work on m_pFigure; GetAttr then collects the road sets, merges their groups into one
 * RoadAttr, notes what it met as bit marks and turns those into flags for missing or surplus
 * parts. Writing goes the other way: SetAttr creates the figure, one set and its groups in that
 * order and applies them to the record last.
 */
#include "cad/convkernel/roadcheck/zucv_sxf_attr_road.h"

#include <cstdlib>
#include <vector>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/roadcheck/zucv_road_rule.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "platform/mfc/array.h"

using namespace road_flag;

namespace {

constexpr char kVersion[] = "1.1";
constexpr char kGisId[] = "GIS_ID";

CZuCvRoadConsts& Consts() {
    return *GetGlobalRoadStrCls();
}

// One attribute of a group: its name, its mark and where its first value goes.
struct Field {
    CString name;
    std::uint32_t mark;
    // Not owned: it points into the caller's result or at one of its locals, and is written when
    // the name is first met.
    CString* value;
};

// Walks the group's children: a nested group, an unknown name or a repeated one sets the
// extra mark; the first value of each known name is kept.
std::uint32_t ParseGroup(CZuCvSxfAttrGroupTag* group, const std::vector<Field>& fields, std::uint32_t extra) {
    std::uint32_t marks = 0;
    if (group == nullptr) return marks;
    for (int i = 0; i < group->GetChildCount(); ++i) {
        int isGroup = 0;
        CZuCvCustomSxfAttrTag* child = group->GetChild(i, &isGroup);
        if (child == nullptr) continue;
        if (isGroup) {
            // The content of a nested group is not searched, even if it holds known names.
            marks |= extra;
            continue;
        }
        bool known = false;
        for (const Field& f : fields) {
            if (f.name != child->GetName()) continue;
            known = true;
            if (marks & f.mark) {
                marks |= extra;
            } else {
                marks |= f.mark;
                *f.value = child->GetValue();
            }
            break;
        }
        if (!known) marks |= extra;
    }
    return marks;
}

// An integer attribute accepted only when "%d" of the value gives the text back.
bool ReadInt(const CString& text, int& value) {
    if (text.IsEmpty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.GetString(), &end, 10);
    CString back;
    back.Format("%d", static_cast<int>(v));
    // Comparing the texts refuses "007", "+5", " 5" and "5 km" while "-3" passes. A number too
    // large for int is refused too, because the converted value prints differently. On refusal the
    // caller's value is left alone.
    if (back != text) return false;
    value = static_cast<int>(v);
    return true;
}

// Gives -1 for unreadable and out-of-range texts alike, which cannot be mistaken for a code
// because the ranges used here start at 0 or 1. With 1 to 3, "2" gives 2, while "4" and "02" give
// -1.
int CodedValue(const CString& text, int low, int high) {
    int v = 0;
    return ReadInt(text, v) && v >= low && v <= high ? v : -1;
}

}  // namespace

// Takes the flags of GetAttr. Other flags, such as a wrong figure name or a missing group, do not
// matter, so incomplete road data still counts as road data.
int CZuCvSxfAttrRoad::IsRoadAttr(std::uint64_t flags) {
    return (flags & (kNoFigure | kNoRoadSet)) == 0 ? 1 : 0;
}

// The flags of GetAttributeSet are not needed, since one collected road set is enough. The call
// also prepares the figure that GetFigureNameIndex reads afterwards.
int CZuCvSxfAttrRoad::IsRoadAttr(CQoDtbRecord* record) {
    if (!IsAttrF(record)) return 0;
    CObArray sets;
    GetAttributeSet(sets);
    return sets.GetSize() > 0 ? 1 : 0;
}

int CZuCvSxfAttrRoad::GetRoadFigureName(CQoDtbRecord* record) {
    // IsRoadAttr has to run first, because GetFigureNameIndex takes no record and reads whatever
    // figure is current.
    return IsRoadAttr(record) ? GetFigureNameIndex() : ROAD_ELEM_NONE;
}

// The index is reset before the first exit and holds the figure name even when no drawing is found
// to look the colour up in. Unlike in GetAttr, the name is not checked against the element's type.
int CZuCvSxfAttrRoad::GetRoadColorNo(CQoDtbRecord* record, int* index, int add) {
    if (index != nullptr) *index = ROAD_ELEM_NONE;
    if (record == nullptr || IsRoadAttr(record) == 0) return 0;
    const int name = GetFigureNameIndex();
    if (index != nullptr) *index = name;
    CQoFig* fig = record->GetFig();
    // A record that has no drawing of its own is looked up through its database control.
    if (fig == nullptr && record->GetDtbCtrl() != nullptr) fig = record->GetDtbCtrl()->GetFig();
    if (name == ROAD_ELEM_NONE || fig == nullptr) return 0;
    // A failed lookup gives -1, whereas the exits above give 0 for no lookup at all; callers have
    // to expect both.
    return CZuCvRoadRule().GetColorNo(name, fig, add);
}

// Two set names are accepted, and old tells which one matched. It is not written when neither
// does, so the caller should initialise it.
int CZuCvSxfAttrRoad::IsFigureName(const char* setName, int* old) {
    const CString name(setName ? setName : "");
    if (name == Consts().GetAttributeSetNameH20_8()) {
        if (old) *old = 0;
        return 1;
    }
    if (name == Consts().GetAttributeSetName()) {
        if (old) *old = 1;
        return 1;
    }
    return 0;
}

// The name must match exactly; the result is its position in the name array, the same index that
// SetFigure turns back into a name.
int CZuCvSxfAttrRoad::GetFigureNameIndex() const {
    if (m_pFigure == nullptr) return ROAD_ELEM_NONE;
    const CString name(m_pFigure->GetFigureName());
    for (int i = 0; i < ROAD_ELEM_COUNT; ++i) {
        if (name == Consts().GetRoadElemNameArray(i)) return i;
    }
    return ROAD_ELEM_NONE;
}

// Appends the figure's road sets to the array and returns flags about them. CObArray does not
// delete its elements, so the array merely borrows the sets and must not outlive the figure's
// tree.
std::uint64_t CZuCvSxfAttrRoad::GetAttributeSet(CObArray& sets) const {
    const int count = m_pFigure != nullptr ? m_pFigure->GetAttributeSetCount() : 0;
    if (count == 0) return kNoRoadSet;
    // This counts sets of other kinds too, so one road set beside a foreign one already raises
    // kManySets.
    std::uint64_t flags = count > 1 ? kManySets : 0;
    // Sets or clears the bit, so the last road set decides: a first set with another version
    // followed by one with "1.1" leaves kBadVersion clear.
    const auto setBit = [&flags](std::uint64_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; };
    for (int i = 0; i < count; ++i) {
        CZuCvSxfAttributeSetTag* set = m_pFigure->GetAttributeSet(i);
        if (set == nullptr) continue;
        int old = 0;
        if (!IsFigureName(set->GetName(m_pFig), &old)) continue;
        setBit(kOldSetName, old != 0);
        setBit(kBadVersion, CString(set->GetVersion(m_pFig)) != kVersion);
        setBit(kBadDesigner, CString(set->GetDesignedBy(m_pFig)) != Consts().GetAttributeDesignedBy());
        sets.Add(set);
    }
    if (sets.GetSize() == 0) {
        flags &= ~(kBadVersion | kBadDesigner);
        flags |= kNoRoadSet;
    }
    return flags;
}

// Collects the common groups of one set and judges its other children by the figure name. For 測点,
// a set with two common groups and a distance sign group returns kExtraGroup, once for the repeat
// and once for the group that belongs to another figure. An index out of range gives kNoGroup
// without looking at the set.
std::uint64_t CZuCvSxfAttrRoad::GetAttrGroupCommon(CZuCvSxfAttributeSetTag* set, int nameIndex, CObArray& groups) {
    std::uint64_t marks = kNoGroup | kNoCommon;
    if (nameIndex < 0 || nameIndex >= ROAD_ELEM_COUNT) return kNoGroup;
    for (int i = 0; i < set->GetChildCount(); ++i) {
        int isGroup = 0;
        CZuCvCustomSxfAttrTag* child = set->GetChild(i, &isGroup);
        if (child == nullptr) continue;
        if (!isGroup) {
            marks |= kExtraGroup;
            continue;
        }
        // A group of unknown name is enough to clear this, so such a set is reported as lacking
        // the common group, not as having no groups.
        marks &= ~kNoGroup;
        const CString name(child->GetName());
        if (name == Consts().GetAttrGroupCommon()) {
            // Repeated common groups are collected as well, and the caller parses them one after
            // the other.
            groups.Add(child);
            if (marks & kNoCommon)
                marks &= ~kNoCommon;
            else
                marks |= kExtraGroup;
        } else if (!(nameIndex == ROAD_ELEM_DISTANCE_SIGN && name == Consts().GetAttrGroupDistanceSign()) &&
                   !(nameIndex == ROAD_ELEM_STATION && name == Consts().GetAttrGroupStation())) {
            marks |= kExtraGroup;
        }
    }
    return marks;
}

// The bit passed as missing doubles as the memory of the search: the first match clears it, and a
// later match finds it cleared and marks an extra group. Children of other names are passed over
// in silence, since GetAttrGroupCommon has judged them already.
std::uint64_t CZuCvSxfAttrRoad::GetAttrGroupNamed(CZuCvSxfAttributeSetTag* set, const CString& name,
                                                  std::uint64_t missing, CObArray& groups) {
    std::uint64_t marks = missing;
    for (int i = 0; i < set->GetChildCount(); ++i) {
        int isGroup = 0;
        CZuCvCustomSxfAttrTag* child = set->GetChild(i, &isGroup);
        if (child == nullptr || !isGroup || name != child->GetName()) continue;
        groups.Add(child);
        if (marks & missing)
            marks &= ~missing;
        else
            marks |= kExtraGroup;
    }
    return marks;
}

// The three group readers use separate bits, 0x1 to 0x4 here, 0x8 to 0x1000 for the distance sign
// and 0x2000 to 0x40000 for the station, because GetAttr ORs their marks into one word. A new
// attribute must not reuse a bit.
std::uint32_t CZuCvSxfAttrRoad::GetAttrCommon(CZuCvSxfAttrGroupTag* group, RoadCommonGrp& out) {
    return ParseGroup(group, {{Consts().GetAttrCommonSetting(), 0x1, &out.SettingDate}, {kGisId, 0x2, &out.GIS_ID}},
                      0x4);
}

std::uint32_t CZuCvSxfAttrRoad::GetAttrDistanceSign(CZuCvSxfAttrGroupTag* group, RoadDistanceSignGrp& out) {
    // These attributes are numbers in the result, so their texts are parked here and converted
    // below; the others go straight into the result.
    CString route, genKyu, jyoGe, prefix, kind;
    const CZuCvRoadConsts& c = Consts();
    const std::uint32_t marks = ParseGroup(group,
                                           {{c.GetAttrDistanceSignRouteNum(), 0x8, &route},
                                            {c.GetAttrDistanceSignGenKyuKbn(), 0x10, &genKyu},
                                            {c.GetAttrDistanceSignJyoGeKbn(), 0x20, &jyoGe},
                                            {c.GetAttrDistanceSignPrefix(), 0x40, &prefix},
                                            {c.GetAttrDistanceSignDistance(), 0x80, &out.Distance},
                                            {c.GetAttrDistanceSignKind(), 0x100, &kind},
                                            {c.GetAttrDistanceSignLongitude(), 0x200, &out.Longitude},
                                            {c.GetAttrDistanceSignLatitude(), 0x400, &out.Latitude},
                                            {c.GetAttrDistanceSignHeight(), 0x800, &out.Height}},
                                           0x1000);
    // The mark is tested so that an absent attribute keeps the value already in the result. One
    // that is present but unreadable becomes 0 here and -1 for the codes below.
    if (marks & 0x8) {
        int v = 0;
        out.RouteNum = ReadInt(route, v) ? v : 0;
    }
    if (marks & 0x10) out.GenKyuKbn = CodedValue(genKyu, 1, 3);
    if (marks & 0x20) out.JyoGeKbn = CodedValue(jyoGe, 0, 2);
    if (marks & 0x40) out.Prefix = CodedValue(prefix, 1, 3);
    if (marks & 0x100) out.Kind = CodedValue(kind, 1, 3);
    return marks;
}

std::uint32_t CZuCvSxfAttrRoad::GetAttrStation(CZuCvSxfAttrGroupTag* group, RoadStationGrp& out) {
    const CZuCvRoadConsts& c = Consts();
    return ParseGroup(group,
                      {{c.GetAttrStationNum(), 0x2000, &out.StationNum},
                       {c.GetAttrStationDistance(), 0x4000, &out.Distance},
                       {c.GetAttrStationHeight(), 0x8000, &out.Height},
                       {c.GetAttrStationLeftSlope(), 0x10000, &out.LeftSlope},
                       {c.GetAttrStationRightSlope(), 0x20000, &out.RightSlope}},
                      0x40000);
}

// Turns the marks into flags. The has-arguments are needed beside them because an empty group
// leaves no marks, just like an absent one. A common group holding nothing but an unknown
// attribute has mark 0x4, so it is not empty: it gives kNoSettingDate, kNoGisId and kExtraCommon.
std::uint64_t CZuCvSxfAttrRoad::GetAttrFlag(int nameIndex, bool hasGroups, bool hasCommon, bool hasSign,
                                            bool hasStation, std::uint32_t marks) {
    // Without groups the detailed flags would add nothing, so this one stands alone.
    if (!hasGroups) return kNoGroup;
    std::uint64_t flags = 0;
    if (!hasCommon) {
        flags |= kNoCommon;
    } else if ((marks & 0x7) == 0) {
        flags |= kEmptyCommon;
    } else {
        if (!(marks & 0x1)) flags |= kNoSettingDate;
        if (!(marks & 0x2)) flags |= kNoGisId;
        if (marks & 0x4) flags |= kExtraCommon;
    }
    if (nameIndex == ROAD_ELEM_DISTANCE_SIGN) {
        if (!hasSign) {
            flags |= kNoDistanceSign;
        } else if ((marks & 0x1FF8) == 0) {
            flags |= kEmptyDistanceSign;
        } else {
            // The missing flags run in the same order as the marks: k = 0 tests 0x8, the route
            // number, and k = 8 tests 0x800, the height. Reordering one side without the other
            // would report the wrong attribute.
            for (int k = 0; k <= 8; ++k) {
                if (!(marks & (0x8u << k))) flags |= Bit(kFirstMissingDistanceSign + k);
            }
            if (marks & 0x1000) flags |= kExtraDistanceSign;
        }
    } else if (nameIndex == ROAD_ELEM_STATION) {
        if (!hasStation) {
            flags |= kNoStation;
        } else if ((marks & 0x7E000) == 0) {
            flags |= kEmptyStation;
        } else {
            // k = 3 reaches 0x10000, the left slope. The right slope has a flag outside this run
            // and is tested separately.
            for (int k = 0; k <= 3; ++k) {
                if (!(marks & (0x2000u << k))) flags |= Bit(kFirstMissingStation + k);
            }
            if (!(marks & 0x20000)) flags |= kNoRightSlope;
            if (marks & 0x40000) flags |= kExtraStation;
        }
    }
    return flags;
}

// The outputs are optional and filled in stages: the id once the element has a figure, the name
// index and data type once a road set is found, and the values once the name suits the element.
std::uint64_t CZuCvSxfAttrRoad::GetAttr(CQoDtbRecord* record, int* nameIndex, RoadAttr* attr, int* dataType,
                                        CString* id) {
    if (!IsAttrF(record)) return kNoFigure;
    if (id != nullptr) *id = m_pFigure->GetId();

    CObArray sets;
    std::uint64_t flags = GetAttributeSet(sets);
    if (sets.GetSize() == 0) return flags;

    int index = GetFigureNameIndex();
    // This may reset the index, so 距離標 on a polyline ends as kBadFigureName just like an unknown
    // name, with the data type still reported.
    const int type = CZuCvRoadRule().GetDataType(record, &index);
    if (nameIndex) *nameIndex = index;
    if (dataType) *dataType = type;
    if (index == ROAD_ELEM_NONE) return flags | kBadFigureName;

    // Gathered apart from the caller's struct, which therefore stays untouched on the exits above.
    RoadAttr values;
    bool hasGroups = false;
    bool hasCommon = false;
    bool hasSign = false;
    bool hasStation = false;
    std::uint32_t marks = 0;
    // The sets are merged: a setting date in one and a GIS_ID in another leave neither reported as
    // missing. When both hold the same attribute, the later value stays.
    for (INT_PTR i = 0; i < sets.GetSize(); ++i) {
        auto* set = static_cast<CZuCvSxfAttributeSetTag*>(sets[i]);
        CObArray groups;
        const std::uint64_t common = GetAttrGroupCommon(set, index, groups);
        // A set without groups is passed over, and nothing about it enters the flags.
        if (common & kNoGroup) continue;
        flags |= common & kExtraGroup;
        hasGroups = true;
        for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
            hasCommon = true;
            marks |= GetAttrCommon(static_cast<CZuCvSxfAttrGroupTag*>(groups[g]), values.Common);
        }
        if (index == ROAD_ELEM_DISTANCE_SIGN) {
            CObArray signs;
            // Only the extra mark is taken. Whether the group is missing is decided by hasSign
            // over all sets together, since one set may lack what another has.
            flags |= GetAttrGroupNamed(set, Consts().GetAttrGroupDistanceSign(), kNoDistanceSign, signs) & kExtraGroup;
            for (INT_PTR g = 0; g < signs.GetSize(); ++g) {
                hasSign = true;
                marks |= GetAttrDistanceSign(static_cast<CZuCvSxfAttrGroupTag*>(signs[g]), values.DistanceSign);
            }
        } else if (index == ROAD_ELEM_STATION) {
            CObArray stations;
            flags |= GetAttrGroupNamed(set, Consts().GetAttrGroupStation(), kNoStation, stations) & kExtraGroup;
            for (INT_PTR g = 0; g < stations.GetSize(); ++g) {
                hasStation = true;
                marks |= GetAttrStation(static_cast<CZuCvSxfAttrGroupTag*>(stations[g]), values.Station);
            }
        }
    }
    if (attr) *attr = values;
    return flags | GetAttrFlag(index, hasGroups, hasCommon, hasSign, hasStation, marks);
}

int CZuCvSxfAttrRoad::SetFigure(int nameIndex, CQoDtbCtrl* ctrl, CQoDtbRecord* record) {
    if (record == nullptr || nameIndex < 0 || nameIndex >= ROAD_ELEM_COUNT) return 0;
    return CreateFigure(record, ctrl, Consts().GetRoadElemNameArray(nameIndex).GetString());
}

// Writes the name, version and designer that GetAttributeSet compares against, under the name it
// does not report as old.
CZuCvSxfAttributeSetTag* CZuCvSxfAttrRoad::SetAttributeSet() {
    return CreateAttributeSet(Consts().GetAttributeSetNameH20_8().GetString(), kVersion,
                              Consts().GetAttributeDesignedBy().GetString());
}

int CZuCvSxfAttrRoad::SetCommonGroup(CZuCvSxfAttributeSetTag* set, const RoadCommonGrp& common) {
    CZuCvSxfAttrGroupTag* group = CreateGroup(set, Consts().GetAttrGroupCommon().GetString());
    if (group == nullptr) return 0;
    CreateAttr(group, Consts().GetAttrCommonSetting().GetString(), "STR", "", common.SettingDate.GetString());
    CreateAttr(group, kGisId, "STR", "", common.GIS_ID.GetString());
    return 1;
}

// The distance is in km here but in m for a station. GetAttrDistanceSign accepts the codes 1 to 3,
// and 0 to 2 for JyoGeKbn; others read back as -1.
int CZuCvSxfAttrRoad::SetDistanceSignGroup(CZuCvSxfAttributeSetTag* set, const RoadDistanceSignGrp& s) {
    const CZuCvRoadConsts& c = Consts();
    CZuCvSxfAttrGroupTag* group = CreateGroup(set, c.GetAttrGroupDistanceSign().GetString());
    if (group == nullptr) return 0;
    CreateAttr(group, c.GetAttrDistanceSignRouteNum().GetString(), "INN", "", s.RouteNum);
    CreateAttr(group, c.GetAttrDistanceSignGenKyuKbn().GetString(), "INN", "", s.GenKyuKbn);
    CreateAttr(group, c.GetAttrDistanceSignJyoGeKbn().GetString(), "INN", "", s.JyoGeKbn);
    CreateAttr(group, c.GetAttrDistanceSignPrefix().GetString(), "INN", "", s.Prefix);
    CreateAttr(group, c.GetAttrDistanceSignDistance().GetString(), "LEN", "km", s.Distance.GetString());
    CreateAttr(group, c.GetAttrDistanceSignKind().GetString(), "INN", "", s.Kind);
    CreateAttr(group, c.GetAttrDistanceSignLongitude().GetString(), "RNN", "", s.Longitude.GetString());
    CreateAttr(group, c.GetAttrDistanceSignLatitude().GetString(), "RNN", "", s.Latitude.GetString());
    CreateAttr(group, c.GetAttrDistanceSignHeight().GetString(), "LEN", "m", s.Height.GetString());
    return 1;
}

// The right slope comes before the left, which does not affect reading because GetAttrStation
// finds attributes by name.
int CZuCvSxfAttrRoad::SetStationGroup(CZuCvSxfAttributeSetTag* set, const RoadStationGrp& s) {
    const CZuCvRoadConsts& c = Consts();
    CZuCvSxfAttrGroupTag* group = CreateGroup(set, c.GetAttrGroupStation().GetString());
    if (group == nullptr) return 0;
    CreateAttr(group, c.GetAttrStationNum().GetString(), "STR", "", s.StationNum.GetString());
    CreateAttr(group, c.GetAttrStationDistance().GetString(), "LEN", "m", s.Distance.GetString());
    CreateAttr(group, c.GetAttrStationHeight().GetString(), "LEN", "m", s.Height.GetString());
    CreateAttr(group, c.GetAttrStationRightSlope().GetString(), "RNN", "", s.RightSlope.GetString());
    CreateAttr(group, c.GetAttrStationLeftSlope().GetString(), "RNN", "", s.LeftSlope.GetString());
    return 1;
}

// With check 0 the caller vouches that the element suits the figure name. A failure on the way
// returns 0 before ApplyRecord is reached.
int CZuCvSxfAttrRoad::SetAttr(int nameIndex, const RoadAttr& attr, CQoDtbCtrl* ctrl, CQoDtbRecord* record,
                              int check) {
    if (check && !CZuCvRoadRule().IsRoadData(record, nameIndex)) return 0;
    if (!SetFigure(nameIndex, ctrl, record)) return 0;
    CZuCvSxfAttributeSetTag* set = SetAttributeSet();
    if (set == nullptr) return 0;
    if (!SetCommonGroup(set, attr.Common)) return 0;
    // The other figure names carry the common group alone.
    if (nameIndex == ROAD_ELEM_DISTANCE_SIGN && !SetDistanceSignGroup(set, attr.DistanceSign)) return 0;
    if (nameIndex == ROAD_ELEM_STATION && !SetStationGroup(set, attr.Station)) return 0;
    return ApplyRecord(record);
}

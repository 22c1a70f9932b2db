// CZuCvSxfAttrRoad: writes the road base-map exchange attribute set onto an element's SXF
// figure and reads it back into a RoadAttr with the flag word of what is missing,
// malformed or superfluous (road_flag). A short-lived object for one record at a time.
#pragma once

#include <cstdint>

#include "cad/convkernel/drawing/zucv_sxf_attr_f.h"
#include "cad/convkernel/roadcheck/zucv_road_attr.h"

class CObArray;

class CZuCvSxfAttrRoad : public CZuCvSxfAttrF {
public:
    CZuCvSxfAttrRoad() = default;

    static int IsRoadAttr(std::uint64_t flags);
    // The record carries an attribute-file figure with at least one road attribute set.
    int IsRoadAttr(CQoDtbRecord* record);
    // The figure-name index when the record has a road attribute, else -1.
    int GetRoadFigureName(CQoDtbRecord* record);
    // The road rule's colour number of the record's road figure name (with `add` the colour
    // joins the palette when missing), and the figure-name index; 0 and -1 for a record
    // without road attribute, 0 for one outside a drawing.
    int GetRoadColorNo(CQoDtbRecord* record, int* index, int add);
    // The flag word; every output may be null. Never fails.
    std::uint64_t GetAttr(CQoDtbRecord* record, int* nameIndex, RoadAttr* attr, int* dataType, CString* id);
    // 1 when the attribute was written into the record's extended attributes (storing the
    // record is the caller's job); with `check` an element unfit for road data is refused.
    int SetAttr(int nameIndex, const RoadAttr& attr, CQoDtbCtrl* ctrl, CQoDtbRecord* record, int check);

private:
    int SetFigure(int nameIndex, CQoDtbCtrl* ctrl, CQoDtbRecord* record);
    CZuCvSxfAttributeSetTag* SetAttributeSet();
    int SetCommonGroup(CZuCvSxfAttributeSetTag* set, const RoadCommonGrp& common);
    int SetDistanceSignGroup(CZuCvSxfAttributeSetTag* set, const RoadDistanceSignGrp& sign);
    int SetStationGroup(CZuCvSxfAttributeSetTag* set, const RoadStationGrp& station);
    static int IsFigureName(const char* setName, int* old);
    int GetFigureNameIndex() const;
    std::uint64_t GetAttributeSet(CObArray& sets) const;
    static std::uint64_t GetAttrGroupCommon(CZuCvSxfAttributeSetTag* set, int nameIndex, CObArray& groups);
    static std::uint64_t GetAttrGroupNamed(CZuCvSxfAttributeSetTag* set, const CString& name, std::uint64_t missing,
                                           CObArray& groups);
    static std::uint32_t GetAttrCommon(CZuCvSxfAttrGroupTag* group, RoadCommonGrp& out);
    static std::uint32_t GetAttrDistanceSign(CZuCvSxfAttrGroupTag* group, RoadDistanceSignGrp& out);
    static std::uint32_t GetAttrStation(CZuCvSxfAttrGroupTag* group, RoadStationGrp& out);
    static std::uint64_t GetAttrFlag(int nameIndex, bool hasGroups, bool hasCommon, bool hasSign, bool hasStation,
                                     std::uint32_t marks);
};

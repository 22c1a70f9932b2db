// The attribute step of the SXF save's record walk. SXF attaches SAF attributes to a
// composite figure named after them, so a record that carries a figure tag is wrapped in
// an attribute assembly of its own; records with equal attributes may share one. Contour
// heights ("等高線") take the form of the output version: a "$$CONTOUR$$" group at 2.0, an
// ATRU group for a contour-named group from 3.0, and at 3.1 an assembly of their own
// inside the one of the record's remaining attributes.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/conv/sxf_codes.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/converters/sxf/conv/sxf_reg_param.h"
#include "cad/converters/sxf/conv/sxf_write_walk.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/util/num_string.h"

namespace {

constexpr char kContourAttr[] = "等高線";
constexpr char kAttrUnionPrefix[] = "BaseModule::Union::[#A]_";

bool IsAttrUnion(const CQoDtbRecord* record) {
    const char* name = record->GetEtype() == kEtypeNode ? record->GetDtNode() : nullptr;
    return name != nullptr && CQoDtbRecord::IsNodeTypeUni(name) != 0 &&
           std::strncmp(name, kAttrUnionPrefix, sizeof kAttrUnionPrefix - 1) == 0;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An SFIG_LOCATE of the named group at the origin, unturned and unscaled, on layer code 0.
int PlaceGroup(std::int32_t into, const char* name) {
    QoSxfFeatureRecord place{};
    place.kind = kQoSxfFigLocate;
    qoCopyString(place.figLocate.name, name, kQoSxfTextSize, 1);
    place.figLocate.symbolType = 3;
    place.figLocate.scaleX = place.figLocate.scaleY = 1.0;
    return qoSXFAddFeature(into, &place);
}

// 3.0 and later: a group or union named "$$CONTOUR$$height$$name" becomes an ATRU group of
// a new id carrying the height; the name into *contour. False for any other node.
bool MakeContourGroup(CQoSfcConv& conv, CQoDtbRecord* record, std::string* contour) {
    if (record->GetEtype() != kEtypeNode) return false;
    const char* node = record->GetDtNode();
    if (node == nullptr || (CQoDtbRecord::IsNodeTypeUni(node) == 0 && CQoDtbRecord::IsNodeTypeGrp(node) == 0))
        return false;
    char part[kSxfNameBufferBytes] = {};
    MakeSxfNodeName(record, part, 0, 0);
    char height[kQoSxfTextSize] = {}, name[kQoSxfTextSize] = {};
    if (qoSXFIsContourGroup(part, height, name) == 0) return false;
    height[32] = '\0';
    const std::string spec = "$$ATRU$$" + conv.m_xmlAttr.CreateNewID().str() + "$$" + name + "$$" + kContourAttr +
                             "$$" + Trim(height);
    auto tag = std::make_unique<CQoSxfFigureTag>();
    if (tag->SetAttributes(spec.c_str()) != 0 && conv.m_xmlAttr.Add(tag.get()) >= 0) tag.release();
    *contour = CutAtCharacter(spec, kQoSxfTextSize - 1);
    return true;
}

// SXF 2.0: a record whose figure tag holds a contour height goes into a "$$CONTOUR$$"
// composite figure named after the height in metres and the tag. -1 when no free name is
// left.
int WriteContourTwo(WalkContext& w, CQoSxfRegParam& saved, CQoDtbRecord* record, std::string* contour) {
    CQoSxfRegParam& param = *w.param;
    CQoSfcConv& conv = *param.pConv;
    const bool combine = (conv.m_nWriteOption & 1) != 0;
    if (param.pAssembly != nullptr && param.pAssembly->kind == kQoSxfSymbol && param.pAssembly->type == 4) return 0;
    CQoSxfFigureTag tag;
    if (tag.GetRecordSubExAttr(record) == 0) return 0;
    const CQoSxfAttrTag* attr = tag.FindAttrTag(kContourAttr, nullptr);
    if (attr == nullptr) return 0;
    std::string unit, value;
    ConvertContourUnit(attr->GetUnit(), attr->GetValue(), 0, &unit, &value);
    const std::string base = "$$CONTOUR$$" + value + "$$" + tag.GetName().str();
    std::string name = CutAtCharacter(base, kQoSxfTextSize - 1);
    for (unsigned tries = 0; conv.IsPartNameFree(name.c_str()) == 0; ++tries) {
        if (conv.m_nFeatureNo >= 0x7FFFFFFF || tries >= 0x7FFFFFFFu) return -1;
        ++conv.m_nFeatureNo;
        const std::string suffix = "_[#" + std::to_string(static_cast<unsigned>(conv.m_nFeatureNo)) + "]";
        name = CutAtCharacter(base, kQoSxfTextSize - 1 - suffix.size()) + suffix;
    }
    *contour = name;
    param.SetFigureTag(&tag);
    const bool node = record->GetEtype() == kEtypeNode;
    if (node) {
        char part[kSxfNameBufferBytes] = {};
        MakeSxfNodeName(record, part, 0, 0);
        // The node's own part name is a contour name already: its composite figure takes
        // the new one.
        if (qoSXFIsContourGroup(part, nullptr, nullptr) != 0) return 0;
    }
    const bool attrUnion = IsAttrUnion(record);
    if (!attrUnion) {
        QoSxfAssemblyInfo desc{};
        desc.kind = kQoSxfSymbol;
        desc.type = 3;
        qoCopyString(desc.name, name.c_str(), kQoSxfTextSize, 1);
        if (const std::int32_t id = qoSXFAddAssembly(&desc); id != 0) {
            PlaceGroup(param.hAssembly, desc.name);
            if (!node) {
                ++conv.m_nFeatureNo;
                char key[64];
                std::snprintf(key, sizeof key, "[%u] 単純要素::%d", static_cast<unsigned>(conv.m_nFeatureNo),
                              static_cast<int>(record->GetElemNo()));
                conv.m_mapNamesD[name] = key;
            }
            param.PushAssembly(id, &desc);
            if (combine) saved = param;
        }
    }
    if (node) {
        ++conv.m_nFeatureNo;
        const std::string key =
            "[" + std::to_string(static_cast<unsigned>(conv.m_nFeatureNo)) + "] " + record->GetDtNode();
        conv.m_mapNamesD[name] = key;
        conv.m_mapNamesC[key] = name;
        // The node keeps its own part name inside the contour assembly; a union of
        // attributes is itself written under the contour name.
        if (!attrUnion) contour->clear();
    }
    return 0;
}

}  // namespace

int ConvertContourUnit(const char* unit, const char* value, int mode, std::string* outUnit, std::string* outValue) {
    const std::string u = unit != nullptr ? unit : "";
    *outUnit = u;
    *outValue = value != nullptr ? value : "";
    if (mode < 0 || mode > 2) return 0;
    if (mode == 1) return 1;
    struct Step {
        const char* unit;
        double metres;  // mode 0
        const char* two;  // mode 2: null leaves it
        double factor;
    };
    static const Step kSteps[] = {
        {"km", 1000, "m", 1000},     {"cm", 0.01, nullptr, 1},  {"mm", 0.001, nullptr, 1},
        {"um", 1e-6, "mm", 0.001},   {"nm", 1e-9, "mm", 1e-6},  {"pm", 1e-12, "mm", 1e-9},
        {"fm", 1e-15, "mm", 1e-12},
    };
    for (const Step& s : kSteps) {
        if (u != s.unit) continue;
        if (mode == 2 && s.two == nullptr) return 1;
        const double factor = mode == 0 ? s.metres : s.factor;
        // Nine places: a height in metres keeps its micrometres.
        CQoNumString number(9, -1, 0);
        number.SetNum(CQoNumString(value).GetDouble() * factor);
        *outValue = number.str();
        *outUnit = mode == 0 ? "m" : s.two;
        return 1;
    }
    return 1;
}

int SxfSplitContourAttr(WalkContext& w, CQoDtbRecord* record, CQoSxfFigureTag* tag) {
    CQoSxfRegParam& param = *w.param;
    CQoSfcConv& conv = *param.pConv;
    CQoSxfRegParam local(param);
    if (conv.m_nOutputVer < 2) return 0;
    const CQoSxfAttrTag* attr = tag->FindAttrTag(kContourAttr, nullptr);
    if (attr == nullptr) return 0;
    CQoSxfFigureTag contour;
    contour.SetKind(kSxfFigureATRU);
    contour.SetName(tag->GetName());
    contour.GetAttr().SetAttributes(kContourAttr, nullptr, nullptr);
    contour.GetAttr().SetUnit(attr->GetUnit());
    contour.GetAttr().SetValue(attr->GetValue());
    const std::string unit = attr->GetUnit().str(), value = attr->GetValue().str();

    CQoSxfFigureTag* entry = conv.m_xmlAttr.Find(tag->GetID());
    if (entry == nullptr) return -1;
    bool remaining = false;
    if (entry->RemoveAttrTag(kContourAttr, nullptr) != 0) {
        if (entry->GetAttrSetTagCount() > 0 || entry->GetTargetSetTagCount() > 0) {
            *tag = *entry;
            remaining = true;
        } else {
            const CString id = entry->GetID();
            contour.SetID(id);
            conv.m_xmlAttr.Remove(id);
        }
    }
    if (contour.GetID().IsEmpty()) contour.SetID(conv.m_xmlAttr.CreateNewID());
    std::string newUnit, newValue;
    ConvertContourUnit(unit.c_str(), value.c_str(), 2, &newUnit, &newValue);
    if (newUnit != unit) {
        contour.GetAttr().SetType("LEN");
        contour.GetAttr().SetUnit(newUnit.c_str());
        contour.GetAttr().SetValue(newValue.c_str());
    }
    auto copy = std::make_unique<CQoSxfFigureTag>(contour);
    if (conv.m_xmlAttr.Add(copy.get()) >= 0) copy.release();
    const bool node = record->GetEtype() == kEtypeNode;
    if (!node && !remaining) {
        // The record goes on with the contour tag as its own attribute assembly.
        if (const CQoSxfFigureTag* stored = conv.m_xmlAttr.Find(contour.GetID()); stored != nullptr) *tag = *stored;
        tag->SetRecordSubExAttr(record, nullptr);
        return 0;
    }
    QoSxfAssemblyInfo contourDesc{};
    const int id =
        WriteAssembly(&contour, &contourDesc, SxfAssemblyParent{local.hAssembly, local.pAssembly}, remaining ? 0 : 1);
    if (id <= 0) return -1;
    if (remaining) {
        QoSxfAssemblyInfo outer{};
        if (const int around = WriteAssembly(tag, &outer, SxfAssemblyParent{local.hAssembly, local.pAssembly}, 1);
            around > 0)
            PlaceGroup(around, contourDesc.name);
    }
    local.PushAssembly(id, &contourDesc);
    const bool combine = (conv.m_nWriteOption & 1) != 0;
    if (!combine) record->DelSubExAttr(kSxfFigureTagEntry);
    int walked = 0;
    if (IsAttrUnion(record)) {
        local.PopAssembly();
        CQoSxfRegParam inner(id, &contourDesc, local.pSync, &conv, nullptr);
        WalkContext child{&inner, w.figure, w.dtbNo, w.lastPercent};
        walked = record->LoopChildLink(0, &SxfWriteRecord, reinterpret_cast<long>(&child));
        w.lastPercent = child.lastPercent;
    } else {
        WalkContext again{&local, w.figure, w.dtbNo, w.lastPercent};
        walked = SxfWriteRecord(0, record, reinterpret_cast<long>(&again));
        w.lastPercent = again.lastPercent;
    }
    if (walked < 0) return -1;
    if (!combine) local.PopAssembly();
    param = local;
    return 1;
}

int WriteRecordAttributes(WalkContext& w, CQoSxfRegParam& saved, CQoDtbRecord* record, std::string* contour) {
    CQoSxfRegParam& param = *w.param;
    CQoSfcConv& conv = *param.pConv;
    const bool combine = (conv.m_nWriteOption & 1) != 0;
    const bool node = record->GetEtype() == kEtypeNode;
    // Equal attributes join the attribute assembly of the records before; others end it.
    if (combine && param.pFigureTag != nullptr) {
        CQoSxfFigureTag own;
        if (own.GetRecordSubExAttr(record) != 0 && own.IsEqualAttr(*param.pFigureTag) != 0) {
            record->DelSubExAttr(kSxfFigureTagEntry);
            if (own.GetID() != param.pFigureTag->GetID()) conv.m_xmlAttr.Remove(own.GetID());
        } else {
            param.ReleaseFigureTag();
            param.PopAssembly();
            saved = param;
        }
    }
    const bool attrUnion = IsAttrUnion(record);
    if (conv.m_nOutputVer == 0) return WriteContourTwo(w, saved, record, contour);

    bool assembly = !(node && (attrUnion || record->GetNodeType() == 5));
    bool contourGroup = false;
    if (assembly && MakeContourGroup(conv, record, contour)) {
        assembly = false;
        contourGroup = true;
    }
    if (conv.m_nOutputVer >= 2 && node && !contourGroup) {
        CQoSxfFigureTag own;
        if (own.GetRecordSubExAttr(record) != 0) {
            param.SetFigureTag(&own);
            const int split = SxfSplitContourAttr(w, record, &own);
            if (split < 0) return -1;
            if (combine && param.pFigureTag != nullptr) saved.SetFigureTag(param.pFigureTag);
            if (split == 1) return 1;
        }
    }
    if (!assembly) return 0;
    CQoSxfFigureTag own;
    if (own.GetRecordSubExAttr(record) == 0) return 0;
    param.SetFigureTag(&own);
    if (!node && conv.m_nOutputVer >= 2) {
        const int split = SxfSplitContourAttr(w, record, &own);
        if (split < 0) return -1;
        if (split == 1) return 1;
        // The contour tag the record carries now.
        if (own.GetRecordSubExAttr(record) == 0) return 0;
        param.SetFigureTag(&own);
    }
    QoSxfAssemblyInfo desc{};
    const int id = WriteAssembly(&own, &desc, SxfAssemblyParent{param.hAssembly, param.pAssembly}, 1);
    if (id > 0) {
        param.PushAssembly(id, &desc);
        if (combine) saved = param;
    }
    return 0;
}

/*
 * Fills, tests and persists the switches and tolerances of the drawing check and of its automatic
 * amendment. In both classes a load first looks at KeyExists and then either falls back to
 * SetInit(1) or reads value by value, each with its own default. Those defaults repeat what
 * SetInit(1) assigns, and the value names appear once in the load and once in the save, so a
 * change in one place must be carried to the others. The two classes share no state, as each has
 * its own registry section.
 */
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"

#include "cad/convkernel/base/ext_registry.h"

// Expects on to be 0 or 1, because the value itself is stored in the switches. The braces fill
// each struct by position, so the order here must follow the field order in the header: in m_ttl,
// 0.4 is the upper range and 0.5 the lower. With on = 0 the inverted fields become 1, among them
// PlanFileName, so IsCheckPlanInfo still returns 1.
void CZuCvStdCheckSet::SetInit(int on) {
    const int off = on ? 0 : 1;
    m_plan = {off, on, on, off, off};
    m_frame = {on, on, on, on};
    m_ttl = {off, off, 100, 60, 0.4, 0.5};
    m_line = {on, on, on, on};
    m_str = {on, on, on, 0.004, 0.005};
    m_dim = {on};
    m_other = {off};
}

// Any nonzero switch gives exactly 1, so the results of the group tests can be added up or
// compared with 1.
int CZuCvStdCheckSet::IsCheckPlanInfo() const {
    return m_plan.PlanFileName || m_plan.PlanLayerName || m_plan.PlanPaperSize || m_plan.PlanCoordinate ||
                   m_plan.PlanTTLLayer
               ? 1
               : 0;
}

int CZuCvStdCheckSet::IsCheckFrame() const {
    return m_frame.FrameLineStyle || m_frame.FrameLineWidth || m_frame.FrameLineColor || m_frame.FrameSpace ? 1 : 0;
}

int CZuCvStdCheckSet::IsCheckLine() const {
    return m_line.LineStyle || m_line.LineWidth || m_line.LineColor || m_line.LineGroup ? 1 : 0;
}

int CZuCvStdCheckSet::IsCheckStr() const { return m_str.StrHeight || m_str.StrColor || m_str.StrNoUseStr ? 1 : 0; }

namespace {

// An integer field of the check settings: its registry name, where it lives, its default.
struct IntField {
    const char* name;
    // Points into the settings object being loaded, so one loop can fill fields of different
    // groups. It needs a std::int32_t field, which is why the doubles are read apart from the
    // table.
    std::int32_t* value;
    std::int32_t fallback;
};

}  // namespace

void CZuCvStdCheckSet::LoadFromReg() {
    CExtRegistry registry("StdCheckSet");
    // A missing KeyExists reads as 0. None of the object's former values survive the early return,
    // as SetInit(1) assigns every group.
    if (registry.ReadInteger("KeyExists", 0) == 0) {
        SetInit(1);
        return;
    }
    // Each fallback equals what SetInit(1) gives the same field, so a single missing value and a
    // missing section lead to the same setting. A new integer field needs a row here, a line in
    // SaveToReg and a value in SetInit.
    const IntField ints[] = {
        {"PlanFileName", &m_plan.PlanFileName, 0},        {"PlanLayerName", &m_plan.PlanLayerName, 1},
        {"PlanPaperSize", &m_plan.PlanPaperSize, 1},      {"PlanCoordinate", &m_plan.PlanCoordinate, 0},
        {"PlanTTLLayer", &m_plan.PlanTTLLayer, 0},        {"FrameLineStyle", &m_frame.FrameLineStyle, 1},
        {"FrameLineWidth", &m_frame.FrameLineWidth, 1},   {"FrameLineColor", &m_frame.FrameLineColor, 1},
        {"FrameSpace", &m_frame.FrameSpace, 1},           {"TTLFrameExistLayer", &m_ttl.TTLFrameExistLayer, 0},
        {"TTLFrameWidthHeight", &m_ttl.TTLFrameWidthHeight, 0}, {"TTLFrameBaseWidth", &m_ttl.TTLFrameBaseWidth, 100},
        {"TTLFrameBaseHeight", &m_ttl.TTLFrameBaseHeight, 60},  {"LineStyle", &m_line.LineStyle, 1},
        {"LineWidth", &m_line.LineWidth, 1},              {"LineColor", &m_line.LineColor, 1},
        {"LineGroup", &m_line.LineGroup, 1},              {"StrHeight", &m_str.StrHeight, 1},
        {"StrColor", &m_str.StrColor, 1},                 {"StrNoUseStr", &m_str.StrNoUseStr, 1},
        {"DimAttr", &m_dim.DimAttr, 1},                   {"ShowMasterSaveDlg", &m_other.ShowMasterSaveDlg, 0},
    };
    for (const IntField& f : ints) *f.value = registry.ReadInteger(f.name, f.fallback);
    m_ttl.TTLFrameRangeLower = registry.ReadDouble("TTLFrameRangeLower", 0.5);
    m_ttl.TTLFrameRangeUpper = registry.ReadDouble("TTLFrameRangeUpper", 0.4);
    m_str.StrRangeUp = registry.ReadDouble("StrRangeUp", 0.004);
    m_str.StrRangeDown = registry.ReadDouble("StrRangeDown", 0.005);
}

void CZuCvStdCheckSet::SaveToReg() const {
    CExtRegistry registry("StdCheckSet");
    // Opens the gate that LoadFromReg tests; without it the values below would be ignored at the
    // next load.
    registry.WriteInteger("KeyExists", 1);
    registry.WriteInteger("PlanFileName", m_plan.PlanFileName);
    registry.WriteInteger("PlanLayerName", m_plan.PlanLayerName);
    registry.WriteInteger("PlanPaperSize", m_plan.PlanPaperSize);
    registry.WriteInteger("PlanCoordinate", m_plan.PlanCoordinate);
    registry.WriteInteger("PlanTTLLayer", m_plan.PlanTTLLayer);
    registry.WriteInteger("FrameLineStyle", m_frame.FrameLineStyle);
    registry.WriteInteger("FrameLineWidth", m_frame.FrameLineWidth);
    registry.WriteInteger("FrameLineColor", m_frame.FrameLineColor);
    registry.WriteInteger("FrameSpace", m_frame.FrameSpace);
    registry.WriteInteger("TTLFrameExistLayer", m_ttl.TTLFrameExistLayer);
    registry.WriteInteger("TTLFrameWidthHeight", m_ttl.TTLFrameWidthHeight);
    registry.WriteInteger("TTLFrameBaseWidth", m_ttl.TTLFrameBaseWidth);
    registry.WriteInteger("TTLFrameBaseHeight", m_ttl.TTLFrameBaseHeight);
    // The names of the doubles, like those of the integers, must match the ones in LoadFromReg; a
    // value saved under another name would load as its default.
    registry.WriteDouble("TTLFrameRangeLower", m_ttl.TTLFrameRangeLower);
    registry.WriteDouble("TTLFrameRangeUpper", m_ttl.TTLFrameRangeUpper);
    registry.WriteInteger("LineStyle", m_line.LineStyle);
    registry.WriteInteger("LineWidth", m_line.LineWidth);
    registry.WriteInteger("LineColor", m_line.LineColor);
    registry.WriteInteger("LineGroup", m_line.LineGroup);
    registry.WriteInteger("StrHeight", m_str.StrHeight);
    registry.WriteInteger("StrColor", m_str.StrColor);
    registry.WriteInteger("StrNoUseStr", m_str.StrNoUseStr);
    registry.WriteDouble("StrRangeUp", m_str.StrRangeUp);
    registry.WriteDouble("StrRangeDown", m_str.StrRangeDown);
    registry.WriteInteger("DimAttr", m_dim.DimAttr);
    registry.WriteInteger("ShowMasterSaveDlg", m_other.ShowMasterSaveDlg);
}

// m_stdNone runs against the other switches: on = 1 gives all 1, none 0 and ratio 1. m_ratio goes
// back to 0 either way.
void CZuCvStdAutoAmendSet::SetInit(int on) {
    m_lineStyle = m_lineWidth = m_color = m_noUseStr = m_strHeight = on;
    m_stdAll = on;
    m_stdRatio = on;
    m_stdNone = on ? 0 : 1;
    m_ratio = 0;
}

void CZuCvStdAutoAmendSet::LoadFromReg() {
    CExtRegistry registry("StdAutoAmendSet");
    // Whichever way the load goes, m_lineWidths and m_strHeights keep their content, since neither
    // SetInit nor the reads below touch them.
    if (registry.ReadInteger("KeyExists", 0) == 0) {
        SetInit(1);
        return;
    }
    m_lineStyle = registry.ReadInteger("LineStyleAmend", 1);
    m_lineWidth = registry.ReadInteger("LineWidthAmend", 1);
    m_color = registry.ReadInteger("ColorAmend", 1);
    m_noUseStr = registry.ReadInteger("NoUseStrAmend", 1);
    m_strHeight = registry.ReadInteger("StrHeightAmend", 1);
    m_stdAll = registry.ReadInteger("LineWidthSTDAll", 1);
    m_stdNone = registry.ReadInteger("LineWidthSTDNone", 0);
    m_stdRatio = registry.ReadInteger("LineWidthSTDRatio", 1);
    m_ratio = registry.ReadInteger("LineWidthRatio", 0);
}

// The two lists are not written, so their content lasts only as long as the object.
void CZuCvStdAutoAmendSet::SaveToReg() const {
    CExtRegistry registry("StdAutoAmendSet");
    registry.WriteInteger("KeyExists", 1);
    registry.WriteInteger("LineStyleAmend", m_lineStyle);
    registry.WriteInteger("LineWidthAmend", m_lineWidth);
    registry.WriteInteger("ColorAmend", m_color);
    registry.WriteInteger("NoUseStrAmend", m_noUseStr);
    registry.WriteInteger("StrHeightAmend", m_strHeight);
    registry.WriteInteger("LineWidthSTDAll", m_stdAll);
    registry.WriteInteger("LineWidthSTDNone", m_stdNone);
    registry.WriteInteger("LineWidthSTDRatio", m_stdRatio);
    registry.WriteInteger("LineWidthRatio", m_ratio);
}

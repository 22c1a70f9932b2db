// For tests only: files read and written whole, exchange texts, a sync interface that keeps
// its calls, the opening of an SXF file for writing through the exchange, a one-line
// drawing, attribute-set tags and a part placed twice.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/geom/sync_ui.h"

namespace savrel::testing {

inline void WriteText(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void SetText(char* field, const char* text) {
    qoCopyString(field, text, kQoSxfTextSize, 1);
}

// Opens the file for writing in the mode (1 SFC, 2 P21) and enables every predefined
// colour, line type and width; true when open.
inline bool OpenForWriting(const std::string& path, int mode) {
    QoSxfOpenInfo info{};
    if ((mode == 1 ? qoSXFOpenFileSfc('w', path.c_str(), &info) : qoSXFOpenFileP21('w', path.c_str(), &info)) == 0)
        return false;
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    return true;
}

// A drawing of one line on the layer "a", written as "base.sfc" in the folder and read
// into the figure; true when read.
inline bool LoadOneLine(const std::string& folder, CQoFig& fig) {
    const std::string path = folder + "/base.sfc";
    if (!OpenForWriting(path, 1)) return false;
    qoSXFAddLayer("a", 1);
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    SetText(sheet.name, "plan");
    sheet.type = 3;
    if (qoSXFAddAssembly(&sheet) <= 0) return false;
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfLine;
    r.line = {1, 1, 1, 1, 0, 500, 500, 600, 600};
    return qoSXFAddFeature(0, &r) > 0 && qoSXFWriteFile() >= 0 &&
           qoGetFigManager().DoLoad(path.c_str(), &fig, nullptr, nullptr) == 1;
}

struct TagAttr {
    const char* name;
    const char* type;
    const char* unit;
    const char* value;
};

// An ATRF figure tag of one attribute set, named like the tag, holding the attributes.
inline CQoSxfFigureTag AttributeSetTag(const char* id, const char* name, std::initializer_list<TagAttr> attrs) {
    CQoSxfFigureTag tag;
    tag.SetAttributes(id, name);
    auto* set = new CQoSxfAttributeSetTag;
    set->SetAttributes(name, "1.0", "設計");
    for (const TagAttr& a : attrs) {
        auto* attr = new CQoSxfAttrTag;
        attr->SetAttributes(a.name, a.type, a.unit);
        attr->SetValue(a.value);
        set->Add(attr);
    }
    tag.Add(set);
    return tag;
}

// A part of the name whose members the writer puts into the arrange database, placed
// once or twice at scale 2, at (1000, 0) and (3000, 0).
template <class Members>
void PlacePart(CQoFig& fig, const char* name, int times, Members members) {
    CQoArrangeCtrl arrange(&fig);
    const int arrangeNo = arrange.GetDtbNo();
    ASSERT_NE(arrangeNo, 0);
    _ArrangeExAttr definition{};
    definition.Zoom = DPoint{1, 1};
    const std::uint32_t defNo = arrange.WriteBegin(arrangeNo, 65535, name, 0, &definition, nullptr);
    ASSERT_NE(defNo, 0u);
    members(arrangeNo);
    arrange.WriteEnd(arrangeNo);
    const int standard = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    for (int i = 0; i < times; ++i) {
        _ArrangeExAttr placed{};
        placed.Pos = DPoint{1000.0 + 2000.0 * i, 0};
        placed.Zoom = DPoint{2, 2};
        placed.Link = defNo;
        ASSERT_NE(arrange.WriteBegin(standard, 65535, name, 0, &placed, nullptr), 0u);
        arrange.WriteEnd(standard);
    }
}

struct SyncLog : CQoSyncUI {
    int IsCancel() override { return cancel; }
    int ShowProgress(const char* title, int range) override {
        titles.push_back(title != nullptr ? title : "");
        ranges.push_back(range);
        return 1;
    }
    int StepProgress(int pos) override {
        steps.push_back(pos);
        return 1;
    }
    int HideProgress() override {
        ++hidden;
        return 1;
    }
    void OutputLog(int kind, const char* text) override { logs.emplace_back(kind, text); }
    int cancel = 0;
    std::vector<std::string> titles;
    std::vector<int> ranges, steps;
    int hidden = 0;
    std::vector<std::pair<int, std::string>> logs;
};

}  // namespace savrel::testing

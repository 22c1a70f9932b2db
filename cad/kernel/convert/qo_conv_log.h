// Two small services of the converters.
//
// CQoConvErrorLog collects the messages of one conversion in named groups, each message
// at most once per group, and hands them to the host's log when the conversion is over,
// framed by separator lines. It collects nothing until it is switched on.
//
// CQoTranslateLayerGroup maps the layers of a figure onto a target format with 16 layer
// groups of a fixed number of layers and one scale per group: it packs the layers into
// groups (layers of one scale together), names the groups and answers, per source
// layer, the target layer index and group. Until a map is built every lookup gives the
// source number back. The scale answers live in one process-wide object that the next
// call overwrites: copy them before asking again, and ask from one thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"

class CQoSyncUI;
class CQoLayerCtrl;

class CQoConvErrorLog : public CObject {
    VT_DECLARE_DYNCREATE(CQoConvErrorLog)

public:
    CQoConvErrorLog() = default;
    CQoConvErrorLog(const CQoConvErrorLog&) = delete;
    CQoConvErrorLog& operator=(const CQoConvErrorLog&) = delete;
    ~CQoConvErrorLog() override { RemoveAll(); }

    virtual void RemoveAll() { m_Groups.clear(); }
    // 1 when the group existed.
    virtual int RemoveGrp(const char* group);
    // The previous setting.
    virtual int EnableOutputLog(int enable);
    // The message's index in its group (an equal message already there keeps its index);
    // -1 while output is off.
    virtual int SetLog(const char* group, const char* text);
    // Writes every non-empty message, each group under its name, between two lines of 30
    // slashes, through the host's OutputLog (0, line). Nothing is written while output is
    // off, without a host or without a message. The log keeps its contents.
    virtual void OutputLog(CQoSyncUI* sync);

private:
    int m_bOutput = 0;
    std::map<std::string, std::vector<std::string>> m_Groups;
};

class CQoTranslateLayerGroup {
public:
    static constexpr int kGroupCount = 16;

    CQoTranslateLayerGroup() = default;

    // Packs the layers (with usedOnly, only those that elements use) into the groups:
    // first each filter's layers that has a text of its own (other than "*" unless it
    // has a scale), then every layer left. keepFirstForUnitScale keeps group 0 for
    // scale 1/1. The number of source layers mapped.
    int CreateLayerMap(int highestTarget, int perGroup, CQoLayerCtrl* layers, int usedOnly,
                       int keepFirstForUnitScale);
    // Target index (0 for a layer not mapped, never above the highest target index), or
    // the source number while no map is built.
    int GetTargetLayerNo(int sourceLayer) const;
    int GetTargetGroupNo(int sourceLayer) const;
    // Null for a group outside the groups in use.
    const char* GetTargetLayerGroupName(int group) const;
    // Numerator over denominator in both coordinates; (1, 1) outside the groups.
    const DPoint& GetTargetLayerGroupScale(int group) const;
    // Numerator and denominator; the first argument is not used.
    const platform::win::POINT& GetTargetLayerGroupScale(int unused, int group) const;

private:
    struct Group {
        int No = 0;
        std::vector<int> Layers;
        int ScaleA = 1;
        int ScaleB = 1;
        CString Name;
    };
    int CappedIndex(int sourceLayer) const;
    const Group* At(int group) const;

    int m_nGroupCount = 0;
    int m_nPerGroup = 0;
    int m_nHighestTarget = 0;
    Group m_Groups[kGroupCount];
    std::map<int, int> m_LayerMap;
};

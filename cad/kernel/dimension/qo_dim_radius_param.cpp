/*
 * Carries a radius dimension along when a parametric run changes its arc. Read loads one node into
 * a dimension object, the calls after it inspect or change that object in memory, and Update
 * passes the result to the database. Read has to come first, since it supplies the figure and the
 * database control that Update uses.
 */
#include "cad/kernel/dimension/qo_dim_radius_param.h"

#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

class CQoDimRadiusOfParam : public CQoParamRadiusDim {
public:
    bool Read(CQoDtbCtrl* dtbs, int dtbNo, std::uint32_t node) override {
        if (dtbs == nullptr) return false;
        m_pDtbs = dtbs;
        m_Dim.Init(dtbs->GetFig());
        DtArc target{};
        // A node of another kind, or one whose radius line is lost, is no radius dimension.
        return m_Dim.Read(dtbs, dtbNo, node) >= 0 && qoDimIsNodeOf(m_Dim, kDimRadiusWord) != 0 &&
               m_Dim.IsValid(1) != 0 && m_Dim.GetTarget(&target) != 0;
    }
    bool FindLeader(DtLine* leader) override {
        CQoDimEntity* part = m_Dim.FindLeader();
        if (part == nullptr) part = m_Dim.FindLeader2();
        if (part == nullptr) return false;
        // GetLine gives 0 for a part that is no plain line, which leads on to the polyline below.
        if (part->GetLine(leader) != 0) return true;
        // A jogged leader: its first segment, from the circle.
        DtPolyLine poly{};
        if (part->GetPolyLine(&poly) == 0 || poly.Count < 2 || poly.Points == nullptr) return false;
        *leader = DtLine{poly.Points[0], poly.Points[1]};
        return true;
    }
    void Move(const DPoint& vector) override { m_Dim.Move(vector.x, vector.y); }
    void SetTarget(const DtArc& arc) override { m_Dim.SetTarget(&arc); }
    void SetDimensionLine(const DtLine& line) override {
        if (CQoDimEntity* part = m_Dim.FindDimensionLine()) part->SetLine(&line, 0);
    }
    bool GetText(CString* prefix, CString* suffix) override {
        const CQoDimText* text = Text();
        if (text == nullptr) return false;
        *prefix = text->GetPrefix();
        *suffix = text->GetSuffix();
        return true;
    }
    void SetText(double radius, const char* prefix, const char* suffix) override {
        if (CQoDimText* text = Text()) text->ModifyDimString(radius, 0.0, prefix, suffix);
    }
    // The draw point is read at the call, so the new layout starts from the point the dimension
    // holds after any earlier Move.
    int ModifyDimension() override { return m_Dim.ModifyDimension(m_Dim.GetDrawPoint()); }
    int Update() override { return m_Dim.Update(m_pDtbs); }

private:
    // Null when the text part is missing or of another class; GetText then returns false and
    // SetText does nothing.
    CQoDimText* Text() { return dynamic_cast<CQoDimText*>(m_Dim.FindDimText()); }

    CQoDimRadius m_Dim;
    CQoDtbCtrl* m_pDtbs = nullptr;
};

}  // namespace

std::unique_ptr<CQoParamRadiusDim> qoDimNewParamRadiusDim() { return std::make_unique<CQoDimRadiusOfParam>(); }

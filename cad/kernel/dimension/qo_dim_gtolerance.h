// CQoDimGTolerance: the geometric tolerance: a horizontal frame of cells holding the symbol
// of one of fourteen characteristics (types 0 to 13), the tolerance with its modifier
// letters and up to three datums; or a datum box (type 14); or a datum target (type 15).
// Each can stand at a point, at the end of a straight leader or of a leader that bends
// into a horizontal line; a datum's leader can start with a datum triangle. Lines,
// circles and leaders are mark parts, texts mark texts tagged 100 + n (tolerance pieces)
// and 200 + n, 300 + n, 400 + n (datum pieces). Its block DimGTolAttr (text settings and
// type) is stored under "CQoDimGToleranceProc".
//
// The cell size S is the larger of the text height and width times 10 / 6, a paper
// length. Builders return 1, or 0 when no setting is reachable, the type is out of range,
// a needed text is missing, the triangle does not fit or a part cannot be appended.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/kernel/dimension/qo_dim_symbol.h"
#include "cad/kernel/geom/dt_point.h"

inline constexpr char kDimGTolWord[] = "GTol";

class CQoDimGTolerance : public CQoDimension {
    VT_DECLARE_DYNCREATE(CQoDimGTolerance)

public:
    static constexpr int kDatum = 14;
    static constexpr int kDatumTarget = 15;

    CQoDimGTolerance();
    explicit CQoDimGTolerance(CQoFig* fig);
    CQoDimGTolerance(const CQoDimGTolerance& other);
    CQoDimGTolerance& operator=(const CQoDimGTolerance& other);
    ~CQoDimGTolerance() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int AfterReadProc() override;
    using CQoDimension::GetTextRect;

    int SetType(int type);
    int SetTolerance(const char* text);
    int SetDatum(const char* first, const char* second, const char* third);
    void SetTriangle(double angle, int mark) {
        TriangleAngle = angle;
        TriangleMark = mark;
    }

    int MakeDimension(int type, const DPoint& at, const DPoint* scale);
    int MakeDimension(int type, const DPoint& tip, const DPoint& at, const DPoint* scale);
    int MakeDimension(int type, const DPoint& tip, const DPoint& bend, const DPoint& at, const DPoint* scale);
    int ModifyDimension(const DimInfo& info);

    // The symbol of types 0 to 13 in the cell; the array's count, 0 for another type.
    int MakeTolElem(int type, const DRect& cell, CQoDimElemArray* out, const DPoint* scale);
    // The two sides of a datum triangle of base size at p (the base is not drawn).
    int MakeTriangleMark(const DPoint& p, double angle, double size, CQoDimElemArray* out);
    int MakeDatum(const DPoint& at);
    int MakeDatumTarget(const DPoint& at);
    // The text cut before and after each modifier letter ("MLSPTFE"), by characters; an
    // "S" that begins "Sφ" or S ESC "@" is no modifier. The number of pieces.
    int DivString(const CString& text, CStringArray* out) const;
    // The extent of the text in the setting's characters (an empty text measured as "W").
    int GetTextRect(const char* text, DRect* rect) const;

    int GetGTolAttr(DimGTolAttr* out) const;
    int SetGTolAttr(const DimGTolAttr& attr);

    int GetType() const { return Type; }
    const CString& GetTolerance() const { return strTolerance; }
    const CStringArray& GetDatums() const { return Datums; }
    double GetTriangleAngle() const { return TriangleAngle; }
    int GetTriangleMark() const { return TriangleMark; }
    const DRect* GetFrameRect() const { return FrameRect.get(); }
    const CDtPoint& GetBasePoint() const { return BasePoint; }
    const CDtPoint& GetDirPoint() const { return DirPoint; }

protected:
    const char* GetProcClassName() const override { return "CQoDimGToleranceProc"; }
    const char* GetKindWord() const override { return kDimGTolWord; }
    void CopyGTol(const CQoDimGTolerance& other);
    // The first steps of every build: the setting, the type and the scale.
    int StartBuild(int type, const DPoint* scale, DimInfo* info);
    // The frame's cell size under the setting (the larger of the character height and
    // width, times 10/6); BasePoint goes to at and DirPoint a cell to its right. 0 without
    // a setting.
    int PlaceCell(const DPoint& at, double* size);
    int MakeFrame(const DPoint& at);
    // One row of cells of the text's pieces from left (its right edge returned in *right).
    int AddPieces(const CString& text, int firstId, double left, double y, double w, double h, double* right);
    CQoDimMarkText* AddText(const char* text, const DPoint& anchor, int hbase, int vbase, int id);
    // The triangle (when a datum asks for one) and the leader's start; 0 when it does not fit.
    int StartLeader(const DPoint& tip, const DPoint& at, DPoint* start, DPoint* attach,
                    CQoDimElemArray* triangle, const DimInfo& info);
    int AddLeader(const DPoint* points, int count, const CQoDimElemArray& triangle, const DimInfo& info);
    void ShiftFrame(double dx);

    CDtPoint BasePoint;
    std::int32_t Type = 0;
    CString strTolerance;
    CStringArray Datums;
    CDtPoint DirPoint;
    double TriangleAngle = 0.0;
    std::int32_t TriangleMark = 0;
    std::unique_ptr<DRect> FrameRect;
    // How far the last build moved the target circle off BasePoint (x).
    double TargetShift = 0.0;
};

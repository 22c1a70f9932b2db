// CQoRasVec: one-bit images traced into polylines of pixel positions, either as
// centerlines (lines one pixel wide, followed from branch points and loose ends) or as
// outlines (the boundaries between black and white, on the lattice of pixel corners).
//
// Black (a clear bit, index 0) is foreground; positions outside the image are
// background. Points count x from the left and y in stored rows. In the output the first
// point of each polyline has bit 31 of its x set. Centerline tracing erases what it
// traces unless asked to keep the bits (flag 0x20). The progress callback is
// process-wide; destroying any tracer clears it.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "cad/kernel/image/dib.h"

class CQoRasVec : public CObject {
public:
    explicit CQoRasVec(HBITMAP bitmap = nullptr);
    ~CQoRasVec() override;
    CQoRasVec(const CQoRasVec&) = delete;
    CQoRasVec& operator=(const CQoRasVec&) = delete;

    // 0; -1 the bitmap cannot be queried or is no DIB section, -2 not one plane of one
    // bit, -3 the copy cannot be made.
    int Attach(HBITMAP bitmap, int copy);
    HBITMAP GetBitmapHandle() const { return m_hBitmap; }
    std::vector<POINT>& rGetPolyPoints() { return m_OutPoints; }
    void SetPntTollerance(double tolerance) { m_dPntTollerance = tolerance; }
    void SetMinPolyLength(double length) { m_dMinPolyLength = length; }
    static void SetProgressFunc(QoImageProgressFunc func, long userValue);

    // Flag 1: outlines; otherwise centerlines, with 0x10 thinning first and 0x20 keeping
    // the bits. The number of output points (also after a cancel); -1 without a usable
    // bitmap.
    int MakePolyPoints(unsigned long flags);

    // The steps of the centerline tracer and its search orders after each step.
    static const POINT m_PntDirs[8];
    static const int m_SearchDirs[9][8];

private:
    using Poly = std::deque<POINT>;
    struct _tInsPoly {
        Poly* poly;
        int mode;  // 1 append at the end, 0 insert at the front
        POINT oldEnd;
        POINT newPoint;
    };

    bool Foreground(int x, int row) const;
    void Erase(int x, int row);
    void _CentGetNodePoint();
    bool _CentTraceAll();
    void _CentTraceRoute(POINT start, POINT next, int direction);
    static void _CentAddPolyPoint(Poly& poly, POINT p);
    static void _DblAddPointToPoly(Poly& poly, POINT p, int mode);
    bool _DblTraceAll();
    void _DblAddLine(POINT p1, POINT p2);
    bool _DblGetLink(POINT p1, POINT p2, _tInsPoly* link);
    void _DblTryToJoinPoly(const _tInsPoly& link);
    void _DblReSyncPolylineList(int row);
    void _DblFlushAllPolylines();
    void Register(Poly* poly);
    void Unregister(Poly* poly);
    int _FlushPoly(int count, const POINT* points);
    static bool Cancelled(int percent);

    unsigned long m_nFlags = 0;
    HBITMAP m_hBitmap = nullptr;
    BITMAPINFOHEADER m_Header{};
    int m_nLineBytes = 0;
    std::uint8_t* m_pBits = nullptr;
    std::vector<POINT> m_NodePoints;
    std::vector<POINT> m_OutPoints;
    std::list<Poly> m_OpenPolys;
    std::vector<std::list<Poly*>> m_Gates;
    double m_dPntTollerance = 1.4143;
    double m_dMinPolyLength = 1.0;
    double m_dAngleLimit = 2.0943951023931935;
    int m_bOwner = 0;
    std::vector<std::uint8_t> m_ColumnToggles;

    static QoImageProgressFunc m_pShowProgress;
    static long m_lParamProgress;
};

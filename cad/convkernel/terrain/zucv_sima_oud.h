// SIMA survey files, read only: the cross-section records "I01" (a station: name,
// distance along the route, ground height) and "I02" (a point of the last station:
// distance across the route, negative to the left, and height); "I99" ends the data.
// Stations and points are owned by their lists. A value counts as entered only when its
// field is followed by a comma and is not blank.
#pragma once

#include <vector>

#include "platform/mfc/mfc_string.h"

class CZuCvSimOudPoint {
public:
    double GetPntDist() const { return m_dDist; }
    double GetPntHeight() const { return m_dHeight; }
    void SetPntDist(double d) {
        m_dDist = d;
        m_bDist = 1;
    }
    void SetPntDist(const double* d) {
        if (d != nullptr) SetPntDist(*d);
    }
    void SetPntHeight(double h) {
        m_dHeight = h;
        m_bHeight = 1;
    }
    void SetPntHeight(const double* h) {
        if (h != nullptr) SetPntHeight(*h);
    }
    int IsPntDistInputed() const { return m_bDist; }
    int IsPntHeightInputed() const { return m_bHeight; }
    void SetPntDistInputed(int on) { m_bDist = on; }
    void SetPntHeightInputed(int on) { m_bHeight = on; }
    // Empty when not entered.
    CString GetStrDist() const;
    CString GetStrABSDist() const;
    CString GetStrHeight() const;

private:
    double m_dDist = 0.0;
    int m_bDist = 0;
    double m_dHeight = 0.0;
    int m_bHeight = 0;
};

class CZuCvSimaOud {
public:
    CZuCvSimaOud() = default;
    CZuCvSimaOud(const CZuCvSimaOud&) = delete;
    CZuCvSimaOud& operator=(const CZuCvSimaOud&) = delete;
    ~CZuCvSimaOud() { Clear(); }

    double GetDist() const { return m_dDist; }
    double GetHeight() const { return m_dHeight; }
    void SetDist(double d) {
        m_dDist = d;
        m_bDist = 1;
    }
    void SetDist(const double* d) {
        if (d != nullptr) SetDist(*d);
    }
    void SetHeight(double h) {
        m_dHeight = h;
        m_bHeight = 1;
    }
    void SetHeight(const double* h) {
        if (h != nullptr) SetHeight(*h);
    }
    int IsDistInputed() const { return m_bDist; }
    int IsHeightInputed() const { return m_bHeight; }
    void SetDistInputed(int on) { m_bDist = on; }
    void SetHeightInputed(int on) { m_bHeight = on; }
    CString GetStrDist() const;
    CString GetStrHeight() const;
    CString GetSokName() const { return m_sName; }

    int GetCount() const { return static_cast<int>(m_points.size()); }
    CZuCvSimOudPoint* GetAt(int i) const { return i >= 0 && i < GetCount() ? m_points[static_cast<std::size_t>(i)] : nullptr; }
    int Add();
    void Delete(int i);
    void Clear();
    // Drops the points whose distance or height was not entered.
    void AdjustData();
    // One "I01" or "I02" line; 1.
    int ReadLine(CString line);
    int GetPointList(void* /*array*/) const { return 1; }

private:
    double m_dDist = 0.0;
    int m_bDist = 0;
    double m_dHeight = 0.0;
    int m_bHeight = 0;
    CString m_sName;
    std::vector<CZuCvSimOudPoint*> m_points;
};

class CZuCvSimaOudList {
public:
    CZuCvSimaOudList() = default;
    CZuCvSimaOudList(const CZuCvSimaOudList&) = delete;
    CZuCvSimaOudList& operator=(const CZuCvSimaOudList&) = delete;
    ~CZuCvSimaOudList() { Clear(); }

    // Appends the stations of the file; 1 when the list then holds a station.
    int LoadFromFile(const char* path);
    // The same from text already read (lines separated by line ends).
    int LoadFromText(const char* text);
    CString GetFileName() const { return m_sFileName; }
    int GetCount() const { return static_cast<int>(m_stations.size()); }
    CZuCvSimaOud* GetAt(int i) const {
        return i >= 0 && i < GetCount() ? m_stations[static_cast<std::size_t>(i)] : nullptr;
    }
    int Add();
    void Delete(int i);
    void Clear();
    // Drops the stations without distance or height, and the incomplete points of the
    // others.
    void AdjustData();
    int GetSelectOud() const { return m_nSelect; }
    void SetSelectOud(int i) { m_nSelect = i; }
    const std::vector<CZuCvSimaOud*>& GetStations() const { return m_stations; }

private:
    CString m_sFileName;
    std::vector<CZuCvSimaOud*> m_stations;
    int m_nSelect = -1;
};

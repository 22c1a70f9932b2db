// The two process-wide settings of the route classes: the active route file (the one last
// loaded or saved), kept in the registry as "RosenFile" while it lies in the current
// project's folder, and the numbers of decimals with which station distances, cross
// sections and soil values are shown, kept as the 12-byte value "FigureInfo" of the
// section "RosenDataFigureSetting". Both are made on first use and written back when the
// library unloads (ZuCvUnloadRoadData).
#pragma once

#include <cstdint>

#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/object.h"

class CZuCvRosenFileCtrl : public CObject {
public:
    static CZuCvRosenFileCtrl* Instance();
    ~CZuCvRosenFileCtrl() override;
    CZuCvRosenFileCtrl(const CZuCvRosenFileCtrl& other) : CObject(), m_sActivePath(other.m_sActivePath) {}
    CZuCvRosenFileCtrl& operator=(const CZuCvRosenFileCtrl& other) {
        m_sActivePath = other.m_sActivePath;
        return *this;
    }

    CQoPathString GetActivePath() const { return m_sActivePath; }
    void SetActivePath(const char* path) { m_sActivePath = path != nullptr ? path : ""; }

private:
    friend class CAutoDeleteRosenCtrl;
    CZuCvRosenFileCtrl();

    CQoPathString m_sActivePath;
};

// Deletes the file control at unload.
class CAutoDeleteRosenCtrl {
public:
    virtual ~CAutoDeleteRosenCtrl();
};

// Two decimals counts: the largest number written, and the number always kept.
struct ZuCvRosenFigureInfo {
    std::uint16_t wMaxDecimals;
    std::uint16_t wMinDecimals;
};
static_assert(sizeof(ZuCvRosenFigureInfo) == 4);

enum ZuCvRosenFigureType : std::int32_t {
    RosenFigure_SP = 0,
    RosenFigure_XSection = 1,
    RosenFigure_Soil = 2,
};

class CZuCvRosenDataFigureSetting : public CObject {
public:
    CZuCvRosenDataFigureSetting();
    // Writes the three pairs back to the registry.
    ~CZuCvRosenDataFigureSetting() override;
    CZuCvRosenDataFigureSetting(const CZuCvRosenDataFigureSetting& other);
    CZuCvRosenDataFigureSetting& operator=(const CZuCvRosenDataFigureSetting& other);

    // 1, or 0 for an unknown type (outputs untouched).
    int GetFigureInfo(ZuCvRosenFigureType type, int& maximum, int& minimum) const;
    // The same, and the number string's double format set to (maximum, minimum).
    int GetFigureInfo(ZuCvRosenFigureType type, CQoNumString& number) const;
    int SetFigureInfo(ZuCvRosenFigureType type, int maximum, int minimum);

private:
    const ZuCvRosenFigureInfo* GetSPFigureInfo() const { return &m_infoSP; }
    const ZuCvRosenFigureInfo* GetSoilFigureInfo() const { return &m_infoSoil; }
    const ZuCvRosenFigureInfo* GetXSectionFigureInfo() const { return &m_infoXSection; }
    void SetSPFigureInfo(std::uint16_t maximum, std::uint16_t minimum) { m_infoSP = {maximum, minimum}; }
    void SetSoilFigureInfo(std::uint16_t maximum, std::uint16_t minimum) { m_infoSoil = {maximum, minimum}; }
    void SetXSectionFigureInfo(std::uint16_t maximum, std::uint16_t minimum) { m_infoXSection = {maximum, minimum}; }
    void RegReadSetting();
    void RegWriteSetting() const;

    // In the stored order: stations, soil, cross sections.
    ZuCvRosenFigureInfo m_infoSP{1, 1};
    ZuCvRosenFigureInfo m_infoSoil{1, 1};
    ZuCvRosenFigureInfo m_infoXSection{3, 3};
};

CZuCvRosenDataFigureSetting* GetZuCvRosenDataFigureSetting();

// Deletes the route settings and the route XML document, writing the settings back, as
// the library does when it unloads.
void ZuCvUnloadRoadData();

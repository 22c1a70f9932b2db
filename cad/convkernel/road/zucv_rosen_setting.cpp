/*
 * Keeps the active route file and the display decimals in two objects that are created on first
 * request and held by file-level pointers. Constructors read the registry and destructors write
 * it, so a change made in between lives in memory until ZuCvUnloadRoadData deletes the objects. A
 * pointer taken from either getter is dead after that call, and the next request builds a new
 * object from the stored values.
 */
#include "cad/convkernel/road/zucv_rosen_setting.h"

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/bindings/zu_tollary.h"

namespace {

CZuCvRosenFileCtrl* g_pRosenFileCtrl = nullptr;
CZuCvRosenDataFigureSetting* g_pFigureSetting = nullptr;

constexpr char kRosenFileValue[] = "RosenFile";
constexpr char kFigureSection[] = "RosenDataFigureSetting";
constexpr char kFigureValue[] = "FigureInfo";

// The low byte goes first whatever the byte order of the machine: 258 is stored as 2, 1, and
// LoadWord reads 2 + 1 * 256 back.
void StoreWord(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>(value >> 8);
}
std::uint16_t LoadWord(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

}  // namespace

// Defined beside the route XML document, whose header does not declare it, so this declaration has
// to be kept in step by hand.
void ZuCvUnloadRosenXmlDocument();

CZuCvRosenFileCtrl::CZuCvRosenFileCtrl() {
    CExtRegistry registry;
    registry.SetUseAppName(1);
    const CQoPathString remembered = registry.ReadString(kRosenFileValue, "");
    CString project = GetZuTollary()->GetKojiPath();
    CString upper = remembered;
    upper.MakeUpper();
    project.MakeUpper();
    // The remembered file is taken up only if it still exists and its path begins with the project
    // folder. Both sides are upper-cased first, so letter case does not matter. Otherwise the
    // active path stays empty.
    if (remembered.IsFileExist() && upper.Find(project) == 0) m_sActivePath = remembered;
}

CZuCvRosenFileCtrl::~CZuCvRosenFileCtrl() {
    // If the active file does not exist, the registry keeps the value it had.
    if (!m_sActivePath.IsFileExist()) return;
    CExtRegistry registry;
    registry.SetUseAppName(1);
    registry.WriteString(kRosenFileValue, m_sActivePath);
}

CZuCvRosenFileCtrl* CZuCvRosenFileCtrl::Instance() {
    if (g_pRosenFileCtrl == nullptr) g_pRosenFileCtrl = new CZuCvRosenFileCtrl;
    return g_pRosenFileCtrl;
}

CAutoDeleteRosenCtrl::~CAutoDeleteRosenCtrl() {
    // The deletion runs the destructor that stores the path. Resetting the pointer lets Instance()
    // build a new control later.
    delete g_pRosenFileCtrl;
    g_pRosenFileCtrl = nullptr;
}

CZuCvRosenDataFigureSetting::CZuCvRosenDataFigureSetting() { RegReadSetting(); }

CZuCvRosenDataFigureSetting::~CZuCvRosenDataFigureSetting() { RegWriteSetting(); }

// A copy writes its own pairs to the same registry value when it is destroyed, so the object
// destroyed last decides what is kept.
CZuCvRosenDataFigureSetting::CZuCvRosenDataFigureSetting(const CZuCvRosenDataFigureSetting& other)
    : CObject(), m_infoSP(other.m_infoSP), m_infoSoil(other.m_infoSoil), m_infoXSection(other.m_infoXSection) {}

CZuCvRosenDataFigureSetting& CZuCvRosenDataFigureSetting::operator=(const CZuCvRosenDataFigureSetting& other) {
    m_infoSP = other.m_infoSP;
    m_infoSoil = other.m_infoSoil;
    m_infoXSection = other.m_infoXSection;
    return *this;
}

int CZuCvRosenDataFigureSetting::GetFigureInfo(ZuCvRosenFigureType type, int& maximum, int& minimum) const {
    const ZuCvRosenFigureInfo* info = nullptr;
    switch (type) {
        case RosenFigure_SP: info = GetSPFigureInfo(); break;
        case RosenFigure_XSection: info = GetXSectionFigureInfo(); break;
        case RosenFigure_Soil: info = GetSoilFigureInfo(); break;
        default:
            DebugAssert(0, "CZuCvRosenDataFigureSetting::GetFigureInfoで未知のタイプ!");
            return 0;
    }
    maximum = info->wMaxDecimals;
    minimum = info->wMinDecimals;
    return 1;
}

int CZuCvRosenDataFigureSetting::GetFigureInfo(ZuCvRosenFigureType type, CQoNumString& number) const {
    int maximum = 0;
    int minimum = 0;
    if (!GetFigureInfo(type, maximum, minimum)) return 0;
    number.SetDoubleFormat(maximum, minimum);
    return 1;
}

int CZuCvRosenDataFigureSetting::SetFigureInfo(ZuCvRosenFigureType type, int maximum, int minimum) {
    // The counts are held in 16 bits and the cast drops the higher ones: 65536 would become 0. The
    // registry is not touched here.
    const auto mx = static_cast<std::uint16_t>(maximum);
    const auto mn = static_cast<std::uint16_t>(minimum);
    switch (type) {
        case RosenFigure_SP: SetSPFigureInfo(mx, mn); return 1;
        case RosenFigure_XSection: SetXSectionFigureInfo(mx, mn); return 1;
        case RosenFigure_Soil: SetSoilFigureInfo(mx, mn); return 1;
        default:
            DebugAssert(0, "CZuCvRosenDataFigureSetting::SetFigureInfoで未知のタイプ!");
            return 0;
    }
}

// The layout is stations at byte 0, soil at 4 and cross sections at 8, each as maximum then
// minimum. This is not the order of the enum values, and it must stay the same as in
// RegWriteSetting. When the value cannot be read, the defaults of the members remain.
void CZuCvRosenDataFigureSetting::RegReadSetting() {
    unsigned char bytes[12];
    CExtRegistry registry(kFigureSection);
    if (!registry.ReadBinary(kFigureValue, bytes, sizeof bytes, nullptr)) return;
    m_infoSP = {LoadWord(bytes), LoadWord(bytes + 2)};
    m_infoSoil = {LoadWord(bytes + 4), LoadWord(bytes + 6)};
    m_infoXSection = {LoadWord(bytes + 8), LoadWord(bytes + 10)};
}

void CZuCvRosenDataFigureSetting::RegWriteSetting() const {
    unsigned char bytes[12];
    StoreWord(bytes, m_infoSP.wMaxDecimals);
    StoreWord(bytes + 2, m_infoSP.wMinDecimals);
    StoreWord(bytes + 4, m_infoSoil.wMaxDecimals);
    StoreWord(bytes + 6, m_infoSoil.wMinDecimals);
    StoreWord(bytes + 8, m_infoXSection.wMaxDecimals);
    StoreWord(bytes + 10, m_infoXSection.wMinDecimals);
    CExtRegistry registry(kFigureSection);
    registry.WriteBinary(kFigureValue, bytes, sizeof bytes);
}

CZuCvRosenDataFigureSetting* GetZuCvRosenDataFigureSetting() {
    if (g_pFigureSetting == nullptr) g_pFigureSetting = new CZuCvRosenDataFigureSetting;
    return g_pFigureSetting;
}

// The guard does its work in its destructor, at the end of its own braces. A second call finds
// null pointers and deletes nothing.
void ZuCvUnloadRoadData() {
    { CAutoDeleteRosenCtrl guard; }
    delete g_pFigureSetting;
    g_pFigureSetting = nullptr;
    ZuCvUnloadRosenXmlDocument();
}

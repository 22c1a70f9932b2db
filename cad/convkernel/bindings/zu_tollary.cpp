/*
 * Finds the selected project through the registry and copies its texts and dates out of an outside
 * library into one long-lived object. CZuTollaryInfo looks up an export by name on each call and
 * falls back to a fixed value when it is absent. CZuTollary first has LoadRegistry settle the file
 * and the selected flag, then LoadKojiInfo fills the members, so most getters answer from memory
 * and not from the library. GetZuTollary creates the shared object on demand and ZuCvUnloadTollary
 * destroys it.
 */
#include "cad/convkernel/bindings/zu_tollary.h"

#include <cstring>

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/file_list.h"
#include "cad/convkernel/bindings/binding_instances.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/path.h"

namespace {

// One era date of the library (22 bytes, read by the library only) and the period record
// that holds the start and the end.
#pragma pack(push, 1)
struct TollaryWareki {
    char bytes[22];
};
#pragma pack(pop)
// The size is part of the call: the record is passed by value to WarekiToSeireki, and GetKouki
// steps from the start to the end by exactly this many bytes.
static_assert(sizeof(TollaryWareki) == 22);

using TextProc = std::int32_t (*)(char*);
using SetKojiFileProc = std::uint8_t (*)(const char*);
using GetKoukiProc = std::uint8_t (*)(TollaryWareki*);
using WarekiToSeirekiProc = std::uint8_t (*)(TollaryWareki, Seireki*);
using GetKojiVersionProc = std::int32_t (*)();

CZuTollary* g_pZuTollary = nullptr;

CString WithSeparator(const char* path) {
    return CString(platform::files::IncludeTrailingSeparator(path != nullptr ? path : "").c_str());
}

}  // namespace

CZuTollaryInfo::CZuTollaryInfo() {
    m_library.Load("Common Files/Bin/", "Tollary.dll");
}

// Any nonzero byte from the library becomes 1; a missing export gives 0.
int CZuTollaryInfo::SetKojiFile(const char* path) const {
    const auto proc = m_library.Find<SetKojiFileProc>("SetKojiFile");
    if (proc == nullptr) return 0;
    return platform::win::dynlib::CallOutside(0, [&] { return proc(path) != 0 ? 1 : 0; });
}

// Shared by all the text getters, whose exports have one signature: the library fills a buffer,
// which becomes the returned string. A missing export reads as an empty string.
CString CZuTollaryInfo::Text(const char* exportName) const {
    const auto proc = m_library.Find<TextProc>(exportName);
    if (proc == nullptr) return CString();
    return platform::win::dynlib::CallOutside(CString(), [&] {
        return CString(ZuReadOutsideText([&](char* buffer) { return proc(buffer); }, false));
    });
}

CString CZuTollaryInfo::GetKojiComment() const { return Text("GetKojiComment"); }
// The export names are spelled the library's way, here and in GetJimusho, and differ from the
// method names. A changed letter would not fail loudly; the text would just read empty.
CString CZuTollaryInfo::GetKojiNo() const { return Text("GetKojiBangou"); }
CString CZuTollaryInfo::GetKojiName1() const { return Text("GetKojiName1"); }
CString CZuTollaryInfo::GetKojiName2() const { return Text("GetKojiName2"); }
CString CZuTollaryInfo::GetSekouPoint() const { return Text("GetSekouPoint"); }
CString CZuTollaryInfo::GetUkeoiName() const { return Text("GetUkeoiName"); }
CString CZuTollaryInfo::GetKantoku() const { return Text("GetKantoku"); }
CString CZuTollaryInfo::GetShutyou() const { return Text("GetShutyou"); }
CString CZuTollaryInfo::GetShunin() const { return Text("GetShunin"); }
CString CZuTollaryInfo::GetGenbadairi() const { return Text("GetGenbadairi"); }
CString CZuTollaryInfo::GetRosenName() const { return Text("GetRosenName"); }
CString CZuTollaryInfo::GetJimusho() const { return Text("GetJimusyo"); }

// Takes 0 for the start and 1 for the end, with no range check, as it indexes a two-element array.
// Both exports must be present, and time is written only after both calls have succeeded.
int CZuTollaryInfo::GetKouki(int end, platform::win::SYSTEMTIME& time) const {
    const auto getKouki = m_library.Find<GetKoukiProc>("GetKouki");
    const auto toSeireki = m_library.Find<WarekiToSeirekiProc>("WarekiToSeireki");
    if (getKouki == nullptr || toSeireki == nullptr) return 0;
    return platform::win::dynlib::CallOutside(0, [&] {
        // The library fills both records through one pointer, so room for 2 x 22 = 44 bytes is
        // needed even when only one date is wanted.
        TollaryWareki period[2] = {};
        if (getKouki(period) == 0) return 0;
        Seireki date{};
        if (toSeireki(period[end], &date) == 0) return 0;
        SeirekiToSystemTime(date, time);
        return 1;
    });
}

int CZuTollaryInfo::GetKoukiS(platform::win::SYSTEMTIME& time) const {
    return GetKouki(0, time);
}

int CZuTollaryInfo::GetKoukiE(platform::win::SYSTEMTIME& time) const {
    return GetKouki(1, time);
}

void CZuTollaryInfo::SeirekiToSystemTime(const Seireki& date, platform::win::SYSTEMTIME& time) {
    // Clears the time of day and the weekday, which the library does not supply. The weekday is
    // not worked out: 2023-04-01, a Saturday, still gets wDayOfWeek 0.
    time = platform::win::SYSTEMTIME{};
    time.wYear = static_cast<platform::win::WORD>(date.year);
    time.wMonth = static_cast<platform::win::WORD>(date.month);
    time.wDay = static_cast<platform::win::WORD>(date.day);
}

int CZuTollaryInfo::GetKojiVersion() const {
    const auto proc = m_library.Find<GetKojiVersionProc>("GetKojiVersion");
    if (proc == nullptr) return 100;
    return platform::win::dynlib::CallOutside(100, [&] { return static_cast<int>(proc()); });
}

CZuTollary::CZuTollary() {
    // Must run first: LoadKojiInfo depends on the flag and the file path set here.
    LoadRegistry();
    LoadKojiInfo();
}

int CZuTollary::LoadRegistry() {
    CExtRegistry registry(nullptr);
    // Comes before the reads, because the values lie directly under the key and not under an
    // application's own subkey.
    registry.SetUseAppName(0);
    CQoPathString file(WithSeparator(registry.ReadString("DataDir", "")));
    file.SetFname(registry.ReadString("DataFile", ""), 1);
    // The path is kept even when the file does not exist; only m_bSelect tells the two cases
    // apart.
    m_strKojiFile = file;
    m_bSelect = file.IsFileExist() ? 1 : 0;
    return m_bSelect;
}

// The result 1 means that a project is selected, also when the library is absent and the texts
// stay empty.
int CZuTollary::LoadKojiInfo() {
    if (!m_bSelect) return 0;
    // Has to precede the getters, which take no path and read from the file named here.
    m_info.SetKojiFile(m_strKojiFile);
    m_strComment = m_info.GetKojiComment();
    m_strNo = m_info.GetKojiNo();
    m_strName1 = m_info.GetKojiName1();
    m_strName2 = m_info.GetKojiName2();
    m_strSekouPoint = m_info.GetSekouPoint();
    m_strUkeoiName = m_info.GetUkeoiName();
    m_strKantoku = m_info.GetKantoku();
    m_strShutyou = m_info.GetShutyou();
    m_strShunin = m_info.GetShunin();
    m_strGenbadairi = m_info.GetGenbadairi();
    m_strRosenName = m_info.GetRosenName();
    m_strJimusho = m_info.GetJimusho();
    // On failure the time member keeps its former value, so it counts only while its flag is 1.
    m_bKoukiS = m_info.GetKoukiS(m_timeS);
    m_bKoukiE = m_info.GetKoukiE(m_timeE);
    return 1;
}

void CZuTollary::ReLoadData() {
    m_bSelect = 0;
    // LoadRegistry has stored the new path even if that file is missing, so the other branch needs
    // Initialize to clear it along with the old project's data.
    if (LoadRegistry())
        LoadKojiInfo();
    else
        Initialize();
}

void CZuTollary::Initialize() {
    m_strKojiFile.Empty();
    for (CString* text : {&m_strComment, &m_strNo, &m_strName1, &m_strName2, &m_strSekouPoint, &m_strUkeoiName,
                          &m_strKantoku, &m_strShutyou, &m_strShunin, &m_strGenbadairi, &m_strRosenName,
                          &m_strJimusho})
        text->Empty();
    m_bKoukiS = m_bKoukiE = 0;
    m_timeS = m_timeE = platform::win::SYSTEMTIME{};
}

int CZuTollary::GetKoukiS(platform::win::SYSTEMTIME& time) const {
    if (m_bKoukiS) time = m_timeS;
    return m_bKoukiS;
}

int CZuTollary::GetKoukiE(platform::win::SYSTEMTIME& time) const {
    if (m_bKoukiE) time = m_timeE;
    return m_bKoukiE;
}

// For "data/P001.KOJ" the extension goes, leaving "data/P001", and the separator makes it
// "data/P001/".
CString CZuTollary::GetKojiPath() const {
    CQoPathString path(m_strKojiFile);
    path.SetExt("");
    return WithSeparator(path);
}

CString CZuTollary::GetDataPath() const {
    const CQoPathString file(m_strKojiFile);
    return WithSeparator(file.GetDir(1));
}

int CZuTollary::GetGenbaCount() const {
    CZuFileList files;
    return files.FindFiles(GetKojiPath() + "XYH???.dat", 0x01, 0);
}

// The folder's closing separator takes part in the comparison, so "P0012/x" does not pass for
// "P001/", and neither does "P001" alone, being shorter. A null path counts as empty text.
int CZuTollary::IsBaseKojiPath(const char* path) const {
    const CString folder = GetKojiPath();
    const CString given(path != nullptr ? path : "");
    if (given.GetLength() < folder.GetLength()) return 0;
    return given.Left(folder.GetLength()).CompareNoCase(folder) == 0 ? 1 : 0;
}

CZuTollary* GetZuTollary() {
    if (g_pZuTollary == nullptr) g_pZuTollary = new CZuTollary;
    return g_pZuTollary;
}

// Pointers handed out earlier are invalid after this. Resetting to null lets GetZuTollary build a
// new object and makes a second call harmless.
void ZuCvUnloadTollary() {
    delete g_pZuTollary;
    g_pZuTollary = nullptr;
}

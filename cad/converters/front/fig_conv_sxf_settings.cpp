// The SXF member's settings file, the options it imposes on the plug-in converters and
// its option sheet.
#include <string>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/sxf_prop_pages.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/ext_registry.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/com/variant.h"
#include "platform/files/files.h"
#include "platform/win/profile/profile.h"

namespace profile = platform::win::profile;

namespace {

// Walks the whole list without stopping, so among several converters with this extension the last
// one registered wins. Case is ignored, null entries and converters without an extension are
// skipped, and the result is null when nothing matches.
CQoConverter* LastConverterOf(const CString& ext) {
    CQoConverter* found = nullptr;
    for (CQoConverter* c : qoGetFigManager().RefConverters()) {
        const char* own = c != nullptr ? c->GetFileExtString() : nullptr;
        if (own != nullptr && ext.CompareNoCase(own) == 0) found = c;
    }
    return found;
}

}  // namespace

// Looked up anew on each call, so callers must test for null each time.
CQoConverter* CZuCvFigConvSXF::FindSfcConverter() const { return LastConverterOf(GetSfcExtension()); }
CQoConverter* CZuCvFigConvSXF::FindP21Converter() const { return LastConverterOf(GetP21Extension()); }

// An empty result means that there is no settings file, and both LoadSettings and SaveSettings
// then return 0. The class name is appended directly, so the folder has to end in a slash: "cfg/"
// gives "cfg/", the class name and ".ini".
std::string CZuCvFigConvSXF::SettingsFile() const {
    if (settingsFolder.empty() || settingsFolder.find('/') == std::string::npos) return "";
    return settingsFolder + GetRuntimeClass()->m_lpszClassName + ".ini";
}

int CZuCvFigConvSXF::LoadSettings() {
    // A load of the bare extensions would read files of those names from the current
    // folder: the plug-in converters need no such warming up.
    const std::string file = SettingsFile();
    if (file.empty()) return 0;
    const CString sfc = GetSfcSettingsSection();
    const CString p21 = GetP21SettingsSection();
    // Only the fallback for a missing key; a stored ResolveHatch wins. In OCF file mode it is 0,
    // otherwise 1.
    const int hatchDefault = GetZuRegFlagReader()->IsOCFFileMode() != 0 ? 0 : 1;
    const int sfcVersion = static_cast<int>(profile::GetPrivateProfileIntA(sfc, "Version", 2, file.c_str()));
    const int p21Version = static_cast<int>(profile::GetPrivateProfileIntA(p21, "Version", 2, file.c_str()));
    resolveAttrNodeSfc = static_cast<int>(profile::GetPrivateProfileIntA(sfc, "ResolveAttrNode", 0, file.c_str()));
    resolveAttrNodeP21 = static_cast<int>(profile::GetPrivateProfileIntA(p21, "ResolveAttrNode", 0, file.c_str()));
    resolveHatchSfc = static_cast<int>(profile::GetPrivateProfileIntA(sfc, "ResolveHatch", hatchDefault, file.c_str()));
    resolveHatchP21 = static_cast<int>(profile::GetPrivateProfileIntA(p21, "ResolveHatch", hatchDefault, file.c_str()));
    // The version lives in the converter, not in a member, so without a converter the value read
    // is dropped.
    if (CQoConverter* c = FindSfcConverter()) c->SetProperty("OutputVer", IntVariant(sfcVersion));
    if (CQoConverter* c = FindP21Converter()) c->SetProperty("OutputVer", IntVariant(p21Version));
    // The result is not passed on: the settings count as loaded even if a converter is absent or
    // refuses an option.
    InitializeSetting();
    return 1;
}

int CZuCvFigConvSXF::SaveSettings() {
    const std::string file = SettingsFile();
    if (file.empty()) return 0;
    // The profile call creates a missing file but not a missing folder.
    platform::files::CreateFolders(settingsFolder);
    // The version is asked from the converter, and 0 is stored when there is none.
    const int sfcVersion = FindSfcConverter() != nullptr ? GetOutputVer(*FindSfcConverter()) : 0;
    const int p21Version = FindP21Converter() != nullptr ? GetOutputVer(*FindP21Converter()) : 0;
    const CString sfc = GetSfcSettingsSection();
    const CString p21 = GetP21SettingsSection();
    // The table keeps bare pointers into sfc and p21, so both strings must outlive the loop.
    const struct {
        const char* section;
        const char* key;
        int value;
    } entries[] = {{"Registration", "Version", 1},
                   {sfc, "Version", sfcVersion},
                   {p21, "Version", p21Version},
                   {sfc, "ResolveAttrNode", resolveAttrNodeSfc},
                   {p21, "ResolveAttrNode", resolveAttrNodeP21},
                   {sfc, "ResolveHatch", resolveHatchSfc},
                   {p21, "ResolveHatch", resolveHatchP21}};
    int written = 0;
    // The comparison binds tighter than the addition, so each successful write adds exactly 1. A
    // failed one does not stop the rest.
    for (const auto& e : entries)
        written += profile::WritePrivateProfileStringA(e.section, e.key, std::to_string(e.value).c_str(), file.c_str()) != 0;
    // Must equal the number of table rows; a new row needs a new count here.
    return written == 7 ? 1 : 0;
}

// Stops at the first missing converter or negative result, so a failure for SFC leaves P21
// untouched.
int CZuCvFigConvSXF::InitializeSetting() {
    for (const CString& ext : {GetSfcExtension(), GetP21Extension()}) {
        CQoConverter* c = qoGetFigManager().FindConverter(CQoFigManager::ConvLoad, ext);
        if (c == nullptr) return 0;
        if (c->SetProperty("InputLevel", IntVariant(1)) < 0) return 0;
        if (c->SetProperty("ReadOption", IntVariant(0, true)) < 0) return 0;
        if (c->SetProperty("WriteOption", IntVariant(0, true)) < 0) return 0;
    }
    return 1;
}

// The sheet edits local copies, which are taken over only on OK. The return value is 1 either way,
// so it does not tell the caller whether anything changed.
int CZuCvFigConvSXF::DoProperty(CQoConverter& converter, CWnd* parent, int pageIndex) {
    const bool sfc = ConverterExt(&converter).CompareNoCase(GetSfcExtension()) == 0;
    int readOption = sfc ? resolveAttrNodeSfc : resolveAttrNodeP21;
    // May be another object than the converter passed in, and may be null; the version then shows
    // as 0.
    CQoConverter* writer = sfc ? FindSfcConverter() : FindP21Converter();
    int version = writer != nullptr ? GetOutputVer(*writer) : 0;
    int hatch = sfc ? resolveHatchSfc : resolveHatchP21;

    CZuCvSXFPropRead read;
    CZuCvSXFPropWrite write;
    // The pages work through these pointers, so the locals must live until DoModal has returned.
    read.SetValuePtr(&readOption);
    write.SetValuePtr(&version);
    write.SetHatchPtr(&hatch);
    const bool withRead = converter.IsLoadEnable(nullptr, 0) != 0;
    const bool withWrite = converter.IsSaveEnable(nullptr, 0) != 0;
    // Page 1 exists only when both pages are added; with a single page the sheet has to start at 0
    // whatever was asked for.
    const unsigned start = pageIndex != 0 && withRead && withWrite ? 1 : 0;
    CPropertySheet sheet(TrevaneString(10309), parent, start);
    if (withRead) sheet.AddPage(&read);
    if (withWrite) sheet.AddPage(&write);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    if (sheet.DoModal() != IDOK) return 1;
    (sfc ? resolveAttrNodeSfc : resolveAttrNodeP21) = readOption;
    (sfc ? resolveHatchSfc : resolveHatchP21) = hatch;
    // Reaches the converter only; the settings file changes when SaveSettings runs.
    if (writer != nullptr) writer->SetProperty("OutputVer", IntVariant(version));
    return 1;
}

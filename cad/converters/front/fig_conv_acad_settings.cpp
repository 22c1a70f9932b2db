// The AutoCAD members' settings files, the property they impose on the outside kernel
// converters and the names of the AutoCAD versions.
#include <string>

#include "cad/converters/front/fig_conv_acad.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/path_string.h"
#include "platform/com/bstr_text.h"
#include "platform/com/variant.h"
#include "platform/files/files.h"
#include "platform/win/profile/profile.h"

namespace profile = platform::win::profile;

namespace {

// The last registered kernel converter of the extension, or null.
CQoConverter* LastConverterOf(const char* ext) {
    CQoConverter* found = nullptr;
    for (CQoConverter* c : qoGetFigManager().RefConverters()) {
        // Null entries and converters without an extension are passed over. The search goes on
        // after a match, so that a later one wins.
        const char* own = c != nullptr ? c->GetFileExtString() : nullptr;
        if (own != nullptr && CString(ext).CompareNoCase(own) == 0) found = c;
    }
    return found;
}

// The options in their stored order: section, key and the member's field.
struct SettingsEntry {
    const char* section;
    const char* key;
};
// Both UnitMeter entries share a key and differ only by section. LoadSettings and SaveSettings
// pick entries by position, so a change of order here must be made in both.
constexpr SettingsEntry kEntries[] = {{"SettingsRead", "PaperSizeSet"},  {"SettingsRead", "PaperSizeAdjust"},
                                      {"SettingsRead", "ReadTTLArea"},   {"SettingsRead", "ViewPortScale"},
                                      {"SettingsRead", "UnitMeter"},     {"SettingsWrite", "WriteMode"},
                                      {"SettingsWrite", "UnitMeter"}};

}  // namespace

// The folder must end in a separator, because the class name is appended directly. A folder
// without any separator is refused, as Win32 profile calls look for a bare name in the Windows
// folder. An empty result means there is no usable file.
std::string CZuCvFigConvACad::SettingsFile() const {
    if (settingsFolder.empty() || settingsFolder.find_first_of("/\\") == std::string::npos) return "";
    const std::string file = settingsFolder + GetRuntimeClass()->m_lpszClassName + ".ini";
    // The path buffer of the settings holds 259 characters.
    return file.size() <= 259 ? file : "";
}

// The answer depends on the settings file already existing, not on the converter.
int CZuCvFigConvACad::IsZuCvPropertyEnable(CQoConverter&) const {
    const std::string file = SettingsFile();
    return !file.empty() && CQoPathString(file.c_str()).IsFileExist() != 0 ? 1 : 0;
}

// Returns 0 without a folder or a usable path. A file that does not exist still gives 1 and leaves
// the options at their current values.
int CZuCvFigConvACad::LoadSettings() {
    if (settingsFolder.empty()) return 0;
    // Set on every load, before the file is read and whether or not it exists.
    for (const char* ext : {".dwg", ".dxf"})
        if (CQoConverter* c = LastConverterOf(ext)) c->SetProperty("SettingFlags", IntVariant(3));
    const std::string file = SettingsFile();
    if (file.empty()) return 0;
    const auto read = [&](const SettingsEntry& e, int current) {
        // The current value is the default, so a missing key changes nothing.
        return static_cast<int>(profile::GetPrivateProfileIntA(e.section, e.key, current, file.c_str()));
    };
    SetPaperSizeSet(read(kEntries[0], paperSizeSet));
    SetPaperSizeAdjust(static_cast<unsigned>(read(kEntries[1], paperSizeAdjust)));
    SetReadTTLArea(read(kEntries[2], readTTLArea));
    SetViewPortScale(read(kEntries[3], viewPortScale));
    SetReadUnitMeter(read(kEntries[4], readUnitMeter));
    SetWriteMode(read(kEntries[5], writeMode));
    SetWriteUnitMeter(read(kEntries[6], writeUnitMeter));
    return 1;
}

// Returns 1 only if everything was stored. A failed entry does not stop the rest, so a file may be
// partly updated when 0 comes back.
int CZuCvFigConvACad::SaveSettings() {
    const std::string file = SettingsFile();
    if (file.empty()) return 0;
    // The folder has to exist first, since writing a profile entry creates the file but not its
    // folder.
    platform::files::CreateFolders(settingsFolder);
    const int values[] = {paperSizeSet, paperSizeAdjust, readTTLArea, viewPortScale,
                          readUnitMeter, writeMode,      writeUnitMeter};
    int written = profile::WritePrivateProfileStringA("Registration", "Version", "1", file.c_str()) != 0 ? 1 : 0;
    for (int i = 0; i < 7; ++i)
        written += profile::WritePrivateProfileStringA(kEntries[i].section, kEntries[i].key,
                                                       std::to_string(values[i]).c_str(), file.c_str()) != 0;
    // The version entry and the seven options make eight.
    return written == 8 ? 1 : 0;
}

// Translates the converter's version code into a display name: AC1015 gives 2000. A code not in
// the table, or none at all, gives the fallback text at the end.
CString CZuCvFigConvACad::GetSaveFileTypeString(CQoConverter& converter) {
    static const struct {
        const char* code;
        const char* name;
    } kVersions[] = {{"AC1006", "GX-3(R10)"}, {"AC1009", "GX-5(R11) / R12J"}, {"AC1012", "R13J"},
                     {"AC1014", "R14"},       {"AC1015", "2000"},             {"AC1018", "2004"}};
    platform::com::VARIANT value;
    platform::com::VariantInit(&value);
    CString code;
    if (converter.GetProperty("ACadVer", value) != 0) {
        // The converter lends its own text for a narrow string and hands over a BSTR.
        if (value.vt == platform::com::VT_LPSTR && value.pszVal != nullptr)
            code = value.pszVal;
        else if (value.vt == platform::com::VT_BSTR)
            code = platform::com::BstrToCp932(value.bstrVal).c_str();
    }
    // Only the BSTR belongs to the caller and needs freeing; its text has been copied into code by
    // now.
    if (value.vt == platform::com::VT_BSTR) platform::com::VariantClear(&value);
    for (const auto& v : kVersions)
        if (code == v.code) return v.name;
    return "strACadVer";
}

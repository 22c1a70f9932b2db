// The settings of the JWW converters: the converter file "<Class>.ini", the parameter
// files "<name>.prm" and the automation properties.
#include <cstring>
#include <string>

#include "cad/converters/jww/nimbrel.h"
#include "cad/kernel/util/path_util.h"
#include "cad/kernel/util/relative_path.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/text/text.h"
#include "platform/win/profile/profile.h"

namespace {

namespace profile = platform::win::profile;
namespace com = platform::com;

// Stands for a missing key. A file that holds this very word as its value is treated as if the key
// were absent.
inline constexpr char kInvalid[] = "Invalid";

// The value has to fit in kQoMaxPath bytes with its closing zero; a longer one is cut.
CString ReadString(const char* section, const char* key, const char* fallback, const char* file) {
    char buffer[kQoMaxPath] = {};
    profile::GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file);
    return CString(buffer);
}

int ReadInt(const char* section, const char* key, const char* file) {
    // A missing key or file reads as 0. As a version, 0 selects no branch in LoadSettings and
    // counts as too old in ReadParamFile.
    return static_cast<int>(profile::GetPrivateProfileIntA(section, key, 0, file));
}

bool Write(const char* section, const char* key, const char* value, const char* file) {
    return profile::WritePrivateProfileStringA(section, key, value, file) != 0;
}

// The run-time class names are the keys of the files.
const char* ClassName(const CQoNimbrel& converter) {
    // The class is taken at run time, so the shared code writes "CQoConvJWS" for the symbol
    // converter.
    return converter.GetRuntimeClass()->m_lpszClassName;
}

}  // namespace

int CQoNimbrel::LoadSettings() {
    if (m_strModuleFolder.IsEmpty()) GetModuleFolder();
    const CString ini = ConverterIniPath();
    const int version = ReadInt("General", "Version", ini);
    // Version 100 holds the templates in the converter file itself, 200 and above name a parameter
    // file, and anything else, such as 150, leaves the members at their current values.
    if (version == 100) {
        m_strReadTemplate = ReadString("Template", "Read", "", ini);
        m_strWriteTemplate = ReadString("Template", "Write", "", ini);
    } else if (version >= 200) {
        // The name stays in m_strParamName even when ReadParamFile then refuses the file.
        m_strParamName = ReadString("Select", "ParamName", kInvalid, ini);
        if (m_strParamName == kInvalid) m_strParamName.Empty();
        // An empty name names no file: the parameter file is then refused.
        if (!m_strParamName.IsEmpty()) ReadParamFile(ParamFilePath(m_strParamName));
    }
    // Set whatever was found, so DoLoad and DoSave do not read the files again, and a missing
    // converter file simply means the defaults.
    m_nInitialized = 1;
    return 0;
}

int CQoNimbrel::ReadParamFile(const char* path) {
    if (path == nullptr) return 0;
    const CString className = ReadString("General", "ClassName", kInvalid, path);
    // Tested before any member changes, so a refused file leaves the current settings whole.
    if (className == kInvalid || className != ClassName(*this)) return 0;
    // An older file of the right class still counts as read, but none of its values are taken.
    if (ReadInt("General", "Version", path) < 100) return 1;

    const CString read = ReadString("Template", "Read", "", path);
    m_strReadTemplate.Empty();
    if (!read.IsEmpty()) {
        CQoPathString found(ResolveTemplate(read));
        // ResolveTemplate also returns paths that do not exist, so the existence test has to
        // follow it.
        if (found.IsExist() == 0) {
            // The same name with the host product's figure extension.
            tagProductInfo product{};
            CString ext;
            if (qoGetProductInfo(&product) != 0) ext = qoGetProductFigureExt(product);
            // Starts from the name as written, not from the resolved path, so that both folders
            // are searched again. With ".ght" as the figure extension, "base.jww" becomes
            // "base.ght". If that is missing too, the read template stays empty.
            CQoPathString other(read);
            if (!ext.IsEmpty()) other.SetExt(ext);
            other = ResolveTemplate(other);
            if (!ext.IsEmpty() && other.IsExist() != 0) m_strReadTemplate = other;
        } else {
            m_strReadTemplate = found;
        }
    }
    const CString write = ReadString("Template", "Write", "", path);
    // No existence test here: FindWriteTemplate makes it at each save and falls back to the
    // shipped names.
    m_strWriteTemplate = write.IsEmpty() ? CString() : ResolveTemplate(write);
    // A missing option key gives 0, not the member's first value of 1, and a number such as 2 is
    // kept as it stands.
    m_nReadPenColor = ReadInt("Option", "ReadPenColor", path);
    m_nWritePenColor = ReadInt("Option", "WritePenColor", path);
    m_nRemoveControlCharOnRead = ReadInt("Option", "RemoveControlCharOnRead", path);
    return 1;
}

int CQoNimbrel::SaveParamFile(const char* path) {
    if (path == nullptr) return 0;
    // Version and ClassName come first because ReadParamFile refuses a file without its class and
    // ignores one below version 100.
    if (!Write("General", "Version", "100", path)) return 0;
    if (!Write("General", "ClassName", ClassName(*this), path)) return 0;
    // An empty template is written as "", never as a null pointer, which would delete the key. The
    // temporary CString lives until the call has ended.
    Write("Template", "Read", m_strReadTemplate.IsEmpty() ? "" : RelativeTemplate(m_strReadTemplate).GetString(),
          path);
    if (!IsSymbolConverter())
        Write("Template", "Write",
              m_strWriteTemplate.IsEmpty() ? "" : RelativeTemplate(m_strWriteTemplate).GetString(), path);
    // Any value but 0 is written as 1, so a 2 taken from a file becomes 1 once it is saved.
    Write("Option", "ReadPenColor", m_nReadPenColor != 0 ? "1" : "0", path);
    Write("Option", "WritePenColor", m_nWritePenColor != 0 ? "1" : "0", path);
    Write("Option", "RemoveControlCharOnRead", m_nRemoveControlCharOnRead != 0 ? "1" : "0", path);
    return 1;
}

int CQoNimbrel::WriteConverterIni() {
    const CString ini = ConverterIniPath();
    // Version 200 sends LoadSettings to the selected parameter file; the templates written below
    // are not read back at this version.
    Write("General", "Version", "200", ini);
    Write("Select", "ParamName", m_strParamName, ini);
    Write("Template", "Read", m_strReadTemplate, ini);
    if (!IsSymbolConverter()) Write("Template", "Write", m_strWriteTemplate, ini);
    return 0;
}

int CQoNimbrel::IsOwnParamFile(const char* path) const {
    if (path == nullptr) return 0;
    const CString className = ReadString("General", "ClassName", kInvalid, path);
    return className != kInvalid && className == ClassName(*this) ? 1 : 0;
}

CString CQoNimbrel::RelativeTemplate(const char* path) const {
    CString inside;
    // The two bases match the order in which ResolveTemplate searches, so a stored relative name
    // leads back to a file in either folder.
    if (CQoPathString::GetIncPath(path, GetSettingsFolder(), &inside) == 1) return inside;
    return MakeRelativePath(path, m_strModuleFolder);
}

CString CQoNimbrel::MakeRelativePath(const char* path, const char* base) { return qoMakeRelativePath(path, base); }

int CQoNimbrel::SetProperty(const char* name, const VARIANT& value) {
    if (name == nullptr || *name == '\0') return 0;
    VARIANT copy;
    com::VariantInit(&copy);
    if ((value.vt & ~com::VT_TYPEMASK) == com::VT_BYREF && (value.vt & com::VT_TYPEMASK) == com::VT_VARIANT) {
        // Only one level of reference is followed; a variant that points at another reference is
        // refused.
        if (value.pvarVal == nullptr || (value.pvarVal->vt & com::VT_BYREF) != 0) return 0;
        // The copy may own a string, so every path from here on leads to the VariantClear at the
        // end.
        com::VariantCopy(&copy, value.pvarVal);
    } else {
        com::VariantCopy(&copy, &value);
    }
    int* setting = nullptr;
    if (std::strcmp(name, "ReadPenColor") == 0) setting = &m_nReadPenColor;
    else if (std::strcmp(name, "WritePenColor") == 0) setting = &m_nWritePenColor;
    else if (std::strcmp(name, "RemoveControlCharOnRead") == 0) setting = &m_nRemoveControlCharOnRead;
    int result = 0;
    // An empty variant would convert to 0 and pass as a valid setting, so it is refused by type
    // before the conversion.
    if (setting != nullptr && copy.vt != com::VT_EMPTY && copy.vt != com::VT_ERROR) {
        VARIANT number;
        com::VariantInit(&number);
        // The conversion accepts text as well, so the string "0" stores 0, while 2 converts but is
        // refused by the range test.
        if (com::VariantChangeType(&number, &copy, 0, com::VT_I4) == 0 &&
            (number.lVal == 0 || number.lVal == 1)) {
            *setting = number.lVal;
            result = 1;
        }
        com::VariantClear(&number);
    }
    com::VariantClear(&copy);
    return result;
}

int CQoNimbrel::GetProperty(const char* name, VARIANT& value) const {
    // Cleared before the name is looked at, so a failed call leaves VT_EMPTY. The caller must pass
    // an initialized variant, since clearing frees what it holds.
    com::VariantClear(&value);
    if (name == nullptr || *name == '\0') return 0;
    const int* setting = nullptr;
    // This name is known here but not in SetProperty, which makes it read-only.
    if (std::strcmp(name, "Initialized") == 0) setting = &m_nInitialized;
    else if (std::strcmp(name, "ReadPenColor") == 0) setting = &m_nReadPenColor;
    else if (std::strcmp(name, "WritePenColor") == 0) setting = &m_nWritePenColor;
    else if (std::strcmp(name, "RemoveControlCharOnRead") == 0) setting = &m_nRemoveControlCharOnRead;
    if (setting == nullptr) return 0;
    value.vt = com::VT_I4;
    value.lVal = *setting;
    return 1;
}

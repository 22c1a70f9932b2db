/*
 * Sets up the four converters, finds the module folder, decides whether a path can be loaded or
 * saved, opens the help file and handles options by name. The load and save questions first need a
 * library path, running CheckLibrary when it is empty; then come the base attributes, and last the
 * extension or the file's content. The derived constructors only overwrite kind, type name and
 * extension after the base has run, so the shared methods tell the kinds apart through those
 * fields and virtual calls.
 */
#include "cad/converters/sxf/conv/sxf_conv.h"

#include <string>

#include "cad/kernel/util/system_helpers.h"
#include "platform/files/files.h"
#include "platform/mfc/wnd.h"
#include "platform/sxf/sxf_library.h"
#include "platform/sxf/sxf_mode.h"
#include "platform/sxf/sxf_tables.h"
#include "platform/win/resources/modules.h"

VT_IMPLEMENT_DYNCREATE(CQoSfcConv, CQoConverter)
VT_IMPLEMENT_DYNCREATE(CQoP21Conv, CQoSfcConv)
VT_IMPLEMENT_DYNCREATE(CQoSfzConv, CQoSfcConv)
VT_IMPLEMENT_DYNCREATE(CQoP2zConv, CQoSfzConv)

namespace {

// The extension of the last path element, dot included, in lower case ASCII.
std::string LowerExtension(const char* path) {
    // A dot before the last separator belongs to a folder: "/a.b/plan" has its dot at 2 and its
    // slash at 4, so the result is empty, while "/a.b/PLAN.SFC" gives ".sfc".
    const std::string p(path);
    const std::size_t slash = p.find_last_of("/\\");
    const std::size_t dot = p.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = p.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

}  // namespace

CQoSfcConv::CQoSfcConv() {
    // SXF codes index this array directly, so slot 0 stays unused and 32 is the highest code it
    // can hold.
    m_arrLineTypeName.resize(33);
    // Codes 1 .. 15: the named predefined line types.
    for (int i = 0; i < 15; ++i)
        m_arrLineTypeName[static_cast<std::size_t>(i) + 1] = platform::sxf::kPredefinedLineTypes[i];
}

CQoSfcConv::~CQoSfcConv() {
    RemoveWorkFolders();
    ClearRasterFrames();
}

CQoP21Conv::CQoP21Conv() {
    // Neither kKindSfc (1) nor kKindZip (4) is set: P21 syntax, not zipped.
    m_nConvKind = 2;
    m_strTypeName = "SXF(P21)";
    m_strExt = ".p21";
}

CQoSfzConv::CQoSfzConv() {
    // kKindZip + kKindSfc, 4 + 1.
    m_nConvKind = 5;
    m_strTypeName = "SXF(SFC Zip)";
    m_strExt = ".sfz";
}

CQoP2zConv::CQoP2zConv() {
    // kKindZip with the SFC bit clear, 4 + 2.
    m_nConvKind = 6;
    m_strTypeName = "SXF(P21 Zip)";
    m_strExt = ".p2z";
}

// The flag is one per process and returned by reference, so writing through it affects all
// converters. An object that already holds a library path does not ask again.
bool& CQoSfcConv::EnginePresent() {
    static bool present = true;
    return present;
}

int CQoSfcConv::CheckLibrary() {
    // Without an instance handle, the address of a static member of this class still identifies
    // the module that contains it.
    const HINSTANCE module = GetInstance() != nullptr ? GetInstance()
                                                      : platform::win::resources::ModuleOfAddress(&kRuntimeClass);
    if (module == nullptr) return 0;
    const std::string file = platform::win::resources::ModuleFilePath(module);
    const std::size_t cut = file.find_last_of("/\\");
    if (cut == std::string::npos) return 0;
    // cut + 1 keeps the closing separator that later concatenations rely on. The folder is stored
    // before the engine test, so help can be found even when this method returns 0.
    if (m_strModuleDir.IsEmpty()) m_strModuleDir = file.substr(0, cut + 1).c_str();
    // The SXF engine is linked into the library: the library "beside the module" is
    // present exactly when the engine is.
    if (!EnginePresent()) return 0;
    m_strLibPath = CString(m_strModuleDir) + LibraryName();
    return 1;
}

int CQoSfcConv::IsFeatureModeFile(const char* path) {
    return path != nullptr && platform::sxf::SxfModeOfFile(path) == platform::sxf::kFeatureModeFile ? 1 : 0;
}

int CQoSfcConv::IsAP202File(const char* path) {
    return path != nullptr && platform::sxf::SxfModeOfFile(path) == platform::sxf::kAp202ModeFile ? 1 : 0;
}

int CQoSfcConv::IsLoadEnable(const char* path, int pass) const {
    // The check caches the folder and library path in the object, which a const method can only do
    // through this cast.
    auto* self = const_cast<CQoSfcConv*>(this);
    if (m_strLibPath.IsEmpty() && self->CheckLibrary() == 0) return 0;
    if ((GetBaseAttr() & 1) != 0) return 0;
    if (path == nullptr) return 1;
    // The virtual call picks the SFC or P21 header test; the extension plays no part in this pass.
    if (pass != 0) return IsOwnContent(path);
    return LowerExtension(path) == static_cast<const char*>(m_strExt) ? 1 : 0;
}

int CQoSfcConv::IsSaveEnable(const char* path, int) const {
    auto* self = const_cast<CQoSfcConv*>(this);
    if (m_strLibPath.IsEmpty() && self->CheckLibrary() == 0) return 0;
    // Bit 1 of the base attributes bars saving, as bit 0 bars loading.
    if ((GetBaseAttr() & 2) != 0) return 0;
    if (path == nullptr) return 1;
    return LowerExtension(path) == static_cast<const char*>(m_strExt) ? 1 : 0;
}

int CQoSfcConv::IsHelpEnable() const {
    auto* self = const_cast<CQoSfcConv*>(this);
    // Tests the folder rather than the library path, because help needs only the folder.
    if (m_strModuleDir.IsEmpty()) self->CheckLibrary();
    if (m_strModuleDir.IsEmpty()) return 0;
    return platform::files::FileExists(std::string(m_strModuleDir) + "SXFConv.chm") ? 1 : 0;
}

int CQoSfcConv::DoHelp(CWnd* parent) {
    // Must come first: this call also fills m_strModuleDir, used on the next line.
    if (IsHelpEnable() == 0) return 0;
    const std::string file = std::string(m_strModuleDir) + "SXFConv.chm";
    qoHtmlHelp(parent != nullptr ? reinterpret_cast<void*>(parent->GetSafeHwnd()) : nullptr, file.c_str(), 0, 0);
    return 1;
}

// ---- Properties ----

namespace {

using platform::com::VARIANT;

// The value converted to the type, following one reference; false for an empty or error
// value and for one that does not convert.
bool ConvertValue(const VARIANT& in, platform::com::VARTYPE type, VARIANT* out) {
    const VARIANT* value = &in;
    if (value->vt == (platform::com::VT_BYREF | platform::com::VT_VARIANT)) {
        if (value->pvarVal == nullptr) return false;
        value = value->pvarVal;
    }
    if (value->vt == platform::com::VT_EMPTY || value->vt == platform::com::VT_ERROR) return false;
    // VariantChangeType clears its destination before writing, so an uninitialised one could make
    // it release garbage.
    platform::com::VariantInit(out);
    return platform::com::VariantChangeType(out, value, 0, type) >= 0;
}

}  // namespace

int CQoSfcConv::SetProperty(const char* name, const VARIANT& value) {
    if (name == nullptr || name[0] == '\0') return 0;
    const std::string key(name);
    VARIANT v;
    if (key == "OutputVer" || key == "SaveVerNo" || key == "InputLevel") {
        if (!ConvertValue(value, platform::com::VT_I4, &v)) return 0;
        const int n = v.lVal;
        // SaveVerNo counts from 1 and the field from 0: SaveVerNo 3 and OutputVer 2 both store 2.
        if (key == "SaveVerNo") {
            if (n < 1 || n > 3) return 0;
            m_nOutputVer = n - 1;
        } else {
            if (n < 0 || n > 2) return 0;
            (key == "OutputVer" ? m_nOutputVer : m_nInputLevel) = n;
        }
        return 1;
    }
    if (key == "ReadOption" || key == "WriteOption") {
        if (!ConvertValue(value, platform::com::VT_UI4, &v)) return 0;
        // Unknown bits are dropped, not refused: WriteOption 7 stores 3 and still answers 1.
        if (key == "ReadOption")
            m_nReadOption = v.ulVal & 1u;
        else
            m_nWriteOption = v.ulVal & 3u;
        return 1;
    }
    return 0;
}

int CQoSfcConv::GetProperty(const char* name, VARIANT& value) const {
    // The caller's VARIANT may hold nothing valid yet (the kernel passes a fresh one):
    // it is set to empty, not cleared.
    platform::com::VariantInit(&value);
    if (name == nullptr) return 0;
    const std::string key(name);
    auto i4 = [&](int n) {
        value.vt = platform::com::VT_I4;
        value.lVal = n;
        return 1;
    };
    auto ui4 = [&](std::uint32_t n) {
        value.vt = platform::com::VT_UI4;
        value.ulVal = n;
        return 1;
    };
    if (key == "OutputVer") return i4(m_nOutputVer);
    // The kernel saves a converter's write version by this name and sets it back after
    // a save: the answer must be the form SetProperty takes.
    if (key == "SaveVerNo") return i4(m_nOutputVer + 1);
    if (key == "InputLevel") return i4(m_nInputLevel);
    if (key == "ReadOption") return ui4(m_nReadOption);
    if (key == "WriteOption") return ui4(m_nWriteOption);
    if (key == "Initialized") return i4(m_bInitialized);
    if (key == "ReadFaults") return i4(m_nReadFaults);
    // For an unknown name the caller's value stays VT_EMPTY.
    return 0;
}

// The converters' construction, their file kinds and the Illustrator reader's help.
#include "cad/converters/pdf/wendle.h"

#include <cstring>
#include <string>

#include "cad/converters/pdf/font_face_to_path.h"
#include "cad/kernel/util/path_util.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/files/files.h"
#include "platform/win/resources/modules.h"

VT_IMPLEMENT_DYNCREATE(CQoWendle, CQoConverter)
VT_IMPLEMENT_DYNCREATE(CQoAdobeAIConv, CQoWendle)

namespace {

namespace files = platform::files;
namespace resources = platform::win::resources;

// Bit 2 of the host's base attribute: saving and its options are not offered.
inline constexpr unsigned long kBaseAttrNoSave = 2;

// The comparison ignores case, so "a.PDF" matches ".pdf"; ext carries its dot. A path that cannot
// be split counts as no match.
bool SameExtension(const char* path, const char* ext) {
    char found[256] = {};
    if (qoSplitPath(path, nullptr, nullptr, nullptr, found) == 0) return false;
    return strcasecmp(found, ext) == 0;
}

}  // namespace

CQoWendle::CQoWendle() : m_pFaceToPath(std::make_unique<CSFontFaceToPath>()) {
    Template = m_strDefaultTemplate;
}

// The label lists hold names as raw owned pointers, which the vectors' own destructors would not
// free.
CQoWendle::~CQoWendle() {
    ReleaseWorkData();
    ClearLabelList(m_PageLayerNames);
    ClearLabelList(m_PageXObjects);
}

// Looks at the object's runtime class, so code in the base class can tell which of the two
// converters it is running for.
bool CQoWendle::IsIllustratorClass() const { return IsKindOf(VT_RUNTIME_CLASS(CQoAdobeAIConv)); }

int CQoWendle::IsSaveEnable(const char* path, int /*pass*/) const {
    // The host's bit is tested first and wins over any path. Without a path the question is only
    // whether saving is offered at all.
    if ((GetBaseAttr() & kBaseAttrNoSave) != 0) return 0;
    if (path == nullptr || *path == '\0') return 1;
    return SameExtension(path, m_strFileExt) ? 1 : 0;
}

// ---- CQoAdobeAIConv ----

CQoAdobeAIConv::CQoAdobeAIConv() {
    m_strFileType = "Adobe AI Files";
    m_strFileExt = ".ai";
    m_strDefaultTemplate = "Read_AI.ght";
    // The base constructor has already copied "Read_PDF.ght" into Template, so the copy is
    // repeated once the default has changed.
    Template = m_strDefaultTemplate;
}

CQoAdobeAIConv::~CQoAdobeAIConv() = default;

namespace {

// The help file of that name beside the library; empty when the module is unknown.
std::string HelpFileBeside(const CQoConverter& converter, const char* name) {
    if (converter.GetInstance() == nullptr) return {};
    std::string path = resources::ModuleFilePath(converter.GetInstance());
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return {};
    // The separator is kept: "/opt/p/libWendle.so" with "Wendle.chm" gives "/opt/p/Wendle.chm".
    return path.substr(0, cut + 1) + name;
}

int ShowHelp(const std::string& help, CWnd* parent) {
    // Checks the file again, so a caller need not ask IsHelpEnable first. The 1 means that the
    // viewer was called; its own result is not looked at.
    if (help.empty() || !files::FileExists(help)) return 0;
    qoHtmlHelp(parent, help.c_str(), 0, 0);
    return 1;
}

}  // namespace

int CQoWendle::IsHelpEnable() const {
    const std::string help = HelpFileBeside(*this, "Wendle.chm");
    return !help.empty() && files::FileExists(help) ? 1 : 0;
}

int CQoWendle::DoHelp(CWnd* parent) { return ShowHelp(HelpFileBeside(*this, "Wendle.chm"), parent); }

int CQoWendle::IsPropertyEnable() const {
    // A const query that may still fill in the plug-in folder on first use, hence the cast. A
    // failed search does not change the answer, which depends on the attribute bit alone.
    if (m_strPlugInFolder.IsEmpty()) const_cast<CQoWendle*>(this)->FindPlugInFolder();
    return (GetBaseAttr() & 2) != 0 ? 0 : 1;
}

int CQoAdobeAIConv::IsHelpEnable() const {
    const std::string help = HelpFileBeside(*this, "AIConv.chm");
    return !help.empty() && files::FileExists(help) ? 1 : 0;
}

int CQoAdobeAIConv::DoHelp(CWnd* parent) { return ShowHelp(HelpFileBeside(*this, "AIConv.chm"), parent); }

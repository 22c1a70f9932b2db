/*
 * Moves the option settings between three places: the fields of the pages, the members of the
 * converter and the .prm parameter files. Pages and files never meet directly: saving goes page,
 * converter, file (StorePages, then SaveParamFile) and loading goes back the same way
 * (ReadParamFile, then RefreshPages), so an action that must keep the user's edits stores the
 * pages before it saves. Initialize has to run first, since it fills the list and records the name
 * Cancel returns to. The converter's m_strParamName is the current file throughout, and
 * FillParamCombo derives the selection from it.
 */
#include "cad/converters/jww/jww_option_sheet.h"

#include <algorithm>
#include <memory>
#include <string>

#include "cad/converters/jww/nimbrel.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"
#include "platform/ui/message_box.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/system/input_state.h"

namespace {

namespace files = platform::files;
namespace ui = platform::ui;

// String resource ids. kIdsDelete and kIdsCopy are captions; the question, exists and failure
// texts pass through Filled and are therefore format strings.
enum : unsigned {
    kIdsDeleteQuestion = 7001,
    kIdsDelete = 8002,
    kIdsCopy = 8003,
    kIdsEnterName = 8007,
    kIdsBadName = 8008,
    kIdsExists = 8009,
    kIdsCopyFailed = 8010,
    kIdsDeleteFailed = 8012,
};

// Without a converter the text stays empty; the copy dialog holds its converter as a pointer, so
// null has to be handled here.
CString Text(const CQoNimbrel* conv, unsigned id) {
    CString text;
    if (conv != nullptr) CQoLocalResource::LoadString(conv->GetResourceHandle(), conv->GetInstance(), id, text);
    return text;
}

int Ask(const CQoNimbrel* conv, const CString& text, unsigned caption, unsigned type) {
    return ui::ShowMessageBox(text.str(), Text(conv, caption).str(), type);
}

// The resource text itself is the format, so it may ask for one string argument and nothing else;
// a translation with a second placeholder would read an argument that was not passed.
CString Filled(const CQoNimbrel* conv, unsigned id, const CString& value) {
    CString text;
    text.Format(Text(conv, id), value.GetString());
    return text;
}

CString WithoutExtension(const CString& fileName) {
    return CQoPathString(fileName).GetFname(0);
}

}  // namespace

// ---- Pages ----

CString JwwOptionPage::ShownTemplate(const CQoNimbrel& conv, const CString& path) {
    // A plain, case-sensitive prefix test: with the folder "/lib/" the path "/lib/read.ght" shows
    // as "read.ght", and a file in a subfolder keeps the subfolder in its shown name. An empty
    // folder would match every path, hence the check.
    for (const CString& folder : {CQoNimbrel::GetSettingsFolder(), conv.ModuleFolder()}) {
        const std::string& p = path.str();
        const std::string& f = folder.str();
        if (!f.empty() && p.compare(0, f.size(), f) == 0) return CString(p.substr(f.size()));
    }
    // A template outside both folders keeps its full path, so no information is lost on the way
    // back through ResolveTemplate.
    return path;
}

void JwwOptionPage::LoadFromConverter(const CQoNimbrel& conv) {
    m_strTemplate = ShownTemplate(conv, m_bWrite ? conv.m_strWriteTemplate : conv.m_strReadTemplate);
    m_nPenColor = m_bWrite ? conv.m_nWritePenColor : conv.m_nReadPenColor;
    // The write page has no such check box; its field stays 0 and StoreToConverter does not write
    // it back, so the converter's read flag survives.
    m_nRemoveControl = m_bWrite ? 0 : conv.m_nRemoveControlCharOnRead;
}

int JwwOptionPage::StoreToConverter(CQoNimbrel& conv) const {
    // The reverse of ShownTemplate: the page may hold a bare name, the converter gets the resolved
    // path.
    const CString path = conv.ResolveTemplate(m_strTemplate);
    if (m_bWrite) {
        conv.m_strWriteTemplate = path;
        conv.m_nWritePenColor = m_nPenColor;
    } else {
        conv.m_strReadTemplate = path;
        conv.m_nReadPenColor = m_nPenColor;
        conv.m_nRemoveControlCharOnRead = m_nRemoveControl;
    }
    return 1;
}

bool JwwOptionPage::ShiftHeld() {
    // The high bit of the key state says that the key is down; the low bit is only the toggle
    // state and must not count.
    return (platform::win::GetKeyState(platform::win::VK_SHIFT) & 0x8000) != 0;
}

int JwwOptionPage::EditTemplateFigTable(const CQoNimbrel& conv) const {
    using PropFigTable = int (*)(CQoFig*);
    // Only a library some other part of the host has loaded: it is never loaded here.
    const auto edit =
        reinterpret_cast<PropFigTable>(platform::win::dynlib::FindLoadedProcAddress("Tarvell.dll", "PropFigTable"));
    if (edit == nullptr) return 0;
    const CString path = conv.ResolveTemplate(m_strTemplate);
    if (path.IsEmpty()) return 0;
    std::unique_ptr<CQoFig> fig(static_cast<CQoFig*>(VT_RUNTIME_CLASS(CQoFig)->CreateObject()));
    if (fig == nullptr || fig->Load(path, 1, 0) != 1) return 0;
    CQoFigInt* settings = fig->GetFigInt();
    ColorInfo colours{};
    settings->GetColorInfo(&colours);
    // The check works on the local copy, so a nonzero answer has to be written back to the figure
    // explicitly.
    if (qoCheckPaletteIndex(&colours) != 0) settings->SetColorInfo(&colours);
    // The save slot carries the colours across the editor call: it is filled here, and after a
    // confirmed edit it is read again and copied over the figure's current colours. Skipping
    // either copy would lose the editor's changes.
    settings->SetSaveColorInfo(&colours);
    int answer = 0;
    platform::win::dynlib::CallOutside([&] { answer = edit(fig.get()); });
    if (answer != 1) return 0;
    settings->GetSaveColorInfo(&colours);
    settings->SetColorInfo(&colours);
    // The null path saves the figure to the file it was loaded from.
    return fig->Save(nullptr, 0, nullptr) == 1 ? 1 : 0;
}

// ---- The copy dialog ----

CString JwwParamCopy::Text(Message kind, const CString& name) const {
    // The "::" is needed: inside the class the plain name Text finds this member, not the file's
    // resource loader.
    switch (kind) {
    case Message::EnterName: return ::Text(m_pConv, kIdsEnterName);
    case Message::BadName: {
        CString text;
        text.Format("%s\n%s", ::Text(m_pConv, kIdsBadName).GetString(), name.GetString());
        return text;
    }
    case Message::Exists: return Filled(m_pConv, kIdsExists, name);
    case Message::CopyFailed: break;
    }
    return Filled(m_pConv, kIdsCopyFailed, name);
}

CString JwwParamCopy::Caption() const { return ::Text(m_pConv, kIdsCopy); }

// ---- The sheet ----

JwwOptionSheet::JwwOptionSheet(CQoNimbrel& conv, int pageIndex) : m_conv(conv) {
    // Bit 0x1 of the base attributes suppresses the read page, bit 0x2 the write page. A position
    // in m_Pages is thus no page kind: with 0x1 set the write page sits at index 0, which is why
    // page 1 becomes active only when two pages exist.
    if ((conv.GetBaseAttr() & 0x1) == 0) m_Pages.emplace_back(false);
    if (!conv.IsKindOf(VT_RUNTIME_CLASS(CQoConvJWS)) && (conv.GetBaseAttr() & 0x2) == 0) {
        m_Pages.emplace_back(true);
        if (pageIndex == 1 && m_Pages.size() > 1) m_nActivePage = 1;
    }
}

// The read and the write path of one name can differ: a shipped file is read from the library's
// folder but saved here, and from then on the saved file hides the shipped one in the list.
CString JwwOptionSheet::WritePath(const CString& fileName) const {
    return CQoNimbrel::GetSettingsFolder() + fileName;
}

CString JwwOptionSheet::ReadPath(const CString& fileName) const {
    return m_conv.ParamFilePath(fileName);
}

void JwwOptionSheet::Initialize() {
    // Taken before the list is filled, because FillParamCombo replaces the converter's parameter
    // name when no entry matches it. With "Gone.prm" named and A and B listed, A becomes current
    // and the initial name is emptied below, leaving Cancel nothing to restore.
    m_strInitialName = WithoutExtension(m_conv.m_strParamName);
    FillParamCombo();
    const bool listed = std::find(m_Entries.begin(), m_Entries.end(), m_strInitialName) != m_Entries.end();
    if (!listed && !m_Entries.empty()) {
        m_strInitialName.Empty();
    } else if (m_Entries.empty()) {
        // No parameter file at all: the first one, named after the class unless one is named.
        if (m_conv.m_strParamName.IsEmpty()) m_conv.m_strParamName = CString(m_conv.GetClassStringA()) + ".prm";
        if (m_conv.SaveParamFile(WritePath(m_conv.m_strParamName)) != 0) {
            // Filled again so that the new file is listed and selected.
            FillParamCombo();
            m_conv.WriteConverterIni();
            m_strInitialName = WithoutExtension(m_conv.m_strParamName);
        } else {
            // With both names empty, later saves are skipped by their IsEmpty checks.
            m_strInitialName.Empty();
            m_conv.m_strParamName.Empty();
        }
    }
    if (!m_Pages.empty()) ShowPage(m_nActivePage);
}

void JwwOptionSheet::ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(m_Pages.size())) return;
    m_nActivePage = index;
    JwwOptionPage& page = m_Pages[static_cast<std::size_t>(index)];
    // Loaded on the first showing only; a page shown again keeps edits that are not stored yet.
    if (page.m_bHasWindow) return;
    page.m_bHasWindow = true;
    page.LoadFromConverter(m_conv);
}

void JwwOptionSheet::FillParamCombo() {
    m_Entries.clear();
    m_nSelection = -1;
    int matched = -1;
    for (const CString& folder : {CQoNimbrel::GetSettingsFolder(), m_conv.ModuleFolder()}) {
        if (folder.IsEmpty()) continue;
        std::vector<files::FindData> found;
        files::FindFiles((folder + "*.prm").str(), 0, found);
        for (const files::FindData& entry : found) {
            if ((entry.attributes & (files::kAttrHidden | files::kAttrFolder)) != 0) continue;
            if (entry.name == "." || entry.name == "..") continue;
            if (m_conv.IsOwnParamFile(folder + entry.name.c_str()) == 0) continue;
            const CString name = WithoutExtension(CString(entry.name));
            // A file of the settings folder hides the shipped file of its name.
            if (std::find(m_Entries.begin(), m_Entries.end(), name) != m_Entries.end()) continue;
            // Compared with the extension, while the entries are kept without it. The entry is not
            // yet added, so the present size is the index it will get.
            if (matched < 0 && CString(entry.name) == m_conv.m_strParamName)
                matched = static_cast<int>(m_Entries.size());
            m_Entries.push_back(name);
        }
    }
    if (!m_Entries.empty()) {
        m_nSelection = matched >= 0 ? matched : 0;
        if (matched < 0) {
            // The named file is not in the list, so the first entry becomes the current one and
            // its settings replace the converter's.
            m_conv.m_strParamName = m_Entries[0] + ".prm";
            if (m_conv.ReadParamFile(ReadPath(m_conv.m_strParamName)) != 0) RefreshPages();
        }
    }
    // One entry has to remain, the same limit Delete checks itself.
    m_bDeleteEnabled = m_Entries.size() > 1;
}

// Overwrites the fields with the converter's values; edits that must survive are stored before
// this is called.
void JwwOptionSheet::RefreshPages() {
    for (JwwOptionPage& page : m_Pages)
        if (page.m_bHasWindow) page.LoadFromConverter(m_conv);
}

void JwwOptionSheet::StorePages() {
    // A page never shown still has its default fields; storing it would replace the converter's
    // template and flags with an empty text and zeros.
    for (const JwwOptionPage& page : m_Pages)
        if (page.m_bHasWindow) page.StoreToConverter(m_conv);
}

void JwwOptionSheet::SelectionChanged(int index) {
    if (index < 0 || index >= static_cast<int>(m_Entries.size())) return;
    // The edits belong to the file being left, so they are stored and saved under the old name
    // before the new file is read over the converter's members.
    StorePages();
    if (!m_conv.m_strParamName.IsEmpty()) m_conv.SaveParamFile(WritePath(m_conv.m_strParamName));
    m_nSelection = index;
    const CString text = m_Entries[static_cast<std::size_t>(index)];
    if (m_conv.ReadParamFile(ReadPath(text + ".prm")) != 0) {
        m_conv.m_strParamName = text + ".prm";
        RefreshPages();
    }
}

void JwwOptionSheet::Copy(const std::function<int(JwwParamCopy&)>& runDialog) {
    // The dialog copies a file, not the converter's members, so the page edits have to be on disk
    // before it runs.
    StorePages();
    const CString source = WritePath(m_conv.m_strParamName);
    if (!m_conv.m_strParamName.IsEmpty()) m_conv.SaveParamFile(source);
    JwwParamCopy dialog(m_conv.m_strParamName.IsEmpty() ? "" : source.GetString(), &m_conv);
    if (runDialog(dialog) != JwwParamCopy::kOk) return;
    if (m_conv.ReadParamFile(ReadPath(dialog.m_strNewName + ".prm")) != 0) {
        m_conv.m_strParamName = dialog.m_strNewName + ".prm";
        RefreshPages();
        // Runs after the name is set, so the list picks up the new file and selects it.
        FillParamCombo();
    }
}

void JwwOptionSheet::Delete() {
    if (m_Entries.size() <= 1 || m_nSelection < 0) return;
    const std::size_t at = static_cast<std::size_t>(m_nSelection);
    const CString text = m_Entries[at];
    if (Ask(&m_conv, Filled(&m_conv, kIdsDeleteQuestion, text), kIdsDelete, ui::MB_YESNO | ui::MB_ICONQUESTION) !=
        ui::kResultYes)
        return;
    // Only a file of the settings folder is deleted; one that stays keeps its entry.
    const CString path = WritePath(text + ".prm");
    if (!files::FileExists(path.str()) || files::DeleteFile(path.str()) != files::FileError::Ok) {
        Ask(&m_conv, Filled(&m_conv, kIdsDeleteFailed, text), kIdsDelete, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // Cancel could no longer read this file; with the name empty it keeps the current one instead.
    if (m_strInitialName == text) m_strInitialName.Empty();
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(at));
    // The entry that moved into the gap, or the new last one: deleting index 2 of A, B, C gives
    // min(2, 1) = 1, B; deleting index 0 of A, B gives 0, again B. At least one entry is left, as
    // two were required above, so the size minus 1 cannot wrap.
    const std::size_t next = std::min(at, m_Entries.size() - 1);
    const CString chosen = m_Entries[next];
    m_conv.m_strParamName = chosen + ".prm";
    // Lists the folders afresh, so a shipped file that the deleted one had hidden appears again.
    // The name is set first to make the chosen entry match.
    FillParamCombo();
    if (m_conv.ReadParamFile(ReadPath(chosen + ".prm")) != 0) RefreshPages();
}

int JwwOptionSheet::Ok() {
    m_conv.WriteConverterIni();
    // Stored before the save below, which writes the converter's values and not the pages' fields.
    for (const JwwOptionPage& page : m_Pages)
        if (page.m_bHasWindow) page.StoreToConverter(m_conv);
    if (!m_conv.m_strParamName.IsEmpty()) m_conv.SaveParamFile(WritePath(m_conv.m_strParamName));
    return 1;
}

int JwwOptionSheet::Cancel() {
    if (!m_strInitialName.IsEmpty()) {
        // Undoes what was not saved; edits already written to the initial file by a switch or a
        // copy stay in it and come back with it.
        m_conv.ReadParamFile(ReadPath(m_strInitialName + ".prm"));
        m_conv.m_strParamName = m_strInitialName + ".prm";
        RefreshPages();
    } else if (!m_conv.m_strParamName.IsEmpty()) {
        // The initial file was deleted or never listed, so the current choice stands and is
        // written to the converter file.
        m_conv.WriteConverterIni();
    }
    return 0;
}

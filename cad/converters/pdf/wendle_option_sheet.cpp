// The PDF converter's option sheet without its windows: pages, parameter-file row,
// closing, the pages' values and the copy of a parameter file.
#include "cad/converters/pdf/wendle_option_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_strings.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_sink.h"
#include "platform/win/registry/registry.h"

namespace files = platform::files;
namespace registry = platform::win::registry;
namespace ui = platform::ui;

namespace {

enum : unsigned {
    kIdsEnterName = 7016,
    kIdsBadName = 7017,
    kIdsExists = 7018,
    kIdsCopyFailed = 7019,
    kIdsDeleteQuestion = 7020,
    kIdsDelete = 8002,
    kIdsCopy = 8003,
    kIdsOutputTitle = 8007,
    kIdsMailTitle = 8008,
    kIdsDetails = 8009,
};

// The resource text itself is the format string, so a translated text has to keep exactly one
// string placeholder. An id that cannot be loaded gives an empty format and so an empty message.
CString Filled(unsigned id, const CString& value) {
    CString text;
    text.Format(WendleText(id), value.GetString());
    return text;
}

int Ask(const CString& text, unsigned caption, unsigned type) {
    return ui::ShowMessageBox(text.str(), WendleText(caption).str(), type);
}

// Cuts at the last dot only: "a.b.prm" becomes "a.b", and a name without a dot comes back whole.
// It expects a bare file name, because a dot in a folder name would count too.
CString WithoutExtension(const CString& fileName) {
    const std::string s = fileName.str();
    const std::size_t dot = s.find_last_of('.');
    return CString(dot == std::string::npos ? s : s.substr(0, dot));
}

// Folds ASCII letters only; other characters have to match exactly.
bool SameNoCase(const CString& a, const CString& b) {
    return platform::text::CompareIgnoreAsciiCase(a.str(), b.str()) == 0;
}

}  // namespace

CString WendleText(unsigned id) { return CString(wendle::LoadText(id)); }

// ---- Output file page ----

std::string WendleFilePage::HistoryKey(const char* registryKey, const char* profile) {
    // ReadHistory and WriteHistory both build their key here, so a change to the layout moves both
    // together but leaves histories stored under the old key unread.
    return std::string("Software\\") + registryKey + "\\" + profile + "\\MGR-UserProperty\\PDF";
}

bool WendleFilePage::NoDialogEnabled(const CQoWendle* conv) { return conv == nullptr || conv->FileMenuMode == 4; }

// Without a converter the switches become 0, but m_strFolder keeps its value.
void WendleFilePage::LoadSettings(const CQoWendle* conv) {
    if (conv != nullptr) {
        m_strFolder = conv->TargetFolder;
        m_nOverWrite = conv->OverWrite;
        m_nFileBrowse = conv->FileBrowse;
        m_nFolderSpecify = conv->FolderSpecify;
        m_nShellLaunch = conv->ShellLaunch;
        m_nFileNoDialog = conv->FileNoDialog;
    } else {
        m_nFolderSpecify = m_nOverWrite = m_nFileBrowse = m_nShellLaunch = m_nFileNoDialog = 0;
    }
    m_bTyped = false;
}

// The history is written even when there is no converter, since it depends only on the page's
// folder and registry names.
void WendleFilePage::StoreSettings(CQoWendle* conv) {
    if (conv != nullptr) {
        conv->TargetFolder = m_strFolder;
        conv->OverWrite = m_nOverWrite;
        conv->FileBrowse = m_nFileBrowse;
        conv->FolderSpecify = m_nFolderSpecify;
        conv->ShellLaunch = m_nShellLaunch;
        conv->FileNoDialog = m_nFileNoDialog;
    }
    m_bTyped = false;
    WriteHistory();
}

void WendleFilePage::ReadHistory() {
    m_History.clear();
    const std::string key = HistoryKey(m_strRegistryKey, m_strProfile);
    int count = 0;
    try {
        // A missing count is taken as 0, the same as an unreadable store, so a first run simply
        // has no history.
        count = registry::ReadInteger(registry::Hive::CurrentUser, key, "FolderHistory-Count").value_or(0);
    } catch (const registry::RegistryError&) {
        count = 0;
    }
    // Value names carry two digits, hence the ceiling of 99. A negative count never enters the
    // loop.
    for (int i = 1; i <= std::min(count, 99); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "FolderHistory-%02d", i);
        std::string value;
        try {
            value = registry::ReadString(registry::Hive::CurrentUser, key, name).value_or("");
        } catch (const registry::RegistryError&) {
            // One unreadable entry is skipped and the rest move up, so positions in m_History need
            // not match the numbers in the store.
            continue;
        }
        if (value.size() > 260) value.resize(260);
        if (!value.empty()) m_History.emplace_back(value);
    }
    // The newest entry replaces the folder taken from the converter, so the history wins when this
    // runs after LoadSettings. With an empty history the converter's folder stays.
    if (!m_History.empty()) m_strFolder = m_History.front();
}

// Puts the current folder first and drops its older copy, ignoring ASCII case: folder "b" with
// history "A", "B" is stored as "b", "A". m_History itself is not changed, so the page goes on
// showing the list it read.
void WendleFilePage::WriteHistory() const {
    std::vector<CString> list;
    if (!m_strFolder.IsEmpty()) list.push_back(m_strFolder);
    for (std::size_t i = 0; i < m_History.size() && i < kHistoryLimit; ++i)
        if (m_strFolder.IsEmpty() || !SameNoCase(m_History[i], m_strFolder)) list.push_back(m_History[i]);
    // The folder in front can make the list one longer than the limit; the oldest entry then falls
    // off.
    if (list.size() > kHistoryLimit) list.resize(kHistoryLimit);
    const std::string key = HistoryKey(m_strRegistryKey, m_strProfile);
    try {
        registry::CreateKey(registry::Hive::CurrentUser, key);
        // ReadHistory trusts this count, so higher-numbered values left from a longer list are not
        // read again.
        registry::WriteInteger(registry::Hive::CurrentUser, key, "FolderHistory-Count", static_cast<std::int32_t>(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "FolderHistory-%02d", static_cast<int>(i + 1));
            registry::WriteString(registry::Hive::CurrentUser, key, name, list[i].str());
        }
    } catch (const registry::RegistryError&) {
        // A store that cannot be written keeps the old history.
    }
}

// An empty folder selects the first history entry, which is the newest. A folder that is not in
// the history gives -1, no selection.
int WendleFilePage::ComboSelection() const {
    if (!m_History.empty() && m_strFolder.IsEmpty()) return 0;
    for (std::size_t i = 0; i < m_History.size(); ++i)
        if (SameNoCase(m_History[i], m_strFolder)) return static_cast<int>(i);
    return -1;
}

// A folder that does not exist yet is kept as FileString leaves it; only an existing one is
// resolved to its absolute path.
void WendleFilePage::LeaveFolderField(const CString& typed) {
    CQoPathString path(typed);
    path.FileString();
    m_strFolder = path;
    // The long form of an existing folder (here: its full, resolved form).
    if (!m_strFolder.IsEmpty() && files::FolderExists(m_strFolder.str()))
        m_strFolder = CString(files::ToAbsolutePath(m_strFolder.str()));
    m_bTyped = false;
}

// ---- Mail page ----

void WendleMailPage::Open(const CQoWendle* conv) {
    m_Entries.clear();
    // Bit 4 of FileMenuMode, which the sheet's constructor can set, turns the list off. m_Entries
    // then stays empty and Apply selects no figures.
    m_bListEnabled = conv != nullptr && (conv->FileMenuMode & 4) == 0;
    if (m_bListEnabled) {
        const CQoFigManager& manager = qoGetFigManager();
        CQoFig* active = manager.GetActive();
        for (int i = 0; i < manager.GetCount(); ++i) {
            CQoFig* fig = manager.GetAt(i);
            // Only figures without a father are listed; nested ones are left out.
            if (fig == nullptr || fig->GetFigFather(nullptr, nullptr, nullptr) != nullptr) continue;
            // Figures stand here without the host's documents: the figure's file names it.
            const char* path = fig->GetPathName();
            Entry e;
            // A figure without a file name is still listed, with an empty title, and is told apart
            // by its number.
            e.title = path != nullptr && *path != 0 ? CString(CQoPathString(path).GetFname(1)) : CString("");
            e.figNo = fig->GetNo();
            // With CheckAllFigs off only the active figure starts checked; with it on, all listed
            // ones do.
            e.checked = conv->CheckAllFigs != 0 || fig == active;
            m_Entries.push_back(e);
        }
        m_bCheckAllEnabled = false;
    }
    LoadSettings(conv);
}

// Without a converter nothing is bound, yet "check all figures" is on, unlike the zeros the file
// page falls back to.
void WendleMailPage::LoadSettings(const CQoWendle* conv) {
    if (conv == nullptr) {
        m_nBindFigFile = m_nBindLinkedFile = 0;
        m_nCheckAllFigs = 1;
        return;
    }
    m_nBindFigFile = conv->BindFigFile;
    m_nBindLinkedFile = conv->BindLinkedFile;
    m_nCheckAllFigs = conv->CheckAllFigs;
}

void WendleMailPage::StoreSettings(CQoWendle* conv) const {
    if (conv == nullptr) return;
    conv->BindFigFile = m_nBindFigFile;
    conv->BindLinkedFile = m_nBindLinkedFile;
    conv->CheckAllFigs = m_nCheckAllFigs;
}

// Replaces the converter's selection instead of adding to it, so repeated calls do not pile up
// duplicates. It is separate from StoreSettings, which leaves m_SelectedFigs alone.
void WendleMailPage::Apply(CQoWendle* conv) const {
    if (conv == nullptr) return;
    conv->m_SelectedFigs.clear();
    for (const Entry& e : m_Entries)
        if (e.checked) conv->m_SelectedFigs.push_back(static_cast<unsigned>(e.figNo));
}

// ---- Read options page ----

const std::uint32_t WendleLoadPage::kPalette[16] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF,
                                                    0xFFFFFF, 0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                                    0x800080, 0x008080, 0x808080, 0x000000};

// A failed lookup or an index outside 0 to 15 falls back to entry 0. Storing the page then writes
// that palette value, 0xFF0000, in place of the converter's former colour.
int WendleLoadPage::ColorIndex(std::uint32_t colour) {
    int index = 0;
    if (qoFindPaletteIndex2(kPalette, 16, colour, &index) < 0 || index < 0 || index > 15) return 0;
    return index;
}

// Shortens a template path for display; StoreSettings completes it again from the same base. With
// base "/cad/" the path "/CAD/a.qvt" shows as "a.qvt", as ASCII case is ignored. A path outside
// the base, or an empty base, leaves it whole.
CString WendleLoadPage::ShownTemplate(const CString& path, const CString& base) {
    const std::size_t n = base.str().size();
    if (n > 0 && path.str().size() >= n && platform::text::CompareIgnoreAsciiCase(path.str().substr(0, n), base.str()) == 0)
        return CString(path.str().substr(n));
    return path;
}

// The runtime class name decides the help file, so renaming the Illustrator class would send its
// users to the PDF help. A null converter gets the PDF help as well.
CString WendleLoadPage::HelpFile(const CQoWendle* conv, const CString& baseFolder) {
    const bool illustrator = conv != nullptr && std::strcmp(conv->RuntimeClassName(), "CQoAdobeAIConv") == 0;
    CString file;
    file.Format("%s%s.chm", baseFolder.GetString(), illustrator ? "AIConv" : "Wendle");
    return file;
}

const char* WendleLoadPage::HelpTopic(const CQoWendle* conv) {
    return conv != nullptr && std::strcmp(conv->RuntimeClassName(), "CQoAdobeAIConv") == 0 ? "Setting-Load.htm"
                                                                                          : "PDFSettings.htm";
}

void WendleLoadPage::LoadSettings(const CQoWendle* conv, const CString& baseFolder) {
    // The base is kept even without a converter, because StoreSettings needs it to complete the
    // template.
    m_strBase = baseFolder;
    if (conv == nullptr) return;
    m_strTemplate = ShownTemplate(conv->Template, m_strBase);
    m_nFillMode = conv->ReadFillMode;
    m_nClipMode = conv->ReadClipPathMode;
    m_nStrokeMode = conv->ReadStrokeMode;
    m_nFillColor = ColorIndex(static_cast<std::uint32_t>(conv->ReadFillRGB));
    m_nClipColor = ColorIndex(static_cast<std::uint32_t>(conv->ReadClipRGB));
    m_nReadText = conv->ReadText;
    m_nReadFont = conv->ReadFont;
    m_nBaseLine = conv->ReadFontBaseLine;
    m_nSMask = conv->ReadSMASK;
    m_nTiffBW = conv->ReadTIFFBlackWhite;
    m_nBezierToArc = conv->BezeirToArc;
    m_dBezierDelta = conv->BezeirToArcDelta;
    m_nRoundCoord = conv->RoundCoord;
    m_dRoundStep = conv->RoundCoordStep;
    m_nReadLayer = conv->ReadLayer;
    m_nReadColor = conv->ReadColor;
    m_nLineWidth = conv->ReadLineWidth;
    m_nLinePattern = conv->ReadLinePattern;
    m_nReadForm = conv->ReadForm;
}

// Both limits, 0 and 1000, are allowed. The finite test also turns away NaN and infinities.
bool WendleLoadPage::RealsInRange() const {
    const auto inRange = [](double v) { return std::isfinite(v) && v >= 0 && v <= 1000; };
    return inRange(m_dBezierDelta) && inRange(m_dRoundStep);
}

// The range check comes before any assignment, so a result of 0 means the converter is wholly
// unchanged. Without a converter, valid numbers still give 1.
int WendleLoadPage::StoreSettings(CQoWendle* conv) const {
    if (!RealsInRange()) return 0;
    if (conv == nullptr) return 1;
    CQoPathString full(m_strTemplate);
    // An empty template means none and must stay empty instead of being completed with the base
    // folder.
    if (!m_strTemplate.IsEmpty()) full.CnvFullPath(m_strBase);
    conv->Template = full;
    conv->ReadFillMode = m_nFillMode;
    conv->ReadClipPathMode = m_nClipMode;
    conv->ReadStrokeMode = m_nStrokeMode;
    // An index outside the palette, such as -1 for no selection, leaves the converter's colour as
    // it was.
    if (m_nFillColor >= 0 && m_nFillColor < 16) conv->ReadFillRGB = static_cast<int>(kPalette[m_nFillColor]);
    if (m_nClipColor >= 0 && m_nClipColor < 16) conv->ReadClipRGB = static_cast<int>(kPalette[m_nClipColor]);
    conv->ReadText = m_nReadText;
    conv->ReadFont = m_nReadFont;
    conv->ReadFontBaseLine = m_nBaseLine;
    conv->ReadSMASK = m_nSMask;
    conv->ReadTIFFBlackWhite = m_nTiffBW;
    conv->BezeirToArc = m_nBezierToArc;
    conv->BezeirToArcDelta = m_dBezierDelta;
    conv->RoundCoord = m_nRoundCoord;
    conv->RoundCoordStep = m_dRoundStep;
    conv->ReadLayer = m_nReadLayer;
    conv->ReadColor = m_nReadColor;
    conv->ReadLineWidth = m_nLineWidth;
    conv->ReadLinePattern = m_nLinePattern;
    conv->ReadForm = m_nReadForm;
    return 1;
}

// ---- Write options page ----

int WendleSavePage::SliderOfShrink(int shrink) {
    // The slider runs opposite to the shrink value: 1 becomes 5, 3 stays 3 and 5 becomes 1. Larger
    // values are first cut to 5, so 9 shows as 1 and is stored back as 5. Zero and negative values
    // pass through.
    shrink = std::min(shrink, 5);
    return shrink > 0 ? 6 - shrink : shrink;
}

// Inverse of SliderOfShrink for positions 1 to 5; position 2 gives shrink 4.
int WendleSavePage::ShrinkOfSlider(int position) { return position <= 0 ? position : 6 - position; }

void WendleSavePage::LoadSettings(const CQoWendle* conv) {
    if (conv == nullptr) return;
    m_nVersion = conv->OutPDFVersion;
    m_nLayerType = conv->LayerType;
    m_nPageByLayer = conv->PageByLayer;
    m_nExpandTrueType = conv->bExpandTrueType;
    m_nExpandMode = conv->nExpandTrueType;
    m_nVectorFont = conv->UseVectorFont;
    m_nFontUsage = conv->FontUsage;
    m_nMono = conv->MonoCrome;
    m_nBkReverse = conv->DispBkReverse;
    m_nTextDetail = conv->DispTextDetail;
    m_nTransparent = conv->TransParent;
    m_nPoints = conv->OutEntPoint;
    m_nAuxLines = conv->OutAuxLine;
    m_nSlider = SliderOfShrink(conv->ImageShrink);
    m_nEmbedFigFile = conv->EmbedFigFile;
    m_nEmbedLinkFile = conv->EmbedLinkFile;
    // The page knows only on and off. Storing writes 15 for on, so a converter holding 4 comes
    // back with 15 after a load and a store.
    m_nCompress = conv->Compress != 0 ? 1 : 0;
    m_nDensity = conv->DPI;
}

void WendleSavePage::StoreSettings(CQoWendle* conv) const {
    if (conv == nullptr) return;
    conv->OutPDFVersion = m_nVersion;
    conv->LayerType = m_nLayerType;
    conv->PageByLayer = m_nPageByLayer;
    conv->bExpandTrueType = m_nExpandTrueType;
    conv->nExpandTrueType = m_nExpandMode;
    conv->UseVectorFont = m_nVectorFont;
    conv->FontUsage = m_nFontUsage;
    conv->MonoCrome = m_nMono;
    conv->DispBkReverse = m_nBkReverse;
    conv->DispTextDetail = m_nTextDetail;
    conv->TransParent = m_nTransparent;
    conv->OutEntPoint = m_nPoints;
    conv->OutAuxLine = m_nAuxLines;
    conv->ImageShrink = ShrinkOfSlider(m_nSlider);
    conv->EmbedFigFile = m_nEmbedFigFile;
    conv->EmbedLinkFile = m_nEmbedLinkFile;
    conv->Compress = m_nCompress != 0 ? 15 : 0;
    conv->DPI = m_nDensity;
}

// ---- Copy of a parameter file ----

CString WendleParamCopy::Text(Message kind, const CString& name) const {
    switch (kind) {
    case Message::EnterName: return WendleText(kIdsEnterName);
    case Message::BadName: return Filled(kIdsBadName, name);
    case Message::Exists: return Filled(kIdsExists, name);
    // Leaves the switch so that the return below serves this case and also ends the function for a
    // value outside the enumeration.
    case Message::CopyFailed: break;
    }
    return Filled(kIdsCopyFailed, name);
}

CString WendleParamCopy::Caption() const { return WendleText(kIdsCopy); }

// ---- The sheet ----

WendleOptionSheet::WendleOptionSheet(CQoWendle& conv, unsigned flags, bool ctrl) : m_conv(conv), m_nFlags(flags) {
    if ((flags & 0x40) != 0 || (flags & 0x10) != 0) m_strTitle = WendleText(kIdsOutputTitle);
    else if ((flags & 0x20) != 0) m_strTitle = WendleText(kIdsMailTitle);
    if ((flags & 0x10) != 0 || ctrl) m_Pages.push_back(kWendleFilePageId);
    if ((flags & 0x20) != 0 || ctrl) m_Pages.push_back(kWendleMailPageId);
    // Changes the converter, not just the sheet. The mode enables the no-dialog switch, empties
    // the mail list, and makes Cancel return without restoring, so it has to be set before the
    // pages are opened.
    if ((flags & 0x40) != 0 || ctrl) conv.FileMenuMode = 4;
    if (flags == 0) m_Pages.push_back(kWendleLoadPageId);
    const bool save = std::strcmp(conv.RuntimeClassName(), "CQoAdobeAIConv") != 0 || ctrl;
    if (save) m_Pages.push_back(kWendleSavePageId);
    // The parameter-file row is shown only without the file and mail flags. Initialize skips its
    // fallbacks when these row flags are 0.
    if ((flags & 0x30) == 0) m_nRowFlags = 7;
    else if (save) m_strSaveCaption = WendleText(kIdsDetails);
    const int first = static_cast<int>(flags & 3);
    // A start page beyond the list falls back to the first one.
    m_nFirstPage = first < static_cast<int>(m_Pages.size()) ? first : 0;
}

CString WendleOptionSheet::PathOf(const CString& name) const { return CQoWendle::SettingsFolder() + name; }

void WendleOptionSheet::Initialize() {
    // Taken before FillParamList, which may switch ParamName to another file. Cancel uses this
    // name to return to the opening state.
    m_strCurrentName = WithoutExtension(m_conv.ParamName);
    FillParamList();
    if (m_nRowFlags == 0) return;
    if (std::find(m_Entries.begin(), m_Entries.end(), m_strCurrentName) != m_Entries.end()) return;
    if (!m_Entries.empty()) {
        // The file named at opening is not in the list, so there is nothing for Cancel to go back
        // to; an empty name tells it so.
        m_strCurrentName.Empty();
        return;
    }
    // With no parameter file at all, one is created from the converter's present values, named
    // after its class, for example "CQoAdobeAIConv.prm".
    if (m_conv.ParamName.IsEmpty()) m_conv.ParamName = CString(m_conv.RuntimeClassName()) + ".prm";
    files::CreateFolders(CQoWendle::SettingsFolder().str());
    if (m_conv.WriteParamFile(PathOf(m_conv.ParamName)) != 0) {
        // The list is filled again so that the new file appears in it and is selected by its name.
        FillParamList();
        m_conv.SaveParamSelection();
        m_strCurrentName = WithoutExtension(m_conv.ParamName);
    } else {
        m_strCurrentName.Empty();
        // Writing failed: with ParamName empty, SaveCurrent and Ok do not try to write a file.
        m_conv.ParamName.Empty();
    }
}

// More than a listing: when ParamName matches no file found, the first entry becomes current and
// its values are read into the converter. Callers that want a certain file selected must set
// ParamName first.
void WendleOptionSheet::FillParamList() {
    m_Entries.clear();
    std::vector<files::FindData> found;
    files::FindFiles((CQoWendle::SettingsFolder() + "*.prm").str(), 0, found);
    int select = -1;
    for (const files::FindData& f : found) {
        if (f.name == "." || f.name == ".." || (f.attributes & 0x12) != 0) continue;
        if (m_conv.IsOwnParamFile(PathOf(CString(f.name))) == 0) continue;
        // The entry is pushed just after this, so the present size is already its index.
        if (CString(f.name) == m_conv.ParamName) select = static_cast<int>(m_Entries.size());
        m_Entries.push_back(WithoutExtension(CString(f.name)));
    }
    m_nSelection = -1;
    if (!m_Entries.empty()) {
        const bool byName = select >= 0;
        m_nSelection = byName ? select : 0;
        if (!byName) {
            m_conv.ParamName = m_Entries[0] + ".prm";
            if (m_conv.ReadParamFile(PathOf(m_conv.ParamName)) != 0) Refresh();
        }
    }
    // At least one parameter file has to remain; Delete checks the same limit.
    m_bDeleteEnabled = m_Entries.size() > 1;
}

void WendleOptionSheet::SaveCurrent() {
    // The callback runs before the write, so values it puts into the converter reach the file.
    if (m_onCommit) m_onCommit();
    if (!m_conv.ParamName.IsEmpty()) m_conv.WriteParamFile(PathOf(m_conv.ParamName));
}

void WendleOptionSheet::Select(int index) {
    // Has to come before the read below, which would overwrite unsaved values. It runs even when
    // the index turns out to be invalid.
    SaveCurrent();
    if (index < 0 || index >= static_cast<int>(m_Entries.size())) return;
    const CString name = m_Entries[static_cast<std::size_t>(index)];
    if (m_conv.ReadParamFile(PathOf(name + ".prm")) != 0) {
        // Name and selection change only after a successful read, so a failed one leaves the
        // previous file current.
        m_conv.ParamName = name + ".prm";
        m_nSelection = index;
        Refresh();
    }
}

void WendleOptionSheet::Copy(const std::function<int(WendleParamCopy&)>& runDialog) {
    // Brings the file on disk up to date before the dialog receives its path. Cancelling the
    // dialog does not undo this write.
    SaveCurrent();
    WendleParamCopy dialog(PathOf(m_conv.ParamName));
    if (runDialog(dialog) != WendleParamCopy::kOk) return;
    if (m_conv.ReadParamFile(PathOf(dialog.m_strNewName + ".prm")) != 0) {
        m_conv.ParamName = dialog.m_strNewName + ".prm";
        Refresh();
        // Runs after ParamName is set, so the scan selects the new file and does not fall back to
        // the first entry.
        FillParamList();
    }
}

// Does not call SaveCurrent, unlike Select and Copy, as the values belong to the file being
// removed.
void WendleOptionSheet::Delete() {
    if (m_Entries.size() <= 1 || m_nSelection < 0) return;
    const std::size_t at = static_cast<std::size_t>(m_nSelection);
    const CString name = m_Entries[at];
    if (Ask(Filled(kIdsDeleteQuestion, name), kIdsDelete, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::kResultYes) return;
    files::DeleteFile(PathOf(name + ".prm").str());
    // Otherwise Cancel would try to read the deleted file.
    if (m_strCurrentName == name) m_strCurrentName.Empty();
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(at));
    // The follower takes the freed place; after the last entry its predecessor does. From A, B, C,
    // deleting A chooses B, and deleting C also chooses B. The size check above guarantees that
    // one is left.
    const std::size_t next = at < m_Entries.size() ? at : at - 1;
    const CString chosen = m_Entries[next];
    // Set before the list is refilled, so that the chosen neighbour is found by name.
    m_conv.ParamName = chosen + ".prm";
    FillParamList();
    if (m_conv.ReadParamFile(PathOf(chosen + ".prm")) != 0) Refresh();
}

// Writes the converter as it stands and does not run m_onCommit, so the pages must have stored
// their values first. With flags 0x10 or 0x20 no .prm file is written; if 0x40 is set as well, the
// values go to FileMenu.ini.
int WendleOptionSheet::Ok() {
    if (m_conv.FileMenuMode == 0) m_conv.SaveParamSelection();
    if ((m_nFlags & 0x30) == 0) {
        if (!m_conv.ParamName.IsEmpty()) m_conv.WriteParamFile(PathOf(m_conv.ParamName));
    } else if ((m_nFlags & 0x40) != 0) {
        m_conv.WriteParamFile(PathOf("FileMenu.ini"));
    }
    return 1;
}

// Rereads the file that was current at opening, which discards values held only in the converter.
// What Select or Copy has already written stays on disk. If no opening file is known, the current
// choice is saved as the selection instead.
int WendleOptionSheet::Cancel() {
    if (m_conv.FileMenuMode != 0) return 0;
    if (!m_strCurrentName.IsEmpty()) {
        m_conv.ReadParamFile(PathOf(m_strCurrentName + ".prm"));
        m_conv.ParamName = m_strCurrentName + ".prm";
        Refresh();
    } else if (!m_conv.ParamName.IsEmpty()) {
        m_conv.SaveParamSelection();
    }
    return 0;
}

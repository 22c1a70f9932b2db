// What the PDF converter's option sheet does, without its windows: which pages a
// DoProperty call shows, the parameter-file row (list, copy, delete), closing with OK or
// Cancel, the four pages' values (output file, mail, read options, write options) and
// the parameter-file copy. The windows show these values and call these operations;
// every question and message goes through the message sink (platform/ui).
//
// Parameter files are "<name>.prm" in the converter's settings folder
// (CQoWendle::SettingsFolder), as the converter reads and writes them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cad/converters/propsheet/param_copy.h"
#include "platform/mfc/mfc_string.h"

class CQoWendle;

// Dialog template numbers of the pages and the copy dialog.
inline constexpr unsigned kWendleLoadPageId = 3001;
inline constexpr unsigned kWendleSavePageId = 3002;
inline constexpr unsigned kWendleParamCopyId = 3003;
inline constexpr unsigned kWendleFilePageId = 3004;
inline constexpr unsigned kWendleMailPageId = 3005;

// The plug-in's text of the id (its string table).
CString WendleText(unsigned id);

// The output-file page (3004): where the output command's PDF goes.
class WendleFilePage {
public:
    static constexpr int kHistoryLimit = 10;

    // The registry key of the folder history below HKEY_CURRENT_USER.
    static std::string HistoryKey(const char* registryKey, const char* profile);

    void LoadSettings(const CQoWendle* conv);
    // The combo box's text into the folder, the values into the converter, then the
    // history written.
    void StoreSettings(CQoWendle* conv);
    // The history from the registry; the folder becomes its first entry when it has one.
    void ReadHistory();
    // The folder first, then the old entries that differ from it (letter case ignored),
    // at most ten.
    void WriteHistory() const;
    // The list entry the combo box selects on opening, -1 when it shows the folder as text.
    int ComboSelection() const;
    // Leaving the folder field after typing: no closing separator, and an existing
    // folder in its long form.
    void LeaveFolderField(const CString& typed);
    // Control 1030 only for the output command's sheet (mode 4).
    static bool NoDialogEnabled(const CQoWendle* conv);

    CString m_strRegistryKey = "Corlatt";
    CString m_strProfile = "Wendle";
    std::vector<CString> m_History;
    CString m_strFolder;       // combo 1036
    int m_nFolderSpecify = 0;  // radios 1016, 1017
    int m_nFileBrowse = 0;     // 1020
    int m_nOverWrite = 0;      // radios 1021-1023
    int m_nShellLaunch = 0;    // 1012
    int m_nFileNoDialog = 0;   // 1030
    bool m_bTyped = false;
};

// The mail page (3005): which open drawings go into the mail.
class WendleMailPage {
public:
    struct Entry {
        CString title;
        int figNo = 0;
        bool checked = false;
    };
    // The list of the figure manager's top-level figures (empty and disabled without a
    // converter or in mode 4), then the settings.
    void Open(const CQoWendle* conv);
    void LoadSettings(const CQoWendle* conv);
    void StoreSettings(CQoWendle* conv) const;
    // The checked entries' figure numbers become the converter's chosen figures.
    void Apply(CQoWendle* conv) const;

    std::vector<Entry> m_Entries;  // list 1027
    bool m_bListEnabled = false;   // 1026, 1027
    bool m_bCheckAllEnabled = true;  // 1031
    int m_nBindFigFile = 0;        // 1024
    int m_nBindLinkedFile = 0;     // 1025, enabled while 1024 is on
    int m_nCheckAllFigs = 1;       // 1031
};

// The read-options page (3001).
class WendleLoadPage {
public:
    // The two colour lists' palette (0x00BBGGRR values).
    static const std::uint32_t kPalette[16];
    // The palette index of a colour: the equal entry, else the nearest; 0 outside.
    static int ColorIndex(std::uint32_t colour);

    void LoadSettings(const CQoWendle* conv, const CString& baseFolder);
    // 0 when a real lies outside 0 to 1000 (the page stays); else the values go into the
    // converter, the template made full against the base folder, and 1.
    int StoreSettings(CQoWendle* conv) const;
    // The template as the page shows it: relative when it lies in the base folder.
    static CString ShownTemplate(const CString& path, const CString& base);
    // The help file and topic for the converter.
    static CString HelpFile(const CQoWendle* conv, const CString& baseFolder);
    static const char* HelpTopic(const CQoWendle* conv);

    CString m_strBase;
    CString m_strTemplate;  // 2007
    int m_nFillMode = 3, m_nClipMode = 0, m_nStrokeMode = 1;
    int m_nFillColor = 0, m_nClipColor = 0;  // indexes of lists 1085, 1086
    int m_nReadText = 1, m_nReadFont = 1, m_nBaseLine = 0, m_nSMask = 1, m_nTiffBW = 1;
    int m_nBezierToArc = 0, m_nRoundCoord = 0;
    double m_dBezierDelta = 0.01, m_dRoundStep = 0.001;  // 1089, 1090
    int m_nReadLayer = 1, m_nReadColor = 1, m_nLineWidth = 1, m_nLinePattern = 1, m_nReadForm = 1;
};

// The write-options page (3002).
class WendleSavePage {
public:
    void LoadSettings(const CQoWendle* conv);
    void StoreSettings(CQoWendle* conv) const;
    // Slider position of a stored ImageShrink and back.
    static int SliderOfShrink(int shrink);
    static int ShrinkOfSlider(int position);
    bool EmbedLinkEnabled() const { return m_nEmbedFigFile != 0; }
    bool ExpandModeEnabled() const { return m_nExpandTrueType != 0; }
    bool FontUsageEnabled() const { return !(m_nExpandTrueType != 0 && m_nExpandMode == 1); }

    int m_nVersion = 1, m_nLayerType = 0, m_nPageByLayer = 0;
    int m_nExpandTrueType = 1, m_nExpandMode = 0, m_nVectorFont = 0, m_nFontUsage = 0;
    int m_nMono = 0, m_nBkReverse = 1, m_nTextDetail = 0, m_nTransparent = 0;
    int m_nPoints = 1, m_nAuxLines = 1, m_nSlider = 0;
    int m_nEmbedFigFile = 0, m_nEmbedLinkFile = 0, m_nCompress = 1;
    int m_nDensity = 1;  // carried from load to store unchanged
};

// The parameter-file copy (dialog 3003) with the PDF converter's texts: an empty name
// (7016), a name with a character file names do not allow (7017), a refused overwrite
// (7018), a failed copy (7019), all captioned 8003.
class WendleParamCopy : public ParamFileCopy {
public:
    explicit WendleParamCopy(const char* source) : ParamFileCopy(source) {}

protected:
    CString Text(Message kind, const CString& name) const override;
    CString Caption() const override;
};

// The sheet of one DoProperty call.
class WendleOptionSheet {
public:
    // The pages, the title, the row and the first page for the flags (0x10 output file,
    // 0x20 mail, 0x40 file-menu settings; the low two bits the first page); ctrl adds
    // the file, mail and write pages and the settings mode 4.
    WendleOptionSheet(CQoWendle& conv, unsigned flags, bool ctrl);

    // The sheet opens: the list, and the first parameter file when there is none.
    void Initialize();
    void FillParamList();
    // The list's entry picked: the file left is saved first.
    void Select(int index);
    // Button 1103: runDialog shows the copy and answers WendleParamCopy's end.
    void Copy(const std::function<int(WendleParamCopy&)>& runDialog);
    // Button 1104, after the question 7020.
    void Delete();
    // OK: the selection file, then what the flags say is written; 1.
    int Ok();
    // Cancel and the close box: the current parameter file read again; 0.
    int Cancel();
    // Every page shows the converter's values again: set by the windows.
    std::function<void()> m_onRefresh;
    // The write page's controls into the converter: set by the windows.
    std::function<void()> m_onCommit;

    CQoWendle& m_conv;
    unsigned m_nFlags;
    std::vector<unsigned> m_Pages;  // template numbers in order
    int m_nFirstPage = 0;
    CString m_strTitle;
    CString m_strSaveCaption;  // of the write page; empty: its own
    unsigned m_nRowFlags = 0;
    std::vector<CString> m_Entries;
    int m_nSelection = -1;
    bool m_bDeleteEnabled = false;
    CString m_strCurrentName;

private:
    CString PathOf(const CString& name) const;
    void Refresh() const {
        if (m_onRefresh) m_onRefresh();
    }
    void SaveCurrent();
};

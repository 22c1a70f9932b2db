// The figure converter of SXF drawings (SFC and P21) and, as its subclass, of the zipped
// kinds (SFZ and P2Z). After the SXF plug-in has read a drawing, the load conversion
// fits it to the converter kernel's model: the palette keeps the drawing's first sixteen
// colours, the supplementary line type becomes style 6, the records become converter
// records with attributes of the converter kernel's tables, pictures get their "画像"
// attribute, and the title section and SXF attribute nodes are brought into line.
//
// The member reaches its two extensions and settings sections only through the four
// virtual getters, so that the zipped subclass inherits everything else.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_family.h"

class CQoDtbRecord;
class CQoPicture;
class CQoPathString;
class CZuCvProcCtrl;

class CZuCvFigConvSXF : public IZuCvExecuteOutputConverter,
                        public CTrevaneFigConverter,
                        public virtual CZuCvCustomFigConv {
    VT_DECLARE_DYNCREATE(CZuCvFigConvSXF)

public:
    CZuCvFigConvSXF();
    ~CZuCvFigConvSXF() override;

    int PrepareExecuteOutput(CQoConverter& converter) override;
    // Forms the path under which a renamed picture is written with the drawing: the base
    // path with the file name (and extension) replaced. 1.
    virtual int ArrangePicutre(const char* basePath, const char* fileName, CQoPicture* picture, CQoPathString* result);
    virtual CString GetSfcExtension() const { return ".sfc"; }
    virtual CString GetP21Extension() const { return ".p21"; }
    virtual CString GetSfcSettingsSection() const { return "SettingsSfc"; }
    virtual CString GetP21SettingsSection() const { return "SettingsP21"; }

    // 1 for a figure read by a converter of the member's two extensions.
    int CanConvert(CQoFig& fig, CQoConverter* converter) override;
    CString GetFileExtString() const override { return GetSfcExtension() + ";" + GetP21Extension(); }
    int IsPropertyEnable(CQoConverter&) const override { return 1; }

    // The load conversion in place; always 1.
    int DoLoadConvert(CQoFig& fig) override;
    int DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) override;
    int DoSaveConverted(const char* path, CQoFig& fig, CQoConverter& converter) override;
    CString GetSaveFileTypeString(CQoConverter& converter) override;
    // The path and, for Ver3 and Ver3.1 with ATRF attributes, the attribute file beside
    // it when that exists already.
    void GetSaveFileList(CQoFig& fig, const char* path, CQoConverter& converter, CStringList* list) override;
    // 1 when none of the files of the save exists or the user lets them be overwritten.
    int CheckSaveOverWrite(CQoFig& fig, CQoConverter& converter, const char* path) override;

    // The writer's "OutputVer": 0 SXF Ver2, 1 Ver3, 2 Ver3.1; 0 when it cannot be read.
    static int GetOutputVer(CQoConverter& converter);

    // The settings file "<class>.ini" in the settings folder: the options and the output
    // versions of the member's two plug-in converters. Load gives 0 when the folder is
    // not usable; Save 1 when all seven entries were written.
    int LoadSettings() override;
    int SaveSettings() override;
    // The options the converter front imposes on the two plug-in converters ("InputLevel"
    // 1, "ReadOption" 0, "WriteOption" 0); 0 at the first that fails.
    int InitializeSetting() override;
    // The option sheet of the converter's kind; OK takes the working copies over, Cancel
    // keeps everything. 1.
    int DoProperty(CQoConverter& converter, CWnd* parent, int pageIndex) override;
    // The last registered kernel converter of the member's SFC (or P21) extension.
    CQoConverter* FindSfcConverter() const;
    CQoConverter* FindP21Converter() const;
    // The settings file's path; empty when the folder is not usable.
    std::string SettingsFile() const;

    // The options, for the settings and the option pages.
    int resolveAttrNodeSfc = 0;
    int resolveAttrNodeP21 = 0;
    int resolveHatchSfc = 0;
    int resolveHatchP21 = 0;

protected:
    // The steps of the load conversion.
    void InitSxfFigInfo(CQoFig& fig, CZuCvFig& newFig);
    void InitSxfColorPalette(CQoFig& fig, CZuCvFig& newFig);
    void InitSxfSysPenInfo(CQoFig& fig, CZuCvFig& newFig);
    void ExchangeElementsOnLoad(CQoFig& fig, CZuCvFig& newFig);
    int ConvertRecordOnLoad(CQoDtbRecord& rec);
    void ExchangeRecordAttr(CQoDtbRecord& rec);
    static int TagPictureRecord(CQoDtbRecord& rec);
    void LoadTitleSection(CQoFig& fig);
    void ResolveAttrNodesOnLoad(CQoFig& fig);
    int GetResolveAttrNodeFor(CQoFig& fig) const;

    // The steps of the save conversion.
    // Pictures whose file names clash get new names: asked in the picture name dialog
    // where there is a window, else the first free "<name>_<n>". False when the user
    // cancelled or a picture could not be placed.
    bool CheckPictureNames(const char* path, CQoFig& fig);
    static void ExchangeSxfAttrForSave(CQoDtbRecord& rec, int ver31);
    static void ExchangeFigureTagKind(CQoDtbRecord& rec, int ver31);
    static int ExchangeSxfTargetAttr(CQoDtbRecord& rec, int ver31);
    static void TranslateSxfATRFSpecialAttr(CQoDtbRecord& rec);
    void PrepareRecordsForSave(CQoFig& fig, CQoConverter& converter);
    static void PadBareNodeName(CQoDtbRecord& rec);
    static void DoZuCvContourChange(CQoDtbRecord& rec, int version);
    static void CallNativeFigSave(CQoDtbRecord& rec, CQoConverter& converter);
    // A pattern fill becomes a line hatching whose pitch is 8 screen pixels (96 dpi) on
    // the paper; 1 when the hatching changed.
    static int PatternFillToLineHatch(CQoDtbRecord& rec, struct _HatchParam& param);
    static void FillToHatching(CQoDtbRecord& rec);
    void SaveTitleFeature(CQoFig& fig, CQoConverter& converter);
    static void SetDefaultFigName(CQoFig& fig);
    static void ReplaceZeroPitches(CQoFig& fig);

    // The figure's folder of settings files: the user's config folder + "Convert/Trevane/".
    std::string settingsFolder;
    CZuCvProcCtrl* procCtrl = nullptr;

private:
    // What a save changed for its time: the caller's drawing as it was, which comes back
    // after the write, and the kernel's hatching limit before the save set it.
    struct PendingSave {
        DrawingSnapshot before;
        int hatchLimit = 0;
    };
    // Puts back what a save changed; nothing when no save is pending.
    void FinishSave();
    std::unique_ptr<PendingSave> pendingSave;

    static int pConvertRecordOnLoad(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int pExchangeChildAttr(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int pTagPictureRecord(std::uint32_t flags, CQoDtbRecord* rec, long data);
};

// The supplementary line type (by the standard name) moves to style 6, the drawing's own
// style 6 to an appended copy of it; newFig gets the standard line styles. Shared with
// the members of other formats that keep their line styles the same way.
void InitSxfLineStyles(CQoFig& fig, CZuCvFig& newFig);

// The zipped kinds: a picture renamed for the save is placed under its new name in a
// working folder of this process ("SXFZIP/<process id>/" in the kernel's temporary
// folder), from which the writer packs it; the files placed there go after the save,
// whatever the write gave.
class CZuCvFigConvSXFZIP : public CZuCvFigConvSXF {
    VT_DECLARE_DYNCREATE(CZuCvFigConvSXFZIP)

public:
    CString GetSfcExtension() const override { return ".sfz"; }
    CString GetP21Extension() const override { return ".p2z"; }
    CString GetSfcSettingsSection() const override { return "SettingsSfz"; }
    CString GetP21SettingsSection() const override { return "SettingsP2z"; }

    // The picture's own file copied (or, when it is gone, its data written) into the
    // working folder under the name; 1 with the result path set, 0 otherwise.
    int ArrangePicutre(const char* basePath, const char* fileName, CQoPicture* picture, CQoPathString* result) override;
    // The path alone: the attribute file travels inside the archive.
    void GetSaveFileList(CQoFig& fig, const char* path, CQoConverter& converter, CStringList* list) override;
    int DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) override;
    int DoSaveConverted(const char* path, CQoFig& fig, CQoConverter& converter) override;

    static std::string WorkingFolder();

private:
    // Deletes the files this object placed in the working folder.
    void EmptyWorkingFolder();
    std::vector<std::string> placedFiles;
};

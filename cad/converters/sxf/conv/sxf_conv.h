// The four SXF converters of libSavrel.so: CQoSfcConv reads and writes SFC files
// (feature mode), CQoP21Conv P21 files (AP202 mode), CQoSfzConv and CQoP2zConv their
// zipped forms. All four share the object layout of CQoSfcConv; the kind word says which
// one an object is (bit 0 SFC syntax, bit 2 zipped). One static object of each registers
// with the kernel's figure manager while the library loads (sxf_module.cpp).
//
// Reading runs through the SXF exchange: DoLoad hands it the table, assembly and feature
// callbacks below, each with a SxfReadContext, and the callbacks write the figure's
// records. Everything a load builds is reset at its start and released at its end; only
// the options, the module folder and the predefined line-type names carry over.
//
// Results: non-zero success, 0 failure, as each operation says. No message boxes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_converter.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbCtrl;
struct ColorInfo;
class CQoFigBase;
class CQoFig;
class CQoDimension;
struct REGISTERFEATUREPARAM;
class CQoHatching;
class CQoPicture;
struct SxfWriteTarget;
class CQoLineStyleCtrl;
class CQoSfcConv;
struct DtbRecChar;
struct SxfLineCodes;
struct REGISTERFEATUREPARAM;

// The context of every read callback: the figure, the sync object (may be null), the
// load mode and the converter, then what the callbacks keep between calls: the last
// member of the composite curve being read, under the number it was written with (freed
// with the context at the latest).
struct SxfReadContext {
    CQoFig* figure = nullptr;
    CQoSyncUI* sync = nullptr;
    CQoConverter::LoadMode mode = CQoConverter::LoadNormal;
    CQoSfcConv* converter = nullptr;
    std::unique_ptr<CQoDtbRecord> lastMember;
    // The number of "STANDARD DTB" while the read runs (the read adds and removes only
    // work databases, which never take its name); kLookUpStandardDtb: asked for each feature.
    static constexpr int kLookUpStandardDtb = -2;
    int standardDtb = kLookUpStandardDtb;
};

// A frame polyline of a raster group: its points, its layer code and the group's name.
struct SxfRasterFrame {
    std::vector<DPoint> points;
    int layer = 0;
    std::string group;
};

// An SXF group placement read from the file.
struct SxfGroupPlacement {
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::uint32_t flags = 0;  // bit 0: texts inside keep their size
};

// Pen number 0 to 15 to SXF line-width code, one 16-bit word per pen.
using CQoWidthCodeAray = std::vector<std::uint16_t>;

class CQoSfcConv : public CQoConverter {
    VT_DECLARE_DYNCREATE(CQoSfcConv)

public:
    // Kind bits.
    static constexpr int kKindSfc = 1;
    static constexpr int kKindZip = 4;

    static constexpr int kReadNotOpened = -1;
    static constexpr int kReadNotTried = -2;

    CQoSfcConv();
    ~CQoSfcConv() override;

    const char* GetFileTypeString() override { return m_strTypeName; }
    const char* GetFileExtString() override { return m_strExt; }
    int IsPropertyEnable() const override { return (GetBaseAttr() & 2) == 0 ? 1 : 0; }
    // "OutputVer", "SaveVerNo" (1 to 3, set only), "InputLevel", "ReadOption",
    // "WriteOption", "Initialized" and "ReadFaults" (get only), names compared exactly.
    // "ReadFaults" is what the last DoLoad left out of its drawing: the table entries,
    // assemblies and features the exchange passed over, kReadNotOpened when the file did
    // not open, kReadNotTried when no load has reached the file. SetProperty: 1 when
    // the option was set; a value that does not convert to the option's type, an empty
    // or error value and one out of range give 0 and change nothing. GetProperty: 1 with
    // the value for a known name; "SaveVerNo" answers the output version + 1, the form
    // the kernel's write-version restore sets back.
    int SetProperty(const char* name, const VARIANT& value) override;
    int GetProperty(const char* name, VARIANT& value) const override;
    // The option sheet with the write page (when saving is allowed): 1 when it ended
    // with OK (the parameter file is then written), else 0.
    int DoProperty(CWnd* parent, int page) override;
    int IsHelpEnable() const override;
    int DoHelp(CWnd* parent) override;
    // Pass 0 by the extension (letter case ignored), pass 1 by the file's head; a null
    // path asks whether the converter loads at all.
    int IsLoadEnable(const char* path, int pass) const override;
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char* path, int pass) const override;
    // Writes the figure's resolved copy to the path (the header and the attribute file
    // name the target name when one is given): 1 written, 0 otherwise (7007 logged when
    // there is nothing to write). The file is written beside the path and renamed into
    // place, so a failure leaves an old file as it was.
    int DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* name) override;

    // ---- Library and module folder ----
    // 1 when the SXF engine that this converter's syntax needs is present; records the
    // module folder (with its closing separator) first.
    virtual int CheckLibrary();
    // The engine is linked into the library, so it is always present; tests turn this
    // off to see a converter whose library is missing.
    static bool& EnginePresent();
    // The content tests: 1 when the file's header names feature mode or AP202 mode, as
    // every reader of SXF files is told it (platform/sxf/sxf_mode.h).
    static int IsFeatureModeFile(const char* path);
    static int IsAP202File(const char* path);

    // ---- Options in their files ----
    // The folder of the registration file and the parameter files written here, with
    // its closing separator: "Savrel/" in the user's config folder.
    static CString GetSettingsFolder();
    // A file of that name in the settings folder when it exists there, else beside the
    // library when it exists there, else the settings folder's.
    CString SettingsFile(const char* name) const;
    // ";<Class> Version 1.00".
    CString HeaderLine() const;
    // Reads the registration and the parameter file it names: 1 when read (then
    // m_bInitialized is 1), 0 for a missing or foreign registration or parameter file.
    virtual int LoadRegistration();
    virtual int IsParamFile(const char* path) const;
    // With a key (a key name or a section line) only that option is read. 1 when the file
    // could be read.
    virtual int LoadParamFile(const char* path, const char* key);
    // Writes the registration file into the settings folder: 1 once the module folder is
    // known (a failed write is logged to the debug output).
    virtual int SaveRegistration();
    // The header, the comment lines that followed it in the old file (or, for a new
    // file, the default block), the four key lines and the sections; 1 written, 0 when
    // the file cannot be written (logged; the old file stays whole).
    virtual int SaveParamFile(const char* path);
    // The path relative to the base folder: the rest of a path inside it, the path whole
    // on another drive, else one "..\" per base folder not shared and the path's own
    // folders and file name.
    static CString MakeRelativePath(const char* path, const char* base);

    // ---- Reading: tables and defaults ----
    int InitReadFigure(CQoFig* fig);
    int InitColorInfo(CQoFig* fig);
    static int CodeToIndex(int code);
    int GetLineStyleNo(int code, CQoLineStyleCtrl* styles) const;
    // Forgets where GetLineStyleNo found each code's style: called where the reading
    // changes the style table or the line type names.
    void ForgetLineStyles() const;
    int GetFontStyleNo(int code) const;
    static int MapLineKind(int code);
    void UpdateMinValue(double value, int code);

    // ---- Reading: features ----
    // Mode 0 sheet features into "STANDARD DTB", mode 1 members of the composite figure
    // open in the arrange database. 0 stops the read.
    int ReadSxfFeature(int mode, QoSxfFeatureRecord* feature, SxfReadContext* context);
    // 0 drops the text (empty), 1 keeps it.
    int SetupTextStyle(CQoFig* fig, CQoDtbRecord* record, const QoSxfFeatureRecord* feature);
    // Non-zero when the user asked to stop (logged once per stop).
    static int IsConvertAborted(CQoSyncUI* sync);
    // The progress shared by the feature and curve callbacks: aborts (0) or steps.
    static int StepReadProgress(const QoSxfFeatureRecord& feature, SxfReadContext* context);
    static void ResetReadProgress();
    // The record of a feature with its layer, pen, colour and line style mapped; 0 for a
    // layer code outside the map (the read stops), 1 otherwise (the record may have no
    // kind, and `name` then holds a node name or a text).
    int PrepareRecord(const QoSxfFeatureRecord& feature, CQoFig* fig, CQoDtbRecord* record, char* name);
    // PrepareRecord for a line, circle, arc, ellipse or elliptic arc of these codes.
    int PreparePlainCurve(const QoSxfFeatureRecord& feature, const SxfLineCodes& codes, CQoFig* fig,
                          CQoDtbRecord* record);

    // ---- Reading: dimensions, labels and balloons (sxf_read_dimension.cpp) ----
    // One feature becomes one kernel dimension whose parts carry the SXF geometry, marked
    // with the feature's SXF values: 1 when written. 0 for a missing feature, context or
    // figure (label and balloon: fewer than two vertices), a layer code outside the table
    // and a dimension the kernel could not build (nothing is written; that is logged when
    // a sync object is at hand).
    // By the feature's kind: the reader of that kind, 0 for another kind.
    int ReadDimension(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback callback,
                      SxfReadContext* context);
    int ReadLinearDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback callback,
                            SxfReadContext* context);
    int ReadRadiusDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback callback,
                            SxfReadContext* context);
    int ReadDiameterDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature,
                              QoSxfFeatureCallback callback, SxfReadContext* context);
    int ReadAngularDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature,
                             QoSxfFeatureCallback callback, SxfReadContext* context);
    int ReadCurveDim(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback callback,
                           SxfReadContext* context);
    // What the angular (curve 0) and arc-length (curve 1) readers share.
    int ReadArcDimension(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, SxfReadContext* context, int curve);
    int ReadLabel(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback callback,
                  SxfReadContext* context);
    int ReadBalloon(CQoDtbCtrl* ctrl, int dtbNo, QoSxfFeatureRecord* feature, QoSxfFeatureCallback callback,
                    SxfReadContext* context);

    // ---- Reading: sheets, composite figures, placements ----
    int ReadAssembly(QoSxfAssemblyInfo* assembly, SxfReadContext* context);
    void ReadSheet(CQoFig* fig, const QoSxfAssemblyInfo& sheet);
    int IsPartNameFree(const char* name) const;
    // The figure tag of an attribute group name, or null (the caller owns it); with
    // addToTree a tag made from the name is added to the attribute tree as well.
    CQoSxfFigureTag* MakeGroupTag(const char* name, int addToTree);
    // 0 stops the read (a placement that cannot be written).
    int ReadPlacement(const QoSxfFeatureRecord& feature, CQoDtbRecord& record, int dtbNo, SxfReadContext* context);
    int ExpandGroup(CQoDtbRecord& definition, const std::string& part, const QoSxfFigLocateBody& locate, int layer,
                    int dtbNo, SxfReadContext* context);
    int CopyGroupMember(CQoDtbCtrl* ctrl, int fromNo, std::uint32_t first, int toNo,
                        std::unique_ptr<CQoSxfFigureTag>* tag);
    // With read option bit 0: the attribute unions remembered while reading give their
    // figure tags to their members and go. 0 when a union cannot be cut from them.
    int DissolveAttrUnions(CQoFig* fig);
    // One member's share of a dissolved union: a copy of the union's tag, which keeps its
    // SAF figure for the first member and gets a new one for every later member.
    void CopyGroupTagToMember(CQoDtbCtrl* ctrl, CQoDtbRecord& member, const CQoSxfFigureTag& tag, bool first);

    // ---- Reading: composite curves and hatchings ----
    // The work database of the curves, made on first need; -1 when it cannot be made.
    int CurveWorkDtb(CQoFig* fig);
    int BeginCurve(const QoSxfAssemblyInfo& curve, SxfReadContext* context);
    int EndCurve(SxfReadContext* context);
    int ReadCurve(QoSxfFeatureRecord* feature, SxfReadContext* context);
    // Joins the member to the last one written (a line between them, or both moved to
    // their crossing) and writes it: 0 when a write fails.
    int ChainMember(CQoDtbRecord& member, SxfReadContext* context, int workNo);
    // The background colour of an "Area_control" hatch in an attribute group: true when
    // the feature was taken for it.
    bool ReadBackground(const QoSxfFeatureRecord& feature, SxfReadContext* context);

    // ---- Zipped forms ----
    // ".p21" for the P21 classes (by run-time class name), else ".sfc".
    const char* InnerExtension() const;
    // Unpacks the archive into "<temp>Fig<id>/<title>/" (emptied first) and remembers the
    // folder; with take the drawing file of this kind is found and given the archive's
    // title. 1 when unpacked (and, with take, the drawing is there); errors are logged
    // (7011, or 7012 for damaged data).
    int ExpandZipToWorkFolder(CQoFig* fig, const char* path, CString* folder, CQoSyncUI* sync, int take);
    // Deletes every remembered work folder with all it holds, and forgets them.
    void RemoveWorkFolders();

    // ---- Reading: raster groups ----
    int AddRasterFrame(const QoSxfFeatureRecord& feature);
    const SxfRasterFrame* FindRasterFrame(const char* group) const;
    int PlaceRaster(const QoSxfFeatureRecord& locate, const char* file, int dtbNo, SxfReadContext* context);

    // ---- Shared with the writers ----
    // The figure arguments are not used.
    static int GetSxfMarkerCode(const void* figure, int pointStyle);
    static int GetSxfArrowCode(const void* figure, unsigned shape);
    // 1 with the laid-out (width, height) of the text, 0 when it cannot be laid out. The
    // text data's line spacing is cleared for the layout unless keepLineSpace, and always
    // put back.
    static int MeasureTextExtent(CQoFigBase* figure, DtbRecChar* text, const char* string, DPoint* size,
                                 int keepLineSpace);
    // 1 when the text record, read from SXF and unchanged since, gave the feature its SXF
    // values back.
    static int ApplySfcTextAttr(CQoDtbRecord* textRecord, QoSxfFeatureRecord* text);
    static void ApplyInverseTextScale(CQoDtbRecord* record, const double scale[2]);
    // The placement of the nearest (or, with outermost, the outermost) SXF group the
    // record lies in, or null.
    const SxfGroupPlacement* FindGroupPlacement(CQoDtbRecord* record, int outermost) const;
    void PrepareTextRecord(const CQoDtbRecord* source, CQoDtbRecord* target) const;
    // 1 and the key of a group name read from the file, else 0.
    int LookupNameMap(int, const char* name, std::string* key) const;

    // ---- Writing: dimensions, labels and balloons (sxf_write_dimension.cpp) ----
    // A kernel writer's answer when the dimension must go out as a composite figure.
    static constexpr int kDimFallback = -2;
    // A top-level dimension node of the save: 0 written (or nothing to do), -2 not
    // written as a dimension (the walk then writes it as a composite figure).
    int SxfWriteDimensionNode(CQoDtbRecord* record, REGISTERFEATUREPARAM* param);
    int WriteDimensionAsFeature(CQoDtbRecord* record, REGISTERFEATUREPARAM* param);
    // Kernel dimensions: the add result of the dimension's feature, 0 when nothing was
    // written (WriteDimLinear: kDimFallback for a dimension SXF cannot hold as one).
    int WriteDimLinear(CQoDimension* dim, REGISTERFEATUREPARAM* param);
    int WriteDimAngular(CQoDimension* dim, REGISTERFEATUREPARAM* param);
    // CURVE_DIMENSION, or ANGULAR_DIMENSION before output version 2.
    int WriteDimCurve(CQoDimension* dim, REGISTERFEATUREPARAM* param);
    int WriteDimArc(CQoDimension* dim, REGISTERFEATUREPARAM* param, int curve);
    int WriteDimRadius(CQoDimension* dim, REGISTERFEATUREPARAM* param);
    int WriteDimDiameter(CQoDimension* dim, REGISTERFEATUREPARAM* param);
    int WriteDimension(CQoDimension* dim, REGISTERFEATUREPARAM* param);
    int WriteBalloon(CQoDimension* dim, REGISTERFEATUREPARAM* param);
    // Nodes that carry an SXF dimension process, written from their children and block.
    int WriteDimLinearRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param);
    int WriteDimAngularRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param);
    int WriteDimRadiusRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param);
    int WriteDimDiameterRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param);
    int WriteDimLabelRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param);
    int WriteDimBalloonRecord(CQoDtbRecord* record, REGISTERFEATUREPARAM* param);
    // The arrow size of a mark code relative to the figure's default tip.
    static double GetTipSize(CQoFig* fig, int code);
    // The layer code of the record or of its nearest father with a layer; 1 when none.
    int GetLayerNo(CQoFig* fig, const CQoDtbRecord* record) const;

    // ---- Writing: the walk ----
    // Pushes the pen and colour of unions down into their members and counts in *count
    // the elements of "STANDARD DTB" that will be written: 1, 0 when a walk failed.
    int PrepareSaveRecords(CQoDtbCtrl* ctrl, CQoSyncUI* sync, long* count);
    // Clears the used flags and sizes the tables, then marks what the records use and
    // moves the records of scaled layers into placed part definitions.
    void PrepareLayerScales(CQoFig* fig);
    // The records of each used layer whose scale is not 1:1 (with those of every layer of
    // the same scale) into one definition named after the scale, placed once.
    void MoveScaledLayers(CQoFig* fig);
    // The sheet and the top-level records of the database: 1, 0 when a record failed.
    int WriteFeatures(CQoFig* fig, int dtbNo, CQoSyncUI* sync);
    // The paper colour as an attribute group "背景色" placed on the sheet, holding an
    // area-control hatch: the last feature's answer, 0 refused, -1 placement refused.
    int WriteBackgroundColor(CQoFig* fig, std::int32_t sheet);
    // The same-named placements of a symbol or figure node (flags: 1 the standard
    // database, 2 the arrange database, each at every depth); copies go into the list.
    int CollectChildRecords(CQoDtbRecord* node, std::vector<std::unique_ptr<CQoDtbRecord>>* list, int flags);
    // Names the arranged definitions placed exactly once at the top of the standard
    // database: they are written as part figures. 0 without a database control.
    int RegisterArrangedDefinitions(CQoFig* fig, int dtbNo);
    // Makes *part free by counted suffixes (the key follows the counter): 0, -1 when
    // the counter runs out.
    int MakeUniquePartName(const CQoDtbRecord* record, std::string* part, std::string* key);

    // A picture node as an image file in the output folder and a raster group placed in
    // the current assembly: 1 when left out (the 2.0 limit, a name too long or taken), 0
    // when it failed, else the answer of the last feature added. The number is not used.
    int WriteRaster(long recordNo, CQoDtbRecord* record, REGISTERFEATUREPARAM* param);

    // Puts the target's file name into the FILE_NAME header of the file written at
    // m_strFilePath. Always 1; the file is left as it was when it cannot be read, has no
    // such header, or the new name is more than 256 bytes longer than the old one.
    int FixHeaderFileName();

    // ---- Writing: the code tables ----
    // Each writes its table through the open exchange file from the used flags of the
    // save (or, by the bits of m_nOptimizeAttr, every entry) and keeps how kernel values
    // map to codes: layer 1 when a layer was written, else 0; colour and line type 0
    // without the figure's settings or styles, else 1; width and font 1.
    int WriteLayerTable(CQoFig* fig);
    int WriteColorTable(CQoFig* fig);
    int WriteLineTypeTable(CQoFig* fig);
    int WriteLineWidthTable(CQoFig* fig);
    int WriteFontTable(CQoFig* fig);
    // The code (position + 1) of a written layer, 0 when it was not written.
    int GetLayerIndex(int layerNo) const;
    // The SXF colour of colour number c (1 to 256) or, for any other c, of pen p's
    // palette entry; 0 when not written.
    int FindColorCode(const ColorInfo& colors, int c, int p) const;
    // The SXF line type of the figure's style number; 0 when there is no such style.
    int FindLineTypeCode(CQoFig* fig, int styleNo) const;
    // The width code of pen p: 1 outside the table.
    int GetPenWidthCode(int p) const;
    // The codes of one record: colour of points, curves and texts (else 0), line type of
    // curves and marker of points (else 0), width of points, curves and texts (else 1).
    int GetColorCode(const ColorInfo& colors, const CQoDtbRecord& record) const;
    int GetLineTypeCode(CQoFig* fig, const CQoDtbRecord& record) const;
    int GetLineWidthCode(const CQoDtbRecord& record) const;
    // The width code of pen p, registered with the exchange on first use.
    int EnsurePenWidthCode(const ColorInfo& colors, int p);
    // The font code written for the style (0 when it was not written); the slant follows
    // the style's italic flag.
    int GetFontCode(CQoFig* fig, int fontStyleNo, double* slant) const;

    // ---- Symbols, point markers, rasters and hatches ----
    // A kind-11 feature as a placement of a built-in tile symbol, or else as an
    // undefined-symbol record: 1 when written, 0 for a null argument, another kind, a
    // placement that cannot be opened, or an undefined-symbol record that cannot be
    // written (logged to sync when given). A layer code outside the layer table throws
    // CInvalidArgException.
    int ReadSymbol(CQoDtbCtrl* ctrl, int dtbNo, const QoSxfFeatureRecord* feature, CQoSyncUI* sync,
                   CQoFig** figure);
    // The definition of a built-in tile symbol named by the kind-11 feature (the one there
    // is, when defined already): its record number, 0 for any other name or a failure.
    // Without lookUp the caller knows the figure holds no definition of that name.
    std::uint32_t MakeHatchStyleSymbol(CQoFig* fig, const QoSxfFeatureRecord* feature, bool lookUp = true);
    // The feature as an undefined-symbol record into record (a fresh one when null),
    // written into the database: 1 written, else 0.
    int ReadUndefinedSymbol(CQoDtbCtrl* ctrl, int dtbNo, const QoSxfFeatureRecord* feature, CQoFig** figure,
                            CQoDtbRecord* record);
    // 1 for a name of the built-in tile symbols (with asDefinition: their definition names).
    static int IsHatchStyleSymbolName(const char* name, int asDefinition);
    // The seven marker symbols (code 0) or one of them (1 to 7) into the figure, each only
    // when it is not defined yet, so that a second read adds nothing: for one code its
    // definition's number, for 0 the number of definitions there are afterwards; 0 for a
    // null figure or a code above 7. Code 0 sets m_bMarkerFlag. Without lookUp the caller
    // knows the figure holds none of them.
    int MakeMarkerSymbols(int code, CQoFig* fig, bool lookUp = true);
    // The kind-8 feature as a marker record, from the point record the dispatcher
    // prepared (its layer, pen, colour and point kind are kept): 1 written, else 0.
    static int ReadPointMarker(const QoSxfFeatureRecord* feature, CQoFig** figure, int dtbNo, CQoDtbRecord* prepared);
    // The fill or hatch feature (kinds 18 to 21) as a hatching with its boundary loops
    // from the curve work database: 1 (also for other kinds), 0 for a null argument. No
    // loop found leaves the hatching without loops and parameters.
    int ReadHatching(const QoSxfFeatureRecord* feature, CQoFig** figure, CQoHatching* hatching);
    // The record numbers of the composite curves with those ids in the curve work
    // database, in database order, at most `limit` of them.
    std::vector<std::uint32_t> FindBoundaryNodes(const std::vector<int>& ids, std::size_t limit) const;

    // The picture's raster file kind: 12 TIFF, 10 JPEG, 0 none.
    static int GetSxfRasterKind(CQoPicture* picture);
    // The raster check of the save preparation (a record-walk callback; context: the
    // three words allowed, accepted, deleted flag): 0, -1 for a null context. Deletes
    // from the database walked, which is the working copy of a save.
    static int CheckSxfRaster(std::uint32_t flags, CQoDtbRecord* record, long context);

    // The writers of the record walk (target: the walk's context, figure and database).
    // Each answers what the last qoSXFAddFeature answered, 0 when the record is not one
    // it writes or a step fails.
    static int WriteHatchStyleSymbol(std::uint32_t flags, CQoDtbRecord* record, const SxfWriteTarget& target);
    // 0 is also reported to the target's progress log.
    static int WriteUndefSymbol(std::uint32_t flags, CQoDtbRecord* record, const SxfWriteTarget& target);
    // A marker record or a placement of a marker symbol as a point marker.
    static int WriteMarker(CQoDtbRecord* record, const SxfWriteTarget& target);
    // A hatching node as boundary assemblies and a hatch feature; 1 when it went out as
    // plain elements or a tile hatch without a tile symbol wrote its boundaries only.
    static int WriteHatching(std::uint32_t flags, CQoDtbRecord* record, const SxfWriteTarget& target);
    // SXF 2.0 has no area control: its drawn boundaries go out as plain curves. 1, -1
    // when a boundary element has no SXF form.
    static int WriteAreaControlCurves(CQoHatching& hatching, const SxfWriteTarget& target);
    // The record's layer (or its nearest father's) as its SXF layer code: 0 when that
    // layer was not written, 1 without any layer or when a father cannot be read.
    int GetLayerNo(CQoFig* fig, int dtbNo, const CQoDtbRecord& record) const;

    // ---- Fields ----
    int m_nConvKind = 1;
    CString m_strTypeName = "SXF(SFC)";
    CString m_strExt = ".sfc";
    CString m_strLibPath;
    int m_bInitialized = 0;
    int m_nReadFaults = kReadNotTried;
    CString m_strModuleDir;
    CString m_strParamName;
    int m_bWhiteBack = 0;
    CString m_strTemplate;
    int m_nOptimizeAttr = 0;
    CString m_strFilePath;
    CString m_strTargetPath;
    std::vector<std::uint16_t> m_arrLayerMap;
    int m_anPredefColorIndex[16] = {};
    std::vector<std::uint32_t> m_arrColorMap;
    std::vector<CString> m_arrLineTypeName;
    // While a drawing is read, only the reading changes the style table and the line type
    // names, and it forgets these each time: each code's style is then looked up by name
    // (a walk over the table) once per drawing instead of once per feature.
    struct LineStyleSeen {
        const CQoLineStyleCtrl* styles = nullptr;
        int number = 0;
    };
    mutable LineStyleSeen m_aLineStyleSeen[33];
    bool m_bKeepLineStyles = false;
    std::uint32_t m_nLineTypeBits = 0;
    std::vector<CString> m_arrFontName;
    CString m_strTmpDtbName;
    std::map<std::string, std::string> m_mapNamesA, m_mapNamesB, m_mapNamesC;
    std::vector<std::uint16_t> m_arrFontMap;
    CQoWidthCodeAray m_arrWidthCode;
    double m_dMinValueA = 0.0;
    double m_dMinValueB = 0.0;
    int m_bMarkerFlag = 0;
    std::vector<SxfRasterFrame> m_arrRasterFrames;
    std::map<std::string, std::vector<std::uint8_t>> m_mapBlocks;
    int m_nFeatureNo = 0;
    long m_nSaveCount = 0;  // the elements a save writes, for its progress
    std::map<std::string, std::string> m_mapNamesD;
    int m_nOutputVer = 0;
    CQoSxfAttributeXMLTag m_xmlAttr;
    int m_nRasterCount = 0;
    int m_nRasterLimit = -1;
    int m_nDefLayerCode = 0, m_nDefColorCode = 0, m_nDefLineTypeCode = 0, m_nDefWidthCode = 0;
    int m_nInputLevel = 0;
    std::uint32_t m_nReadOption = 0;
    std::uint32_t m_nWriteOption = 1;
    struct RecTarget {
        std::int32_t dtbNo;
        std::int32_t recNo;
    };
    std::vector<RecTarget> m_arrRecTarget;
    std::map<std::string, std::string> m_mapWorkFolder;
    // Composite-curve id to its nodes in the work database, in the order written (the
    // database's order), so that a hatching finds its boundaries without a walk over
    // the whole database; emptied with the work database.
    std::map<int, std::vector<std::uint32_t>> m_mapCurveNodes;
    int m_anUserColorSet[256] = {};
    // Set by a save's usage pass when a picture goes out as a raster: the tables then
    // enable colour 4, line type 1 and width 1.
    int m_bRasterOut = 0;
    // Set by the usage pass when a displayed record will be written.
    int m_bHasFeatures = 0;
    // Font-style number to the font code written for the style, whatever name it was
    // written under.
    std::map<int, int> m_mapFontStyleCode;
    // The user widths registered by the width table of this save (width, code).
    std::vector<std::pair<float, int>> m_arrUserWidth;

    // While a save runs (m_bIndexNodes set): the placement nodes of the standard (0) and
    // the arrange (1) database by node name, in database order, built on first need so
    // that finding a part's placements walks the databases once per save.
    std::map<std::string, std::vector<std::unique_ptr<CQoDtbRecord>>> m_mapNodeIndex[2];
    int m_bIndexNodes = 0;
    int m_bNodeIndexBuilt = 0;

    // Filled while SXF groups are read; asked by the writers' text preparation.
    std::map<std::string, std::string> m_mapGroupNames;  // group name -> key
    std::map<std::string, SxfGroupPlacement> m_mapGroups;  // key -> placement

protected:
    // The library this converter's syntax needs beside the module.
    virtual const char* LibraryName() const { return "common_lib.dll"; }
    virtual int IsOwnContent(const char* path) const { return IsFeatureModeFile(path); }
    // Resets what a load builds up (before and after the read).
    void ResetReadState();
    void ClearRasterFrames() { m_arrRasterFrames.clear(); }
};

class CQoP21Conv : public CQoSfcConv {
    VT_DECLARE_DYNCREATE(CQoP21Conv)

public:
    CQoP21Conv();

protected:
    const char* LibraryName() const override { return "common_lib_AP202.dll"; }
    int IsOwnContent(const char* path) const override { return IsAP202File(path); }
};

class CQoSfzConv : public CQoSfcConv {
    VT_DECLARE_DYNCREATE(CQoSfzConv)

public:
    CQoSfzConv();
    int CheckLibrary() override;
    // By content: a zip archive holding an entry with the drawing's extension.
    int IsLoadEnable(const char* path, int pass) const override;
    // Unpacks, reads the drawing found, and removes the work folders whatever happened.
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    // The plain save into a work folder, packed into the archive at the path: 1 when
    // the drawing was written, packed and moved into place.
    int DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* name) override;

protected:
    int IsZipOfKind(const char* path) const;
};

class CQoP2zConv : public CQoSfzConv {
    VT_DECLARE_DYNCREATE(CQoP2zConv)

public:
    CQoP2zConv();

protected:
    const char* LibraryName() const override { return "common_lib_AP202.dll"; }
    int IsOwnContent(const char* path) const override { return IsAP202File(path); }
};

// The SXF predefined colours (COLORREF, red in the low byte), codes 1 to 16, and widths
// in millimetres, codes 1 to 9.
inline constexpr std::uint32_t kSxfPredefinedColours[16] = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080,
};
inline constexpr float kSxfPredefinedWidths[9] = {0.13f, 0.18f, 0.25f, 0.35f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f};

// The registered converters of the loaded library.
CQoSfcConv& SavrelSfcConverter();
CQoP21Conv& SavrelP21Converter();
CQoSfzConv& SavrelSfzConverter();
CQoP2zConv& SavrelP2zConverter();

// ---- Numeric helpers of the reader ----
// The value printed with that many decimals and read back, a tie in the printed form
// moved away from zero first; a negative value that prints as zero gives 0.0.
double RoundByDigits(double value, int digits);
// Both coordinates within 10^-|digits| after rounding (digits > 0), or within the kernel's
// tolerance unrounded (digits <= 0).
// The part-name kind of a node: 1 and 2 part figures, 3 drawing group, 4 drawing part,
// 5 marker symbol, 6 contour group, 7 attribute group, 0 none of these.
int ClassifyFigureNode(const CQoDtbRecord* record);
// The SXF part name of a node into out (257 bytes): 0 for a record that is no node.
int MakeSxfNodeName(const CQoDtbRecord* record, char* out, int withCounter, unsigned counter);
// 1 and the scale a node carries through its layers; 0 and (1, 1) when none or mixed.
int GetPlacementScale(CQoDtbRecord* record, double* scale);
int CheckChildLayerScale(std::uint32_t flags, CQoDtbRecord* child, long data);
// A record walk callback: a heap copy of each child appended to the
// std::vector<std::unique_ptr<CQoDtbRecord>> given as user value; 0 goes on.
int CollectChildRecordCopy(std::uint32_t flags, CQoDtbRecord* child, long data);
// Non-zero for a record that is or lies in a dimension node (its line ends are written
// by the dimension writers).
int IsInSxfDimension(CQoDtbCtrl* ctrl, int dtbNo, const CQoDtbRecord& record);
// 1 for a dimension node that is written as a dimension.
int IsSxfDimensionNode(CQoDtbRecord* record);
int ArePointsEqual(const DPoint& a, const DPoint& b, int digits);

// "BaseModule::Figure::" (prefix mode 2) or "BaseModule::Symbol::" (1), the tag of the
// figure's kind with the counter (none for 0) and "]_", then the figure's name; 0 for an
// assembly that is no composite figure of kind 1 to 4.
std::int32_t MakePartName(const QoSxfAssemblyInfo* assembly, int counter, char* out, int prefixMode);
// True when the drawing group's name stands for a raster image: "$$RASTER$$" and the
// file name, an ATRU group whose attribute is "画像" (with a buffer: and has a value), or
// an ATRF group whose SAF figure has a non-empty "画像". The file name goes into out
// (257 bytes) when given.
int GetRasterGroupFile(const char* name, const CQoSxfAttributeXMLTag* tree, char* out);

// The read callbacks handed to the exchange (their user word is the SxfReadContext).
std::int32_t ReadSxfLayer(std::int32_t code, const char* name, std::int32_t visible, void* context);
std::int32_t ReadUserColour(std::int32_t code, std::int32_t red, std::int32_t green, std::int32_t blue,
                            void* context);
std::int32_t ReadUserLineType(std::int32_t code, const char* name, std::int32_t count, const double* pitches,
                              void* context);
std::int32_t ReadSxfFont(std::int32_t code, const char* name, const char* face, double first, double second,
                         void* context);
std::int32_t ReadLineWidth(std::int32_t code, double width, void* context);
std::int32_t ReadSheetFeature(QoSxfFeatureRecord* feature, void* context);
std::int32_t ReadFigureFeature(QoSxfFeatureRecord* feature, void* context);
std::int32_t ReadSxfAssembly(QoSxfAssemblyInfo* assembly, void* context);
std::int32_t ReadCurveMember(QoSxfFeatureRecord* feature, void* context);

// The two converters of the PDF plug-in: CQoWendle writes figures as PDF files (".pdf")
// through libharu, one page per output area or per layer, layers as optional content;
// CQoAdobeAIConv, derived from it, is the Illustrator reader (".ai") and never saves.
// One static object of each registers with the kernel's figure manager while
// libWendle.so loads (wendle_module.cpp), the Illustrator reader first.
//
// Settings: the option fields below, named by their settings keys. They are kept in the
// selection file "<Class>.ini", the parameter files "<name>.prm" and "FileMenu.ini", all
// in the user's config folder for the plug-in (SettingsFolder), never beside the library.
//
// Results: 1 success, 0 failure, as each operation says.
#pragma once

#include <hpdf.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_converter.h"
#include "platform/files/mapped_file.h"
#include "platform/pdf/content_limits.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoFontStyle;
class CSFontFaceToPath;
struct ChrInfo;
struct DtElement;
class CQoCurveRec;

// One dash pattern of the writer: the line style's number and its dash and gap lengths
// in output units (1 to 120 each), twice the number of pairs of them.
struct _tPDFLINEPITCH {
    std::int32_t StyleNo = 0;
    std::int32_t Count = 0;
    std::uint16_t Values[20] = {};
};

// One entry of the reader's pen-width table.
struct _PDFPENINFO {
    std::uint16_t Value = 0;
    std::uint16_t PenNo = 0;
    float Width = 0.0f;
};

// A resource name of the page being read with the object it names. Object numbers are
// 32-bit: files with more than 65535 objects are common.
struct _PDFLABELTOOBJNO {
    char* Name = nullptr;  // owned; freed by ClearLabelList
    std::uint32_t ObjNo = 0;
};

// One object of the reader's object index. Text points into the mapped file or into an
// inflated object stream; StreamLength has bit 31 set while it is still the number of
// the object that holds the length.
struct _tPDFObj {
    std::int32_t ObjNo = 0;      // kXrefObjNo for a cross-reference section
    std::int32_t Container = -1; // -1 in the file, else the object stream's number
    const char* Text = nullptr;
    std::int32_t Kind = 0;
    std::int32_t SubType = 0;
    std::int32_t Filter = 0;
    std::int32_t TextLen = 0;
    std::int32_t StreamOffset = 0;
    std::uint32_t StreamLength = 0;
    // Where the object stands in the file (its own or its object stream's offset): of two
    // objects with one number the later one is the current one (incremental updates).
    std::int64_t FileOrder = 0;
};

// One picture or form of the page being read. Object numbers are 32-bit, as in the index.
struct _PDFIMAGEINFO {
    std::int32_t ObjNo = 0;
    std::int32_t SMaskNo = 0;   // /SMask, 0 when none
    std::int32_t Width = 0;     // pixels
    std::int32_t Height = 0;
    std::int32_t BitCount = 0;  // of the written file
    std::string Label;          // the resource name with its "/"
    std::string FileName;       // the written file's path; empty for a form
};

// One ToUnicode range: codes First to Last map to Unicode, Unicode + 1, ... All three are
// unsigned 32-bit (two-byte codes and values above U+7FFF are common).
struct _PDFFONTUNICODEMAP {
    std::uint32_t First = 0;
    std::uint32_t Last = 0;
    std::uint32_t Unicode = 0;
};

// One font resource of the page being read.
struct _PDFFONTINFO {
    std::int32_t ObjNo = 0;
    std::int32_t StyleNo = 1;    // the figure's font style for it, 1 when none fits
    std::int32_t Descent = 0;    // /Descent of the descriptor
    std::int32_t CodePage = 0;   // of the text
    std::uint32_t Flags = 0;     // descriptor flags: 0x40 italic, 0x40000 bold, 0x80 vertical
    double Size = 1.0;           // set by "Tf"
    std::string Label;           // the resource name with its "/"
    std::string StyleName;       // face plus " I", " B" or " BI"
    std::string FontName;        // the name libharu knows it by
    std::string EncodingName;
    std::vector<_PDFFONTUNICODEMAP> Map;
    HPDF_Encoder Encoder = nullptr;  // a CMap encoder of the measuring document
};

// The text state that travels with the graphics-state levels.
struct _PDFTEXTSTATE {
    double Tm[6] = {1, 0, 0, 1, 0, 0};
    double Tx = 0;  // the text position, moved by each text written
    double Ty = 0;
    double LineX = 0;  // the start of the line, which "Td", "TD" and "T*" move
    double LineY = 0;
    double FontSize = 0;
    double CharSpace = 0;
    double Leading = 0;
    int RenderMode = 0;
    double LineWidth = 0;
    int Font = -1;  // index into the page's font table
};

// One graphics-state level: its matrix (a, b, c, d, e, f) and the line attributes and
// text state it saved.
struct _PDFGSSTATE {
    std::array<double, 6> Matrix{1, 0, 0, 1, 0, 0};
    LinAttr SavedAttr{};
    _PDFTEXTSTATE SavedText{};
};

// A saved decode-buffer state around a nested stream.
struct _tPDFEXPANDBUFF {
    std::int32_t Position = 0;  // offset from the buffer's base
    std::int32_t Length = 0;
    std::int32_t Capacity = 0;
    std::int32_t GsDepth = 0;
};

// What the element drawer needs of the page being drawn.
struct WendlePageContext {
    CQoFig* fig = nullptr;
    int dtbNo = 0;
    class CQoWendle* converter = nullptr;
    CQoSyncUI* sync = nullptr;
    int recordCount = 0;
    int highestPercent = 0;
};

class CQoWendle : public CQoConverter {
    VT_DECLARE_DYNCREATE(CQoWendle)

public:
    CQoWendle();
    ~CQoWendle() override;

    const char* GetFileTypeString() override { return m_strFileType; }
    const char* GetFileExtString() override { return m_strFileExt; }
    const _tagQOAUT_PARAM* GetAutParamMap() override;
    // 0 when the property was taken, 1 when the kernel's table refused it.
    int SetProperty(const char* name, const VARIANT& value) override;
    // 1 with a value, else 0.
    int GetProperty(const char* name, VARIANT& value) const override;
    // 0 when the host's base attribute bit 2 is set; 1 without a path; else 1 for ".pdf".
    int IsSaveEnable(const char* path, int pass) const override;
    // Writes the figure (which stays as it is) through a temporary file beside the
    // target: 1 written, 0 when nothing was written (a cancel, a failure), and then no
    // file is left at the path.
    int DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* option) override;
    // 1 when the reader takes the file: by its extension, or (pass 1) by its first bytes.
    int IsLoadEnable(const char* path, int pass) const override;
    // Reads a PDF, PostScript or EPS file into the figure: 1 read to the end, 0 refused
    // or stopped.
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    // 0 when the host's base attribute bit 1 (value 2) is set, else 1.
    int IsPropertyEnable() const override;
    // The option sheet (options/wendle_prop_sheet.cpp): flags 0x10 output file page, 0x20
    // mail page, 0x40 file-menu settings, low two bits the first page. 1 after OK.
    int DoProperty(CWnd* parent, int flags) override;
    // "Wendle.chm" beside the library: 1 when it exists / was shown.
    int IsHelpEnable() const override;
    int DoHelp(CWnd* parent) override;

    // ---- Settings ----
    // The library's folder with its closing separator; 0 when the module is unknown.
    int FindPlugInFolder();
    // The folder of the selection, parameter and file-menu files, with its separator:
    // "Wendle/" in the user's config folder.
    static CString SettingsFolder();
    int ReadParamFile(const char* path);
    int WriteParamFile(const char* path);
    int IsOwnParamFile(const char* path) const;
    void LoadCurrentParam();
    void SaveParamSelection();
    const char* RuntimeClassName() const;

    // ---- Writing (wendle_write.cpp and the files beside it) ----
    int WriteArea(CQoSyncUI* sync);
    void WriteLayerGroups();
    void BeginLayerPage();
    void BeginLayerContent(int layerNo);
    void EndLayerContent();
    static int ExpandLineEnds(std::uint32_t flags, CQoDtbRecord* record, long converter);
    void PrepareHatchings();
    void SetInfoDate(HPDF_Dict dict, const char* entry, const struct tm& local);
    HPDF_Dict GetInfoDict();
    void ReleaseWorkData();
    static int VisitRecord(std::uint32_t flags, CQoDtbRecord* record, long context);
    int DrawRecord(CQoDtbRecord* record, WendlePageContext* context, int level);
    int DrawNodeChildren(CQoDtbRecord* node, WendlePageContext* context, int level);
    int DrawPointMarker(int kind, DPoint centre);
    int DrawArc(const DtArc& arc);
    int DrawEllipse(const DtEllipse& ellipse);
    void SelectPen(const LinAttr& attr, int fill);
    int DrawHatching(CQoDtbRecord* node, WendlePageContext* context, int level);
    void BuildLinePitchTable();
    int DrawPicture(CQoDtbRecord* node, WendlePageContext* context, int level);
    int EmbedFigureFiles();
    HPDF_Dict AttachFile(const char* path, const char* description, int flags);
    int SetAttachBaseFolder(const char* folder);
    int DrawTextRecord(CQoDtbRecord* record, WendlePageContext* context, int level);
    int DrawText(CQoDtbRecord* record, int scaled);
    int DrawTextOutlines(DPoint position, const ChrInfo& info, const std::string& text);
    // The outlines' path operators at the position into the page's current stream; the
    // points drawn widen bounds when given. 0 when the layout failed.
    int TraceTextOutlines(DPoint position, const ChrInfo& info, const std::string& text, DRect* bounds);
    // The form that draws the text's outlines at the origin, made on its first use; null
    // when the outlines hold something a form cannot be made of.
    HPDF_Dict OutlineForm(const ChrInfo& info, const std::string& text);
    HPDF_Font GetPdfFont(const CQoFontStyle* style, int codePage, int* outFlag);
    // Registers the style's installed TrueType file once per file: 1 when a font was had
    // and its encoding came from the code page, else 0; the libharu name into outName
    // (at least 128 bytes) when given.
    int LoadWinTTFont(const CQoFontStyle* style, int codePage, const char* encoding,
                      char* outName);
    // The temporary folder's next image file name with the extension.
    std::string NextTempImageName(const char* ext);

    // ---- Reading helpers (wendle_read_util.cpp) ----
    // The first match of the pattern from start on, or null. With an end the search is
    // bounded and zero bytes are ordinary; without one it stops at the first zero byte.
    // A "(" followed by FE FF (a UTF-16BE literal) is compared from its text's ")" on;
    // the search steps over double-byte characters whole.
    static const char* SearchText(const char* start, const char* pattern, const char* end);
    // Splits a copy of at most count bytes of the source in the token work buffer, at the
    // delimiters (" >/]\r\n" when null), into at most max tokens; a token after a "/"
    // that was skipped as a delimiter keeps its slash. The number of tokens, or -1
    // without a work buffer. The tokens stay valid until the next split.
    int SplitTokens(const char* source, int count, int max, char** tokens,
                    const char* delimiters);
    // For sorting the pen-width table: by width, then by pen number; never 0.
    static int ComparePenWidths(const _PDFPENINFO& a, const _PDFPENINFO& b);
    // The code that the encoder's CID ranges give the identifier, or 0.
    static HPDF_UINT16 MapCodeByRanges(HPDF_Encoder encoder, HPDF_UINT16 id);
    // The number of the figure's font style with the face of the given (plain) style and
    // the wanted bold and italic attributes; with create, such a style is added when
    // missing. -1 when there is none.
    int FindStyleVariant(int style, int bold, int italic, int create);
    static int ClearLabelList(std::vector<_PDFLABELTOOBJNO>& list);

    // ---- Object index, streams and parsers (wendle_read_index.cpp) ----
    static constexpr std::int32_t kXrefObjNo = 268435455;
    static constexpr std::size_t kDecodeCapacity = 8388608;
    enum PdfKind { kKindCatalog = 1, kKindPages = 2, kKindPage = 3, kKindSMask = 5,
                   kKindExtGState = 6, kKindMetadata = 7, kKindXRef = 8, kKindXObject = 10,
                   kKindFont = 11, kKindFontDescriptor = 12, kKindObjStm = 13 };
    enum PdfSubType { kSubImage = 4096, kSubNumber = 4097, kSubForm = 4098, kSubType0 = 4099,
                      kSubTrueType = 4100 };
    enum PdfFilter { kFilterFlate = 1, kFilterDCT = 2, kFilterCCITT = 3, kFilterASCII85 = 4,
                     kFilterLZW = 5, kFilterFlateDCT = 6 };
    // 1 when the file is mapped and the decode buffer exists, else 0.
    int MapPDFFile(const char* path);
    // Indexes the mapped file: objects, cross-reference sections, indirect lengths and
    // the objects inside object streams.
    void ScanPDFObjects();
    // The same for bytes the caller keeps alive until ReleasePDFFile (tests, fuzzing).
    void IndexPDFData(const char* data, std::size_t size);
    void ClassifyPDFObj(_tPDFObj* obj) const;
    void ResolveIndirectLengths();
    void ExpandObjectStreams();
    // The first entry of the kind, or the first after the entry with the number.
    _tPDFObj* FindPDFObjByType(int kind, int objNo) const;
    // The current entry with the number, or null. The data is the object's text, or with
    // decode its stream data (inflated for Flate); status 0, -1 when the filter is not
    // decoded here, or zlib's error.
    _tPDFObj* GetPDFObj(int objNo, const char** start, const char** end, int decode,
                        int* status);
    _tPDFObj* GetPDFObj(_tPDFObj* obj, const char** start, const char** end, int decode,
                        int* status);
    int PushExpandBuff();
    int PopExpandBuff();
    int ParseObjNoArray(const char* text, const char* end, std::vector<std::int32_t>& list) const;
    int ParseLabelDict(const char* text, const char* end, std::vector<_PDFLABELTOOBJNO>& list);
    static int ParseNumbers(const char* text, const char* end, std::vector<double>& list);
    // Frees the index, the object-stream copies, the mapping and the decode buffer.
    void ReleasePDFFile();

    // ---- Document structure (wendle_read_doc.cpp) ----
    enum PdfDocKind { kDocUnknown = -1, kDocPDF = 0, kDocContent = 1, kDocPostScript = 2, kDocEPS = 3 };
    // Sets m_nDocKind, the header line, the creator, the date and the content start from
    // the file's bytes; files of 512 bytes or less stay unknown.
    void RecognizeDocument(const char* data, std::size_t size);
    // What the content test of a file's first 64 bytes accepts.
    static int IsReadableHeader(const unsigned char* head, std::size_t size);
    // The PostScript inside an EPS file with a binary preview header: its offset and
    // length from the header, bounded by the file; 0 when the header is not there.
    static std::size_t EpsPostScriptOffset(const unsigned char* data, std::size_t size,
                                           std::size_t* length);
    // The object number after "/Encrypt" in the first cross-reference entry, else -1.
    int FindEncryptRef() const;
    // GPL Ghostscript named, and none of Haru, Adobe, Acrobat and Microsoft.
    static int IsGhostscriptProducer(const char* producer);
    // The default page rectangle (mm) from the first page tree's /MediaBox: 1 when found.
    int ReadDefaultPageRect();
    // Title, creator, producer, author and date of the information object; the producer
    // kind from the producer.
    void ReadDocumentInfo();
    // A layer for every named optional-content group of the catalog's list, hidden when
    // the group is off; the groups are mapped to their layers' numbers. The layers made.
    int ReadDocumentLayers(class CQoLayerCtrl* layers);

    // ---- Arc recovery and rounding (wendle_read_arcs.cpp) ----
    // Path entry kinds.
    enum PdfPathKind { kPathPoint = 1, kPathLine = 2, kPathPolyline = 32, kPathBezier = 35,
                       kPathArcCW = 36, kPathArcCCW = 37 };
    // Rounds count values (or count points, 2 x count values) to the RoundCoordStep grid:
    // 0 when applied or nothing to round, -1 when rounding is off or the step below 1e-8.
    int RoundCoords(int count, double* values, int points) const;
    // Replaces Bezier segments on a circle by arcs (centre and end entries), a closed run
    // of curves on one circle by a whole circle, and merges arcs of one circle. Rewrites
    // both arrays in place; returns the new length (never above n).
    int RecoverArcs(int n, DPoint* points, std::int32_t* kinds) const;

    // ---- Colours, pens and line types (wendle_read_attrs.cpp) ----
    // Step of the read's start: line types, working palette, pens, fill and clip colours.
    void PrepareReadAttributes();
    void BuildPenWidthTable();
    // A 0-based palette index for the colour (0x00BBGGRR), -1 when the palette has none.
    int GetColorIndex(std::uint32_t colour, int add);
    // A pen index (0 to 15) for a width in user-space units.
    int GetPenIndex(double width, int add);
    // A line type number for a dash array in user-space units, 0 when nothing fits.
    int GetLineStyleIndex(const std::vector<double>& dashes, int add);
    // The matrix from user space to millimetres: every level's matrix, the top one first
    // (the base matrix alone while there are no levels).
    void GetCTM(double out[6]) const;

    // ---- Graphics-state matrices (wendle_read_transform.cpp) ----
    // The three levels a page starts with: the base matrix times the user unit, the
    // rotation (degrees, the page's /Rotate negated) and the content level.
    void SetupPageTransform(double userUnit, double angle);
    // Maps points from user space into millimetres through every level, the top first.
    void TransformPoints(int count, DPoint* points) const;
    // "cm": the operand matrix is concatenated onto the top level's matrix.
    void ConcatTopMatrix(const double m[6]);

    // ---- Content-stream interpreter (wendle_read_content.cpp) ----
    // Reads one content stream into "STANDARD DTB": 0 at its end, -1 without the element
    // store or when the user stopped (the abort flag is then set). position is the
    // stream's place among the page's contents (0: the page's first).
    int InterpretContent(_tPDFObj* obj, const char* start, const char* end, int position);
    // Pushes a level with the matrix carrying the given line attributes.
    void PushGsLevel(const std::array<double, 6>& matrix, const LinAttr& saved);
    // One page object: its resources, rotation, user unit and media box, then its
    // contents through the interpreter. 0 read, -1 no such object, -2 no contents.
    int ReadPDFPage(int objNo);
    // Every page object in file order; the figure area grows with them and later pages
    // lie below the earlier ones.
    void ReadPDFPages();
    // ---- Fonts and text (wendle_read_fonts.cpp) ----
    // Fills the page's font table from the font resources; the number of entries.
    int LoadPDFFonts(const std::vector<_PDFLABELTOOBJNO>& list);
    // The text of a string operand (a literal, a hexadecimal string or a TJ array) in the
    // default code page, decoded with the font's ranges or encoder when given.
    std::string DecodePDFString(const char* start, const char* end, const _PDFFONTINFO* font) const;
    // Handles a text operator; false for any other operator.
    bool TextOperator(std::string_view op, std::string_view chunk, const std::vector<double>& nums, int layer,
                      int dtb, bool* inText);
    // Writes the text of a "Tj" or "TJ" operand at the text position and moves the
    // position past it: 1 written, else 0.
    int PlacePDFText(const char* operand, const char* end, int layer, int dtb);
    // The width libharu gives the text in the font at the size (0 when it has no such
    // font), in the size's units.
    double MeasurePdfText(const _PDFFONTINFO* font, const std::string& text, double size, double spacing);
    void ClearPDFFonts();
    // The scratch document that measures texts and holds the CMap encoders: 1 when open.
    int OpenMeasureDocument();
    void CloseMeasureDocument();

    // ---- Pictures (wendle_read_images.cpp) ----
    // Writes every image of the list into the read's picture folder and fills the page's
    // picture and form table; the number of files written.
    int ExtractPDFImages(const std::vector<_PDFLABELTOOBJNO>& list);
    // Places the entry's picture as the top graphics state gives it: 1 written, else 0.
    int DrawPDFImage(const _PDFIMAGEINFO& entry, int layer, int dtb);
    // Ends the page's table; with EmbedPic the files go too.
    void ClearPDFImages();
    // End of the read: the table, and the folder when the pictures were embedded.
    void ReleaseImageFolder();
    // The read's own folder under the kernel's temporary folder, made on first use with
    // its separator; empty when it cannot be made.
    std::string ImageFolder();
    // A stream's bytes as they stand in the file, bounded by the object.
    static void RawStream(const _tPDFObj* obj, const char** start, const char** end);
    // Writes a mapped path: its segments as elements, or with a hatching builder as the
    // loops of one hatched area in the fill colour. A stroked curve is built in `curve`,
    // whose buffers serve the curves to come.
    void EmitPath(const std::vector<DPoint>& points, const std::vector<std::int32_t>& kinds,
                  const LinAttr& attr, int layer, int dtb, class CQoHatching* hatching, CQoCurveRec* curve);

    // ---- Option fields, by their settings keys ----
    // [Option]
    int DPI = 72;
    int LayerType = 0;
    int PageByLayer = 0;
    int EmbedFigFile = 0;
    int EmbedLinkFile = 0;
    int DispBkReverse = 1;
    int MonoCrome = 0;
    int OutEntPoint = 1;
    int OutAuxLine = 1;
    int Compress = 15;
    int ImageShrink = 0;
    int TransParent = 0;
    int DispTextDetail = 0;
    int FontUsage = 0;
    int UseVectorFont = 0;
    int OutPDFVersion = 1;
    int bExpandTrueType = 1;
    int nExpandTrueType = 0;
    // [ReadOption]
    CString Template;
    int ReadFillMode = 3;
    int ReadStrokeMode = 1;
    int ReadClipPathMode = 0;
    int ReadLayer = 1;
    int ReadSMASK = 1;
    int ReadText = 1;
    int ReadFont = 1;
    int ReadColor = 1;
    int ReadForm = 1;
    int ReadLineWidth = 1;
    int ReadLinePattern = 1;
    int ReadFontBaseLine = 0;
    int ReadTIFFBlackWhite = 1;
    int ReadFillRGB = 0xFF0000;
    int ReadClipRGB = 0x800000;
    int BezeirToArc = 0;
    double BezeirToArcDelta = 0.01;
    int RoundCoord = 0;
    double RoundCoordStep = 0.001;
    // [File-PDFOut], [File-PDFMail]
    CString TargetFolder;
    int OverWrite = 0;
    int FileBrowse = 0;
    int FolderSpecify = 0;
    int ShellLaunch = 0;
    int FileNoDialog = 0;
    int BindFigFile = 0;
    int BindLinkedFile = 0;
    int CheckAllFigs = 1;
    // Run-time values reached only by name.
    int bAbort = 0;
    int EntityCount = 0;
    int EmbedFailed = 0;
    int EmbedPic = 1;

    // ---- Other state ----
    CString m_strFileType = "PDF Files";
    CString m_strFileExt = ".pdf";
    CString m_strDefaultTemplate = "Read_PDF.ght";
    CString m_strPlugInFolder;
    CString ParamName;
    int Initialized = 0;
    int FileMenuMode = 0;
    std::vector<DRect> m_OutputAreas;
    std::vector<unsigned> m_SelectedFigs;
    std::unique_ptr<CSFontFaceToPath> m_pFaceToPath;
    std::map<std::string, std::string> m_FontNameCache;
    std::map<std::string, std::string> m_FontFileCache;

    // ---- Reader state ----
    CQoFig* m_pReadFig = nullptr;
    std::vector<char> m_TokenBuffer;  // 1024 bytes once the reader first splits

    std::vector<std::unique_ptr<_tPDFObj>> m_PDFObjs;
    std::unordered_map<std::int32_t, _tPDFObj*> m_PDFObjByNo;
    std::vector<std::unique_ptr<std::vector<char>>> m_ObjStmData;
    std::unique_ptr<platform::files::MappedFile> m_pMapped;
    const char* m_pView = nullptr;
    std::size_t m_nViewSize = 0;
    // Not zero-filled: only what a stream inflates into it is read, and its pages are
    // then touched only as far as the streams reach.
    std::unique_ptr<char[]> m_DecodeBuffer;
    std::size_t m_nDecodeBufferSize = 0;
    std::size_t m_nDecodePos = 0;
    std::size_t m_nDecodeLen = 0;
    std::size_t m_nDecodeCapacity = 0;
    // Streams that did not fit behind the enclosing ones, kept until the stack empties:
    // blocks of malloc, neither zero-filled nor copied as they grow where the allocator
    // can move their pages instead.
    struct FreeBytes {
        void operator()(char* p) const { std::free(p); }
    };
    std::vector<std::unique_ptr<char[], FreeBytes>> m_DecodeOverflow;
    std::vector<std::size_t> m_OverflowDepth;
    // The graphics-state levels, the page level first.
    std::vector<_PDFGSSTATE> m_GsStack;
    LinAttr m_LineAttr{};
    CQoSyncUI* m_pReadSync = nullptr;
    int m_nProgressPos = 0;
    int m_nProgressTarget = 100;
    // Resource names of the page's optional-content markers and its forms.
    std::vector<_PDFLABELTOOBJNO> m_PageLayerNames;  // ObjNo holds the layer number
    std::vector<_PDFLABELTOOBJNO> m_PageXObjects;
    std::vector<_PDFIMAGEINFO> m_PageImages;
    std::vector<_PDFFONTINFO> m_PageFonts;
    _PDFTEXTSTATE m_TextState{};
    HPDF_Doc m_hMeasurePdf = nullptr;
    HPDF_Page m_hMeasurePage = nullptr;
    std::string m_strImageFolder;
    double m_dReadLineWidth = 0.0;
    DRect m_PageRect{};
    DRect m_FigArea{};
    int m_bRotatedPage = 0;
    int m_nPageCounter = 0;
    // Optional-content group object numbers to layer numbers, for the whole document.
    std::map<std::int32_t, int> m_GroupLayers;
    ColorInfo m_ReadColorInfo{};
    ColorInfo m_ReadSavedColorInfo{};
    int m_nColorCount = -1;
    std::vector<_PDFPENINFO> m_PenWidths;
    int m_nFillOutlineColor = 0;
    int m_nClipColor = 0;
    int m_nDocKind = -1;
    int m_nProducerKind = 0;
    std::string m_strHeaderLine;
    std::string m_strDocCreator;
    std::string m_strDocTitle;
    std::string m_strDocProducer;
    std::string m_strDocAuthor;
    std::string m_strDocDate;
    const char* m_pContentStart = nullptr;
    const char* m_pDocData = nullptr;  // the PostScript of an EPS file starts past its header
    std::size_t m_nDocSize = 0;
    // PDF points to millimetres; e and f move later pages below the first.
    double m_BaseMatrix[6] = {25.4 / 72, 0, 0, 25.4 / 72, 0, 0};
    DRect m_DefaultPageRect{};
    std::vector<_tPDFEXPANDBUFF> m_ExpandStack;
    // What the page's forms may still cost to read, in bytes of their data and a share
    // per opening (platform/pdf/content_limits.h): forms that draw others twice over nest
    // into billions of openings of a few kilobytes, so the work is bound by the size of
    // the document indexed.
    platform::pdf::FormWork m_FormWork;
    std::size_t m_nIndexedSize = 0;
    // What a page leaves out of its content, by kind: the bounds of forms, then an XObject
    // whose name or object cannot be found and one that cannot be drawn.
    enum LeftOutKind {
        kLeftOutNested = static_cast<int>(platform::pdf::FormRefusal::kNestedTooDeep),
        kLeftOutDrawsItself = static_cast<int>(platform::pdf::FormRefusal::kDrawsItself),
        kLeftOutWorkSpent = static_cast<int>(platform::pdf::FormRefusal::kWorkSpent),
        kLeftOutNoName = platform::pdf::kFormRefusalKinds,
        kLeftOutNoObject,
        kLeftOutUnreadable,
        kLeftOutKinds
    };
    std::array<int, kLeftOutKinds> m_PageLeftOut{};
    // Each kind the page left out, once through the load's log with the times it came
    // ("ページ n: what (times か所)", as the PDF import tells its notices); then none.
    void TellPageLeftOut();

    // ---- Writer state, reset at the start and the end of every DoSave ----
    CQoSyncUI* m_pSync = nullptr;
    CQoFig* m_pWorkFig = nullptr;
    CQoFig* m_pSourceFig = nullptr;
    int m_nSavedCodePage = -1;
    int m_nTextCodePage = 0;
    int m_nDrawDtbNo = 0;
    int m_nStdDtbNo = -1;
    ColorInfo m_ColorInfo{};
    ColorInfo m_SavedColorInfo{};
    int m_nNestDepth = 0;
    int m_bNurbs = 0;
    HPDF_Doc m_hPdf = nullptr;
    HPDF_Page m_hPage = nullptr;
    HPDF_Outline m_hRootOutline = nullptr;
    std::uint32_t m_crStroke = 0x1000000;
    std::uint32_t m_crFill = 0x1000000;
    float m_fPenX = -99999.0f;
    float m_fPenY = -99999.0f;
    double m_dLineWidth = 0.0;
    int m_nImageCounter = 0;
    // The images of the document being written, by the stored picture and the size they
    // were made at: a picture placed many times is encoded and stored once.
    std::unordered_map<std::string, HPDF_Image> m_WrittenImages;
    // The outlines of the texts written so far, by their attributes, code page and bytes:
    // a text seen again is drawn through one form placed by its position, and the page
    // that last named the form, with that name.
    struct OutlineUse {
        HPDF_Dict form = nullptr;
        bool formless = false;
        HPDF_Page page = nullptr;
        std::string name;
    };
    std::unordered_map<std::string, OutlineUse> m_OutlineUses;
    double m_dFigScale = 1.0;
    DRect m_OutputArea{};
    int m_nDensity = 72;
    double m_dPointsPerUnit = 72.0 / 25.4;
    std::vector<unsigned> m_OutputLayers;
    std::vector<unsigned> m_LayerGroups;
    int m_bLayerGroups = 0;
    int m_nPageLayer = -1;
    int m_nPageCount = 0;
    int m_nFillCollect = -1;
    double m_dUserUnit = 1.0;
    int m_nPdfVersion = 1;
    std::vector<_tPDFLINEPITCH> m_LinePitch;
    int m_bAreaMode = 0;
    CString m_strAttachBase;
    int m_bLastAreaOk = 0;
    // The groups themselves, beside their object numbers, for the pages' resources.
    std::vector<HPDF_Dict> m_LayerGroupDicts;

protected:
    bool IsIllustratorClass() const;
};

class CQoAdobeAIConv : public CQoWendle {
    VT_DECLARE_DYNCREATE(CQoAdobeAIConv)

public:
    CQoAdobeAIConv();
    ~CQoAdobeAIConv() override;

    int IsHelpEnable() const override;
    int DoHelp(CWnd* parent) override;
    int IsSaveEnable(const char* /*path*/, int /*pass*/) const override { return 0; }
};

// The converters of the loaded library (wendle_module.cpp).
CQoWendle& WendleConverter();
CQoAdobeAIConv& WendleIllustratorConverter();
// The library's module record's handle, 0 before it attached and after it detached.
platform::win::resources::ModuleHandle WendleModule();

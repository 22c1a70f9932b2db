// The SXF output of one page: the door to the SXF engine (Csxffunc), the SXF definition
// tables with their limits (colours, line types, widths, fonts, layers), the sheet
// record, the name counters of symbols and images, and the file operations every shape
// writer goes through so that an engine error is reported in one way.
//
// Coordinates handed to the engine are millimetres on the sheet; widths given to the
// tables are points unless a name says mm.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/pdfimport/figure/figcolor.h"
#include "cad/pdfimport/figure/figlayer.h"
#include "cad/pdfimport/pipeline/brennickopt.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"

class Cfigs;
class Cfigtosxfcomlist;

inline constexpr double kFigtosxfPointsPerMm = 2.83464566;

// The coordinate lists the line writer fills for each feature, kept with the page's
// options so that their room serves every path of the page.
struct Cfigtosxflinescratch {
    std::vector<double> px, py, sx, sy;
};

// The last answer of a table look-up with what it was asked: the table's version then and
// the arguments and settings the answer depends on, as bits.
template <int Keys>
struct Cfigtosxfmemo {
    static constexpr int kKeys = Keys;
    bool valid = false;
    std::uint64_t version = 0;
    std::uint64_t key[kKeys] = {};
    int result = 0;

    bool Holds(std::uint64_t v, const std::uint64_t (&k)[kKeys]) const {
        if (!valid || version != v) return false;
        for (int i = 0; i < kKeys; ++i)
            if (key[i] != k[i]) return false;
        return true;
    }
    void Keep(std::uint64_t v, const std::uint64_t (&k)[kKeys], int r) {
        valid = true;
        version = v;
        for (int i = 0; i < kKeys; ++i) key[i] = k[i];
        result = r;
    }
};

// Memos of the last answers to 64 questions, a question's slot taken from its first four
// keys: the shapes of a page take turns with a few pens.
template <int Keys>
struct Cfigtosxfmemos {
    using Memo = Cfigtosxfmemo<Keys>;
    Memo slots[64];

    Memo& For(const std::uint64_t (&k)[Keys]) {
        std::uint64_t h = 0;
        for (int i = 0; i < 4 && i < Keys; ++i) h = (h ^ k[i]) * 0x9E3779B97F4A7C15ULL;
        return slots[h >> 58];
    }
};

// The engine, for SFC (kind non-zero) or P21 files (kind 0). A call made while no file
// is open fails, and the failure is logged in the current folder ("out.log" for SFC,
// "outAP202.log" for P21). Negative results come back unchanged.
class Csxffunc {
public:
    Csxffunc();
    Csxffunc(const Csxffunc&) = delete;
    Csxffunc& operator=(const Csxffunc&) = delete;
    virtual ~Csxffunc();

    int SetVersion(const char* version);
    // Access mode, tolerances, level and mode are passed on; the file's form (SFC or P21)
    // is the dispatcher's kind. The last argument is unused and must be null.
    int Open(const char* path, int access, double tolerance1, double tolerance2, double tolerance3, int level,
             int mode, const char* author, const char* organisation, const char* originatingSystem, void* unused);
    // Table kinds 1 layer ... 7 font; a layer's result is its SXF number.
    int WriteTable(int kind, const void* record);
    // Assembly kinds 1 sheet, 2 symbol, 3 composite curve; a curve's result is its id.
    int WriteAssembly(int kind, const void* record);
    int WriteFeature(const char* name, const void* record);
    // A fill feature once for every hatch area with a boundary curve: the record's outer
    // id and its inner ids (negative ones left out) from the area.
    template <typename Record, typename Areas>
    int WriteFillFeature(const char* name, Record* record, const Areas& areas) {
        for (const auto& area : areas.areas) {
            if (area->outerId < 0) continue;
            record->out_id = area->outerId;
            record->in_id.clear();
            for (int id : area->innerIds)
                if (id >= 0) record->in_id.push_back(id);
            record->number = static_cast<std::int32_t>(record->in_id.size());
            if (const int r = WriteFeature(name, record); r < 0) return r;
        }
        return 0;
    }
    // The oldest queued message: its number (the outputs filled), or 1 with none queued.
    int GetMessage(char* ident, int* number, char* text);
    // The file takes its place only now: a negative result means it was not written.
    int Close();
    // The file that could not be made or written since the last open: path and errno.
    const platform::sxf::SxfEngine::FileFault& LastFileFault() const { return m_engine->LastFileFault(); }

    std::int32_t kind = 1;
    // The header's time stamp as it is to stand; empty takes the time of the open.
    std::string timeStamp;
    // The batch a closed file is handed to (not owned), or null to put it in place at Close.
    platform::files::DurableBatch* batch = nullptr;

private:
    int Logged(int result, const char* operation);
    std::unique_ptr<platform::sxf::SxfEngine> m_engine;
};

struct Cfigtosxfcolourentry {
    std::int32_t used = 0;
    char name[257] = {};
    std::int32_t number = 0;
    std::int32_t red = 0, green = 0, blue = 0;
};

inline constexpr int kFigtosxfSegments = 32;
struct Cfigtosxflinetypeentry {
    std::int32_t used = 0;
    char name[257] = {};
    std::int32_t number = 0;
    std::int32_t reserved = 0;
    double segments[kFigtosxfSegments] = {};
    // The segments before the first negative one.
    int SegmentCount() const;
    // Whether SegmentCount() is n, asking first the slot that ends a list of n.
    bool HasSegmentCount(int n) const;
};

struct Cfigtosxfwidthentry {
    std::int32_t used = 0;
    std::int32_t number = 0;
    double width = 0.0;  // mm
};

struct Cfigtosxffontentry {
    std::int32_t used = 0;
    std::int32_t number = 0;
    char name[257] = {};
};

struct Cfigtosxfsheet {
    std::string name = "sheet";
    std::int32_t type = 9;
    std::int32_t orientation = 0;
    double pageWidth = 0.0, pageHeight = 0.0;    // points
    double sheetWidth = 0.0, sheetHeight = 0.0;  // mm
};

class Cfigtosxfopt;

// The layers of the document that reach the SXF layer table, with the numbers the engine
// gave them at the same index.
class Cfigtosxflayerlist : public Cfiglayerlist {
public:
    // 0, -23 over the limit with the maximum-over flag on, or a copy's error.
    int Build(Cfigtosxfopt* options, const Cfiglayerlist& layers, const Cfigtosxfcomlist& writers);
    // 0 or -9999.
    int WriteTable(Cfigtosxfopt* options);
    // The SXF number of the shape's layer (its list's last id), or 1.
    int FindLayerNo(const Cfiglayeridlist& ids) const;
    void MergeLayerFlags(Cfiglayer* copy, const Cfiglayerlist& layers, const Cfigtosxfcomlist& writers) const;
    void MakeNamesUnique(const Cfigtosxfopt* options);

    Clongtbl numbers;
};

class Cfigtosxfopt : public Cbrennickopt {
public:
    static constexpr int kMaxColours = 256;
    static constexpr int kMaxLineTypes = 32;
    static constexpr int kMaxWidths = 16;
    static constexpr int kMaxFonts = 1024;
    static constexpr int kMaxLayers = 256;
    static constexpr int kMaxUserSegments = 8;

    Cfigtosxfopt();
    ~Cfigtosxfopt() override;

    // ---- Tables ----
    void ResetTables();
    void InitPredefinedTables();
    void MarkPredefinedColour(const Cfigcolor& colour);
    // The number of a used entry of exactly that colour, or -1.
    int FindColour(const Cfigcolor& colour) const;
    // 0, or -23 over the limit with the maximum-over flag on.
    int AddColour(const Cfigcolor& colour);
    // The colour as registered: near a predefined one, white made off-white.
    void AdjustColour(Cfigcolor* colour) const;
    int GetColourNo(const Cfigcolor& colour) const;
    void MarkColourUsed(int number) {
        if (number >= 1 && number <= m_colourCount) MarkEntryUsed(m_colours[number - 1].used, m_colourVersion);
    }
    // Adjusted, marked among the predefined colours, else added: 0, or -23 over the limit
    // with the maximum-over flag on.
    int RegisterColour(const Cfigcolor& colour);

    void MarkPredefinedWidth(double points);
    int FindWidth(double points) const;
    int AddWidth(double points);
    int GetWidthNo(double points) const;
    void MarkWidthUsed(int number) {
        if (number >= 1 && number <= m_widthCount) MarkEntryUsed(m_widths[number - 1].used, m_widthVersion);
    }
    // Marked among the predefined widths, else added: 0, or -23 as RegisterColour.
    int RegisterWidth(double points);

    // The last matching predefined pattern (marked used), or -1.
    int FindPredefinedLineType(const double* segments, int count);
    // The number of a used entry that matches, or -1.
    int FindLineType(const double* segments, int count) const;
    int AddLineType(const double* segments, int count);
    void MarkLineTypeUsed(int number) {
        if (number >= 1 && number <= m_lineTypeCount) MarkEntryUsed(m_lineTypes[number - 1].used, m_lineTypeVersion);
    }
    // Predefined match, used match, else a new user line type.
    int RegisterLineType(const double* segments, int count);
    // The write-time number of a pattern: a used match or `default_linekindno`.
    int LineTypeNo(const double* segments, int count) const;

    int FindFont(const char* name) const;
    int AddFont(const char* name);

    int GetLayerNo(const Cfiglayeridlist& ids) const { return m_layers.FindLayerNo(ids); }
    Cfigtosxflayerlist& Layers() { return m_layers; }

    // ---- The file ----
    int OpenFile(const char* author);
    // 0, or -9999 when the file could not take its place.
    int CloseFile();
    int WriteTables();
    int WriteSheet();
    int BeginSymbol(const char* name, int flag);
    // The curve's id, or -9999.
    int BeginCompositeCurve(int colour, int lineType, int width, int flag);
    int WriteFeature(const char* name, const void* record);
    // A fill feature once for every hatch area with a boundary curve: the record's outer
    // id and its inner ids (negative ones left out) from the area.
    template <typename Record, typename Areas>
    int WriteFillFeature(const char* name, Record* record, const Areas& areas) {
        for (const auto& area : areas.areas) {
            if (area->outerId < 0) continue;
            record->out_id = area->outerId;
            record->in_id.clear();
            for (int id : area->innerIds)
                if (id >= 0) record->in_id.push_back(id);
            record->number = static_cast<std::int32_t>(record->in_id.size());
            if (const int r = WriteFeature(name, record); r < 0) return r;
        }
        return 0;
    }
    // Records -9999 with the engine's oldest message; -9999.
    int ReportKitError(int code);

    // ---- Names ----
    int MakeBackgroundName(std::string* out);
    void MakeImageFileName(std::string* folder, std::string* fileName);
    int MakeImageSymbolName(std::string* name, std::string* path);

    int WriteBackgroundDefinition();
    int PlaceBackground();

    // ---- Read by the writers ----
    const Cfigtosxfcolourentry& ColourAt(int i) const { return m_colours[static_cast<std::size_t>(i)]; }
    const Cfigtosxflinetypeentry& LineTypeAt(int i) const { return m_lineTypes[static_cast<std::size_t>(i)]; }
    const Cfigtosxfwidthentry& WidthAt(int i) const { return m_widths[static_cast<std::size_t>(i)]; }
    const Cfigtosxffontentry& FontAt(int i) const { return m_fonts[static_cast<std::size_t>(i)]; }
    int ColourCount() const { return m_colourCount; }
    int LineTypeCount() const { return m_lineTypeCount; }
    int WidthCount() const { return m_widthCount; }
    int FontCount() const { return m_fontCount; }
    int IsOpen() const { return m_open; }

    Csxffunc sxf;
    Cfigtosxfsheet sheet;
    int symbolCounter = 1;
    int imageCounter = 1;
    std::string backgroundName;
    Cfigcolor backgroundColour;
    // The empty document that shapes are drawn into for bitmaps (not owned).
    Cfigs* renderDocument = nullptr;
    // The page converter's list of the embedded fonts the text used, private face names
    // with their PDF names (a std::vector of pairs of std::string; not owned).
    void* pdfFontCache = nullptr;
    Cfigtosxflinescratch lineScratch;

private:
    // A pattern's count, its segments (a pen's at most 10), the tolerance, the default and
    // the maximum-over flag.
    static constexpr int kMemoSegments = 10;
    static constexpr int kLineTypeKeys = 4 + kMemoSegments;

    int Exceeded(const char* what);
    int LookUpColourNo(const Cfigcolor& colour) const;
    int LookUpWidthNo(double points) const;
    int FindOrAddLineType(const double* segments, int count);
    // False for a pattern longer than a pen's, which is not remembered.
    bool LineTypeKey(const double* segments, int count, std::uint64_t (&key)[kLineTypeKeys]) const;
    int WidthMatches(double entryMm, double points) const;

    std::int32_t m_open = 0;
    std::vector<Cfigtosxfcolourentry> m_colours;
    std::vector<Cfigtosxflinetypeentry> m_lineTypes;
    std::vector<Cfigtosxfwidthentry> m_widths;
    std::vector<Cfigtosxffontentry> m_fonts;
    int m_colourCount = 0, m_lineTypeCount = 0, m_widthCount = 0, m_fontCount = 0;
    // The codes the engine gave the entries written (0 for those not written): the file
    // numbers widths from 10 where the table numbers them from 11.
    std::vector<int> m_colourCodes, m_lineTypeCodes, m_widthCodes, m_fontCodes;
    Cfigtosxflayerlist m_layers;
    // Every change of the colour, width or line type table or its codes moves its version,
    // so that a memo of the same question at the same version holds the answer the table
    // would give. A registration is remembered only when it changed nothing: asked again of
    // the same table it changes nothing again. A line type's number is found faster than
    // its key is made, and is not remembered.
    std::uint64_t m_colourVersion = 0, m_widthVersion = 0, m_lineTypeVersion = 0;
    mutable Cfigtosxfmemos<6> m_colourNoMemos, m_widthNoMemos;
    Cfigtosxfmemos<6> m_colourRegisterMemos, m_widthRegisterMemos;
    Cfigtosxfmemos<kLineTypeKeys> m_lineTypeRegisterMemos;

    static void MarkEntryUsed(std::int32_t& used, std::uint64_t& version) {
        if (used == 1) return;
        used = 1;
        ++version;
    }
};

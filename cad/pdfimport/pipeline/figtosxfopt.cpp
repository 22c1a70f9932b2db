/*
 * Keeps the colour, line type, width and font tables of one SXF file, and drives the engine that
 * writes that file. Shapes first register what they draw with, which marks a predefined entry used
 * or adds a new one. WriteTables then writes the used entries and records the code the engine
 * gives each, and from then on the lookups answer with those codes instead of table numbers. The
 * tables must be reset and filled with the predefined entries before anything is registered,
 * because later code tells predefined entries from added ones by position and number. Colour,
 * width and line type answers are memoised against a version counter per table, so a change to a
 * table or its codes has to raise its counter.
 */
#include "cad/pdfimport/pipeline/figtosxfopt.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/pipeline/figtosxf.h"
#include "platform/sxf/sxf_tables.h"

namespace sxf = platform::sxf;

namespace {

// At most 256 bytes, never half a double-byte character.
void CopyName(char* out, const char* text) {
    // A null text gives an empty string. The buffer behind out needs room for 257 bytes, the
    // terminator included.
    std::size_t n = 0;
    for (const char* p = text != nullptr ? text : ""; p[n] != '\0';) {
        const int step = com_mbcharlen(p + n) == 2 && p[n + 1] != '\0' ? 2 : 1;
        // The limit is tested before the step is taken: after 255 single bytes a double-byte
        // character would make 257, so the copy ends at 255.
        if (n + static_cast<std::size_t>(step) > 256) break;
        n += static_cast<std::size_t>(step);
    }
    if (n > 0) std::memcpy(out, text, n);
    out[n] = '\0';
}

struct PredefinedColour {
    const char* name;
    int red, green, blue;
};
// Built at compile time so that the static_assert below can check it. The order matters: the
// colour at index i becomes table number i + 1.
constexpr auto kColours = [] {
    std::array<PredefinedColour, sxf::kPredefinedColourCount> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const int* rgb = sxf::kPredefinedColourRgb[i];
        colours[i] = {sxf::kPredefinedColours[i], rgb[0], rgb[1], rgb[2]};
    }
    return colours;
}();

struct PredefinedLineType {
    const char* name;
    // How many of the segments are in use. The unused rest is 0 here and becomes -1 in the table,
    // since 0 would count as a segment there.
    int count;
    double segments[10];
};
// The predefined line types with their pitches in code order; the sixteenth, the spare
// code, has no name here.
constexpr const auto& kSxfLineTypes = sxf::kPredefinedLineTypes;
constexpr PredefinedLineType kLineTypes[16] = {
    {kSxfLineTypes[0], 0, {}},
    {kSxfLineTypes[1], 2, {6, 1.5}},
    {kSxfLineTypes[2], 2, {6, 6}},
    {kSxfLineTypes[3], 4, {12, 1.5, 0.25, 1.5}},
    {kSxfLineTypes[4], 6, {12, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {kSxfLineTypes[5], 8, {12, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {kSxfLineTypes[6], 2, {0.25, 1.5}},
    {kSxfLineTypes[7], 4, {12, 1.5, 3.5, 1.5}},
    {kSxfLineTypes[8], 6, {12, 1.5, 3.5, 1.5, 3.5, 1.5}},
    {kSxfLineTypes[9], 4, {6, 1.5, 0.25, 1.5}},
    {kSxfLineTypes[10], 6, {6, 1.5, 6, 1.5, 0.25, 1.5}},
    {kSxfLineTypes[11], 6, {6, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {kSxfLineTypes[12], 8, {6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {kSxfLineTypes[13], 8, {6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {kSxfLineTypes[14], 10, {6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {"", 0, {}},
};

// The values the predefined colours' components take: a colour with a component farther
// than the tolerance from each of them is near no predefined colour.
constexpr int kPredefinedComponents[] = {0, 64, 128, 192, 255};

constexpr bool IsPredefinedComponent(int v) {
    for (int c : kPredefinedComponents)
        if (v == c) return true;
    return false;
}
// MarkPredefinedColour and AdjustColour give up early on components missing from
// kPredefinedComponents. A predefined colour with an unlisted component would then not be marked
// or snapped to, so the build stops instead.
constexpr bool EveryPredefinedComponentListed() {
    for (const PredefinedColour& c : kColours)
        if (!IsPredefinedComponent(c.red) || !IsPredefinedComponent(c.green) || !IsPredefinedComponent(c.blue))
            return false;
    return true;
}
static_assert(EveryPredefinedComponentListed());

// With a tolerance of 10, 70 is near 64, while 100 is near nothing: it lies 36 from 64 and 28 from
// 128.
bool NearPredefinedComponent(int v, int tolerance) {
    for (int c : kPredefinedComponents)
        if (std::abs(v - c) <= tolerance) return true;
    return false;
}

// The nine predefined widths and a tenth entry of 0.
constexpr auto kPredefinedWidths = [] {
    // The extra entry keeps the 0 of the initialiser. It takes index 9, which the width searches
    // pass over, and pushes the first added width to number 11.
    std::array<double, sxf::kPredefinedWidthCount + 1> widths{};
    for (std::size_t i = 0; i < std::size(sxf::kPredefinedWidths); ++i) widths[i] = sxf::kPredefinedWidths[i];
    return widths;
}();

// The code the file gives an entry, once the tables are written; else the table number.
template <typename Entry>
int FileCode(const Entry& entry, const std::vector<int>& codes, int index) {
    // The code lists are empty until WriteTables fills them, and a 0 in them stands for an entry
    // that was not written. In both cases the table number is the answer.
    return index < static_cast<int>(codes.size()) && codes[static_cast<std::size_t>(index)] > 0
               ? codes[static_cast<std::size_t>(index)]
               : entry.number;
}

// A new entry at the end of the table, where its count stands: the tables hold just their
// entries, in room for their most, so that no entry is made or cleared before it is used
// and none moves.
template <typename Entry>
Entry& NewEntry(std::vector<Entry>& table) {
    // The reference stays good only while the table keeps within the capacity reserved in the
    // constructor, which is why the Add methods test the count against the limit first.
    return table.emplace_back();
}

// Memo keys compare doubles by their bits, so 0.0 and -0.0 are different keys. That costs a second
// lookup at most, not a wrong answer.
std::uint64_t Bits(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

std::uint64_t IntKey(std::int64_t v) { return static_cast<std::uint64_t>(v); }

// The settings a colour's adjustment reads, in one key.
std::uint64_t ColourSettingsKey(const Cbrennickini& settings) {
    // The tolerance fills the upper 32 bits and the near-white setting the lower: 3 and 1 give
    // 0x300000001. Going through 32 unsigned bits keeps a negative setting from spreading its sign
    // over the other half.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(settings.predefColourTolerance)) << 32 |
           static_cast<std::uint32_t>(settings.changeNearWhite);
}

// The tolerance is an absolute difference per segment. A count of 0 matches, which is how an empty
// pattern finds the first predefined line type.
bool SegmentsMatch(const double* a, const double* b, int count, double tolerance) {
    for (int i = 0; i < count; ++i) {
        if (std::fabs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

}  // namespace

// ---- Csxffunc ----

Csxffunc::Csxffunc() : m_engine(std::make_unique<sxf::SxfEngine>()) {}

Csxffunc::~Csxffunc() = default;

// Passes the result through unchanged, so callers can wrap an engine call in it. A log that can't
// be opened is ignored, and the caller still gets the engine's result.
int Csxffunc::Logged(int result, const char* operation) {
    if (result >= 0 || m_engine->Mode() != 0) return result;
    // Nothing open: the engine's refusal is kept beside the program as the library did.
    if (std::FILE* log = std::fopen(kind != 0 ? "out.log" : "outAP202.log", "ab")) {
        std::fprintf(log, "%s: %d\r\n", operation, result);
        std::fclose(log);
    }
    return result;
}

int Csxffunc::SetVersion(const char* version) { return m_engine->SetFileVersion(version); }

int Csxffunc::Open(const char* path, int access, double tolerance1, double tolerance2, double tolerance3, int level,
                   int, const char* author, const char* organisation, const char* originatingSystem, void*) {
    // The three texts are cut to whole characters in local buffers before the engine sees them,
    // and a null text arrives as an empty one. The unnamed int and pointer parameters are accepted
    // and ignored.
    char texts[3][sxf::kTextSize];
    CopyName(texts[0], author);
    CopyName(texts[1], organisation);
    CopyName(texts[2], originatingSystem);
    m_engine->SetHeaderForm(sxf::HeaderForm::Scadec);
    m_engine->SetTimeStamp(timeStamp);
    m_engine->SetDurableBatch(batch);
    return m_engine->Open(path, access, tolerance1, tolerance2, tolerance3, level,
                          kind != 0 ? sxf::kFeatureModeFile : sxf::kAp202ModeFile, texts[0], texts[1], texts[2],
                          nullptr);
}

int Csxffunc::WriteTable(int table, const void* record) {
    return Logged(m_engine->WriteTable(table, record), "write_table");
}

int Csxffunc::WriteAssembly(int assembly, const void* record) {
    return Logged(m_engine->WriteAssemblyName(assembly, record), "write_assembly_name");
}

int Csxffunc::WriteFeature(const char* name, const void* record) {
    return Logged(m_engine->WriteNextFeature(name, record), "write_next_feature");
}

// Each output may be null. Without a message the outputs are left untouched; with one, the whole
// buffer is copied, so ident and text must have the engine's full message sizes.
int Csxffunc::GetMessage(char* ident, int* number, char* text) {
    char identBuffer[sxf::kMessageIdentSize] = {};
    char textBuffer[sxf::kMessageTextSize] = {};
    int code = 0;
    const int result = m_engine->PopMsg(identBuffer, &code, textBuffer);
    if (result <= sxf::kNoMessage) return result;
    if (ident != nullptr) std::memcpy(ident, identBuffer, sizeof identBuffer);
    if (number != nullptr) *number = code;
    if (text != nullptr) std::memcpy(text, textBuffer, sizeof textBuffer);
    return result;
}

int Csxffunc::Close() { return Logged(m_engine->Close(), "close"); }

// ---- Tables ----

int Cfigtosxflinetypeentry::SegmentCount() const {
    // The first negative segment ends the pattern: {6, 1.5, -1, ...} has 2. A pattern that fills
    // the array has no end mark, hence the bound.
    int n = 0;
    while (n < kFigtosxfSegments && segments[n] >= 0.0) ++n;
    return n;
}

bool Cfigtosxflinetypeentry::HasSegmentCount(int n) const {
    // A quick refusal before counting: asked for 2 on {12, 1.5, 0.25, 1.5}, the third segment is
    // not negative, so the entry is longer than that.
    if (n < 0 || n > kFigtosxfSegments || (n < kFigtosxfSegments && segments[n] >= 0.0)) return false;
    return SegmentCount() == n;
}

Cfigtosxfopt::Cfigtosxfopt() {
    // Room for the most entries each table may hold, so that adding one does not move the others
    // while a reference to an entry is held.
    m_colours.reserve(kMaxColours);
    m_lineTypes.reserve(kMaxLineTypes);
    m_widths.reserve(kMaxWidths);
    m_fonts.reserve(kMaxFonts);
}

// Closing writes the file, and its result is lost here. A caller who must know whether the file
// was written has to call CloseFile first.
Cfigtosxfopt::~Cfigtosxfopt() { CloseFile(); }

void Cfigtosxfopt::ResetTables() {
    CloseFile();
    m_colours.clear();
    m_lineTypes.clear();
    m_widths.clear();
    m_fonts.clear();
    m_colourCount = m_lineTypeCount = m_widthCount = m_fontCount = 0;
    m_colourCodes.clear();
    m_lineTypeCodes.clear();
    m_widthCodes.clear();
    m_fontCodes.clear();
    // The versions go on rising and are not set back, so that a memo from before the reset can't
    // match a later state of the tables. Fonts have no memos and so no version.
    ++m_colourVersion;
    ++m_widthVersion;
    ++m_lineTypeVersion;
    sxf.kind = sfcKind != 0 ? 1 : 0;
}

// Expects empty tables with counts of 0, as ResetTables leaves them. Numbers then run from 1 and
// equal the index plus one, which the tests for number 16 and for index 9 rely on.
void Cfigtosxfopt::InitPredefinedTables() {
    ++m_colourVersion;
    ++m_widthVersion;
    ++m_lineTypeVersion;
    for (const PredefinedColour& c : kColours) {
        Cfigtosxfcolourentry& e = NewEntry(m_colours);
        CopyName(e.name, c.name);
        e.number = ++m_colourCount;
        e.red = c.red;
        e.green = c.green;
        e.blue = c.blue;
    }
    for (const PredefinedLineType& t : kLineTypes) {
        Cfigtosxflinetypeentry& e = NewEntry(m_lineTypes);
        CopyName(e.name, t.name);
        e.number = ++m_lineTypeCount;
        // The -1 after the last segment is the end mark that SegmentCount looks for.
        for (int i = 0; i < kFigtosxfSegments; ++i) e.segments[i] = i < t.count ? t.segments[i] : -1.0;
    }
    for (double w : kPredefinedWidths) {
        Cfigtosxfwidthentry& e = NewEntry(m_widths);
        e.number = ++m_widthCount;
        e.width = w;
    }
}

// Returns 0 when the limit is not enforced. The Add methods pass that on as success though nothing
// was added, and the later lookup answers with the nearest or the default entry.
int Cfigtosxfopt::Exceeded(const char* what) {
    if (errMaxOver == 0) return 0;
    comerr_set(-23, nullptr, __LINE__);
    comerr_addstr(nullptr, (std::string("Exceeded sxf maximum number of 「") + what + "」").c_str());
    return -23;
}

void Cfigtosxfopt::AdjustColour(Cfigcolor* colour) const {
    const int t = settings.predefColourTolerance;
    // A cheap test that spares most colours the search. Passing it is not enough: each component
    // may be near a listed value while the three together are no predefined colour.
    if (t > 0 && NearPredefinedComponent(colour->red, t) && NearPredefinedComponent(colour->green, t) &&
        NearPredefinedComponent(colour->blue, t)) {
        for (const PredefinedColour& c : kColours) {
            if (std::abs(colour->red - c.red) <= t && std::abs(colour->green - c.green) <= t &&
                std::abs(colour->blue - c.blue) <= t) {
                // The first colour in table order within the tolerance wins, not the nearest, so
                // with a wide tolerance the table order decides.
                colour->Set(c.red, c.green, c.blue);
                break;
            }
        }
    }
    // Runs after the snapping, so a colour that was snapped to white is changed too. As 254 is no
    // predefined component, the result gets an added entry rather than a predefined one.
    if (colour->IsWhite() && settings.changeNearWhite != 0) colour->red = 254;
}

void Cfigtosxfopt::MarkPredefinedColour(const Cfigcolor& colour) {
    // Marking matters only to the predefined entries, made of these components: an entry
    // added for a colour is marked used already.
    if (!IsPredefinedComponent(colour.red) || !IsPredefinedComponent(colour.green) ||
        !IsPredefinedComponent(colour.blue))
        return;
    for (int i = 0; i < 16 && i < m_colourCount; ++i) {
        Cfigtosxfcolourentry& e = m_colours[static_cast<std::size_t>(i)];
        if (e.red == colour.red && e.green == colour.green && e.blue == colour.blue) {
            // The version goes along with the flag because lookups see only used entries, so
            // marking one can change their answers.
            MarkEntryUsed(e.used, m_colourVersion);
            return;
        }
    }
}

// Exact match among used entries only. A predefined colour is found here only once
// MarkPredefinedColour has marked it, so RegisterColour must mark first.
int Cfigtosxfopt::FindColour(const Cfigcolor& colour) const {
    for (int i = 0; i < m_colourCount; ++i) {
        const Cfigtosxfcolourentry& e = m_colours[static_cast<std::size_t>(i)];
        if (e.used && e.red == colour.red && e.green == colour.green && e.blue == colour.blue) return e.number;
    }
    return -1;
}

int Cfigtosxfopt::AddColour(const Cfigcolor& colour) {
    if (m_colourCount >= kMaxColours) return Exceeded("color");
    ++m_colourVersion;
    Cfigtosxfcolourentry& e = NewEntry(m_colours);
    e.used = 1;
    e.number = ++m_colourCount;
    e.red = colour.red;
    e.green = colour.green;
    e.blue = colour.blue;
    return 0;
}

int Cfigtosxfopt::GetColourNo(const Cfigcolor& colour) const {
    // The settings are part of the key because they can change without the table's version rising.
    // The raw colour is used, which spares the adjustment when the memo holds the answer.
    const std::uint64_t key[6] = {IntKey(colour.red), IntKey(colour.green), IntKey(colour.blue),
                                  ColourSettingsKey(settings), 0, 0};
    auto& memo = m_colourNoMemos.For(key);
    if (memo.Holds(m_colourVersion, key)) return memo.result;
    const int result = LookUpColourNo(colour);
    memo.Keep(m_colourVersion, key, result);
    return result;
}

int Cfigtosxfopt::LookUpColourNo(const Cfigcolor& colour) const {
    Cfigcolor adjusted(colour.red, colour.green, colour.blue);
    AdjustColour(&adjusted);
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < m_colourCount; ++i) {
        const Cfigtosxfcolourentry& e = m_colours[static_cast<std::size_t>(i)];
        if (!e.used) continue;
        // An exact match is sought for the adjusted colour, the form in which RegisterColour
        // stored it. It ends the search even if a near entry came earlier.
        if (e.red == adjusted.red && e.green == adjusted.green && e.blue == adjusted.blue)
            return FileCode(e, m_colourCodes, i);
        // The distance is taken from the colour as given, not as adjusted, and sums the three
        // differences: (10, 20, 30) lies 60 from black. On a tie the earlier entry stays.
        const int d = std::abs(e.red - colour.red) + std::abs(e.green - colour.green) + std::abs(e.blue - colour.blue);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // With no used entry at all the answer is 1.
    return best < 0 ? 1 : FileCode(m_colours[static_cast<std::size_t>(best)], m_colourCodes, best);
}

int Cfigtosxfopt::WidthMatches(double entryMm, double points) const {
    double w = points / kFigtosxfPointsPerMm;
    // A width of zero or less is compared as 0.13 mm, since a percentage of zero would leave no
    // tolerance.
    if (w <= 0.00001) w = 0.13;
    // The tolerance is a percentage of the width asked for, not of the entry's: at 10 percent, 0.5
    // mm matches entries from 0.45 to 0.55 mm.
    return std::fabs(entryMm - w) <= w * settings.lineWidthTolerance / 100.0 ? 1 : 0;
}

void Cfigtosxfopt::MarkPredefinedWidth(double points) {
    for (int i = 0; i < 9 && i < m_widthCount; ++i) {
        Cfigtosxfwidthentry& e = m_widths[static_cast<std::size_t>(i)];
        // Only the first matching width is marked, even where the tolerance covers several.
        if (WidthMatches(e.width, points)) {
            MarkEntryUsed(e.used, m_widthVersion);
            return;
        }
    }
}

int Cfigtosxfopt::FindWidth(double points) const {
    for (int i = 0; i < m_widthCount; ++i) {
        const Cfigtosxfwidthentry& e = m_widths[static_cast<std::size_t>(i)];
        // Index 9 is the entry of 0, which must not stand for a drawn width.
        if (e.used && i != 9 && WidthMatches(e.width, points)) return e.number;
    }
    return -1;
}

int Cfigtosxfopt::AddWidth(double points) {
    if (m_widthCount >= kMaxWidths) return Exceeded("line width");
    ++m_widthVersion;
    Cfigtosxfwidthentry& e = NewEntry(m_widths);
    e.used = 1;
    e.number = ++m_widthCount;
    e.width = points / kFigtosxfPointsPerMm;
    return 0;
}

int Cfigtosxfopt::GetWidthNo(double points) const {
    const std::uint64_t key[6] = {Bits(points), Bits(settings.lineWidthTolerance), 0, 0, 0, 0};
    auto& memo = m_widthNoMemos.For(key);
    if (memo.Holds(m_widthVersion, key)) return memo.result;
    const int result = LookUpWidthNo(points);
    memo.Keep(m_widthVersion, key, result);
    return result;
}

int Cfigtosxfopt::LookUpWidthNo(double points) const {
    // The first pass takes the first used entry within the percentage, in table order. Only when
    // there is none does the second pass look for the nearest in mm, for instance after a full
    // table turned a width away.
    for (int i = 0; i < m_widthCount; ++i) {
        const Cfigtosxfwidthentry& e = m_widths[static_cast<std::size_t>(i)];
        if (e.used && i != 9 && WidthMatches(e.width, points)) return FileCode(e, m_widthCodes, i);
    }
    const double mm = points / kFigtosxfPointsPerMm;
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < m_widthCount; ++i) {
        const Cfigtosxfwidthentry& e = m_widths[static_cast<std::size_t>(i)];
        if (!e.used) continue;
        const double d = std::fabs(e.width - mm);
        if (d <= 0.00001) return FileCode(e, m_widthCodes, i);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best < 0 ? 1 : FileCode(m_widths[static_cast<std::size_t>(best)], m_widthCodes, best);
}

int Cfigtosxfopt::FindPredefinedLineType(const double* segments, int count) {
    int found = -1;
    // Stops at 15 to leave out the spare entry, whose empty pattern would otherwise match a solid
    // line.
    for (int i = 0; i < 15 && i < m_lineTypeCount; ++i) {
        Cfigtosxflinetypeentry& e = m_lineTypes[static_cast<std::size_t>(i)];
        if (e.HasSegmentCount(count) && SegmentsMatch(e.segments, segments, count, settings.dashPatternTolerance)) {
            MarkEntryUsed(e.used, m_lineTypeVersion);
            // The search goes on after a match, so each matching entry is marked and the last
            // one's number is returned. With a tolerance of 2.5, {6, 4} matches both {6, 1.5} and
            // {6, 6}: entries 2 and 3 are marked and 3 is returned.
            found = e.number;
        }
    }
    return found;
}

// Looks at used entries only, and returns the file's code once the tables are written, or -1 when
// nothing matches.
int Cfigtosxfopt::FindLineType(const double* segments, int count) const {
    for (int i = 0; i < m_lineTypeCount; ++i) {
        const Cfigtosxflinetypeentry& e = m_lineTypes[static_cast<std::size_t>(i)];
        if (!e.used || e.number == 16) continue;
        // User entries hold at most 8 segments: a longer pattern is compared by its first 8.
        const int n = e.number > 16 && count > kMaxUserSegments ? kMaxUserSegments : count;
        if (e.HasSegmentCount(n) && SegmentsMatch(e.segments, segments, n, settings.dashPatternTolerance))
            return FileCode(e, m_lineTypeCodes, i);
    }
    return -1;
}

int Cfigtosxfopt::AddLineType(const double* segments, int count) {
    // Dashes and gaps come in pairs, so an odd count is an error whether or not the limits are
    // enforced.
    if (count % 2 != 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("segment", count);
        return -23;
    }
    if (m_lineTypeCount >= kMaxLineTypes) {
        if (const int r = Exceeded("line kind")) return r;
        // LineTypeNo will fall back on this line kind for the pattern that found no room, so it
        // has to be marked for WriteTables.
        MarkLineTypeUsed(settings.defaultLineKind);
        return 0;
    }
    if (count > kMaxUserSegments) {
        if (const int r = Exceeded("line pattern")) return r;
        // The cut pattern is still found later, because FindLineType compares added entries by the
        // same number of segments.
        count = kMaxUserSegments;
    }
    ++m_lineTypeVersion;
    Cfigtosxflinetypeentry& e = NewEntry(m_lineTypes);
    e.used = 1;
    e.number = ++m_lineTypeCount;
    for (int i = 0; i < kFigtosxfSegments; ++i) e.segments[i] = i < count ? segments[i] : -1.0;
    return 0;
}

bool Cfigtosxfopt::LineTypeKey(const double* segments, int count, std::uint64_t (&key)[kLineTypeKeys]) const {
    // A pattern too long for the key is not memoised; the caller then searches the table each
    // time.
    if (count < 0 || count > kMemoSegments) return false;
    key[0] = IntKey(count);
    // Unused places are zero. The count in key[0] keeps a single segment of 0.0 apart from an
    // empty pattern.
    for (int i = 0; i < kMemoSegments; ++i) key[1 + i] = i < count ? Bits(segments[i]) : 0;
    key[1 + kMemoSegments] = Bits(settings.dashPatternTolerance);
    key[2 + kMemoSegments] = IntKey(settings.defaultLineKind);
    key[3 + kMemoSegments] = IntKey(errMaxOver);
    return true;
}

int Cfigtosxfopt::RegisterLineType(const double* segments, int count) {
    std::uint64_t key[kLineTypeKeys];
    if (!LineTypeKey(segments, count, key)) return FindOrAddLineType(segments, count);
    auto& memo = m_lineTypeRegisterMemos.For(key);
    if (memo.Holds(m_lineTypeVersion, key)) return 0;
    const std::uint64_t before = m_lineTypeVersion;
    const int r = FindOrAddLineType(segments, count);
    // Only a registration that changed nothing is kept. A new pattern adds its entry and raises
    // the version, the second call finds the entry and is kept, and the third is answered from the
    // memo. Errors are not kept, so they are reported again.
    if (r == 0 && m_lineTypeVersion == before) memo.Keep(before, key, 0);
    return r;
}

int Cfigtosxfopt::FindOrAddLineType(const double* segments, int count) {
    // The predefined types come first, and the call is needed for its marking as well as its
    // answer: FindLineType passes over entries not yet used.
    if (FindPredefinedLineType(segments, count) >= 0) return 0;
    if (FindLineType(segments, count) >= 0) return 0;
    return AddLineType(segments, count);
}

int Cfigtosxfopt::LineTypeNo(const double* segments, int count) const {
    const int n = FindLineType(segments, count);
    if (n >= 0) return n;
    const int fallback = settings.defaultLineKind;
    // A default outside the table is returned as it is, since there is no entry to take a code
    // from.
    return fallback >= 1 && fallback <= m_lineTypeCount
               ? FileCode(m_lineTypes[static_cast<std::size_t>(fallback - 1)], m_lineTypeCodes, fallback - 1)
               : fallback;
}

int Cfigtosxfopt::FindFont(const char* name) const {
    for (int i = 0; i < m_fontCount; ++i) {
        const Cfigtosxffontentry& e = m_fonts[static_cast<std::size_t>(i)];
        if (e.used && std::strcmp(e.name, name) == 0) return FileCode(e, m_fontCodes, i);
    }
    return -1;
}

int Cfigtosxfopt::AddFont(const char* name) {
    if (m_fontCount >= kMaxFonts) return Exceeded("font");
    // The index of the slot being filled. When it is the last but one, a single slot remains after
    // it, and the default font takes that slot unless the table already holds it.
    const int index = m_fontCount;
    Cfigtosxffontentry& e = NewEntry(m_fonts);
    e.used = 1;
    e.number = ++m_fontCount;
    CopyName(e.name, name);
    // With the limit not enforced the last slot keeps the font that texts fall back on.
    if (errMaxOver == 0 && index >= kMaxFonts - 2 && m_fontCount < kMaxFonts &&
        FindFont(settings.defaultFontName.c_str()) < 0) {
        Cfigtosxffontentry& d = NewEntry(m_fonts);
        d.used = 1;
        d.number = ++m_fontCount;
        CopyName(d.name, settings.defaultFontName.c_str());
    }
    return 0;
}

// ---- Registering ----

int Cfigtosxfopt::RegisterColour(const Cfigcolor& colour) {
    const std::uint64_t key[6] = {IntKey(colour.red), IntKey(colour.green), IntKey(colour.blue),
                                  ColourSettingsKey(settings), IntKey(errMaxOver), 0};
    auto& memo = m_colourRegisterMemos.For(key);
    if (memo.Holds(m_colourVersion, key)) return 0;
    const std::uint64_t before = m_colourVersion;
    // The stored colour is the adjusted one. GetColourNo adjusts in the same way, so the settings
    // should stay the same between registering and looking up, or the exact match is lost.
    Cfigcolor adjusted(colour.red, colour.green, colour.blue);
    AdjustColour(&adjusted);
    MarkPredefinedColour(adjusted);
    const int r = FindColour(adjusted) >= 0 ? 0 : AddColour(adjusted);
    if (r == 0 && m_colourVersion == before) memo.Keep(before, key, 0);
    return r;
}

int Cfigtosxfopt::RegisterWidth(double points) {
    const std::uint64_t key[6] = {Bits(points), Bits(settings.lineWidthTolerance), IntKey(errMaxOver), 0, 0, 0};
    auto& memo = m_widthRegisterMemos.For(key);
    if (memo.Holds(m_widthVersion, key)) return 0;
    const std::uint64_t before = m_widthVersion;
    // Marking must come before the search: FindWidth sees only used entries and would otherwise
    // miss a fitting predefined width and add a duplicate.
    MarkPredefinedWidth(points);
    const int r = FindWidth(points) >= 0 ? 0 : AddWidth(points);
    if (r == 0 && m_widthVersion == before) memo.Keep(before, key, 0);
    return r;
}

int Cfigtosxfcom::RegisterColour(Cfigtosxfopt* options, const Cfigcolor& colour) {
    return options->RegisterColour(colour);
}

int Cfigtosxfcom::RegisterWidth(Cfigtosxfopt* options, double points) { return options->RegisterWidth(points); }

// ---- The file ----

int Cfigtosxfopt::ReportKitError(int code) {
    // The error is set first, and the engine's message and file fault are then added to it. The
    // code is returned so that callers can report and return in one statement.
    comerr_set(code, nullptr, __LINE__);
    char ident[sxf::kMessageIdentSize] = {};
    char text[sxf::kMessageTextSize] = {};
    int number = 0;
    if (sxf.GetMessage(ident, &number, text) > sxf::kNoMessage) {
        comerr_addint("SXF Error message no", number);
        comerr_addstr(nullptr, text);
    }
    if (const sxf::SxfEngine::FileFault& fault = sxf.LastFileFault(); !fault.path.empty())
        comerr_setfilefault(fault.path.c_str(), fault.error);
    return code;
}

int Cfigtosxfopt::OpenFile(const char* author) {
    // A file still open is closed, and so written, before the next one starts.
    CloseFile();
    if (sxf.SetVersion("3.1") < 0) return ReportKitError(-9999);
    if (sxf.Open(sxfPath.GetStr(), 1, 0.00001, 1e-11, 0.0, 2, 2, author, "", productName.GetStr(), nullptr) < 0)
        return ReportKitError(-9999);
    // Set only after the engine has opened the file, so that CloseFile does not close one that
    // failed to open.
    m_open = 1;
    return 0;
}

int Cfigtosxfopt::CloseFile() {
    const int open = m_open;
    // Cleared before closing, so that a failed close is reported once and not tried again by the
    // destructor.
    m_open = 0;
    // Closing is when the file is written: a failure there is no success.
    if (open != 0 && sxf.Close() < 0) return ReportKitError(-9999);
    return 0;
}

int Cfigtosxfopt::WriteTables() {
    if (const int r = m_layers.WriteTable(this); r < 0) return r;
    // From here on the same entry may answer with its file code instead of its table number, so
    // the memoised answers must lapse.
    ++m_colourVersion;
    ++m_widthVersion;
    ++m_lineTypeVersion;
    // Starts at 0 for each entry; those skipped as unused keep the 0, and FileCode answers with
    // their number.
    m_colourCodes.assign(static_cast<std::size_t>(m_colourCount), 0);
    for (int i = 0; i < m_colourCount; ++i) {
        const Cfigtosxfcolourentry& e = m_colours[static_cast<std::size_t>(i)];
        if (!e.used) continue;
        int code;
        // The first 16 are written by name alone, added colours by their components.
        if (e.number <= 16) {
            sxf::PredefinedColourStruct record{};
            CopyName(record.name, e.name);
            code = sxf.WriteTable(sxf::kTablePredefinedColour, &record);
        } else {
            const sxf::UserColourStruct record{e.red, e.green, e.blue};
            code = sxf.WriteTable(sxf::kTableUserColour, &record);
        }
        if (code < 0) return ReportKitError(-9999);
        m_colourCodes[static_cast<std::size_t>(i)] = code;
    }
    m_lineTypeCodes.assign(static_cast<std::size_t>(m_lineTypeCount), 0);
    for (int i = 0; i < m_lineTypeCount; ++i) {
        const Cfigtosxflinetypeentry& e = m_lineTypes[static_cast<std::size_t>(i)];
        // The spare line type has no name to write, so it is skipped even when marked used.
        if (!e.used || (e.number <= 16 && e.name[0] == '\0')) continue;
        int code;
        if (e.number <= 16) {
            sxf::PredefinedLineTypeStruct record{};
            CopyName(record.name, e.name);
            code = sxf.WriteTable(sxf::kTablePredefinedLineType, &record);
        } else {
            sxf::UserLineTypeStruct record{};
            // The name carries the table number, so the first added type is linekind_17.
            std::snprintf(record.name, sizeof record.name, "linekind_%d", e.number);
            int n = 0;
            for (int k = 0; k < kFigtosxfSegments && n < sxf::kMaxPitches; ++k) {
                // Drops the -1 end marks, so that only real segments are counted in the record.
                if (e.segments[k] >= 0.0) record.pitch[n++] = e.segments[k];
            }
            record.segment = n;
            code = sxf.WriteTable(sxf::kTableUserLineType, &record);
        }
        if (code < 0) return ReportKitError(-9999);
        m_lineTypeCodes[static_cast<std::size_t>(i)] = code;
    }
    m_widthCodes.assign(static_cast<std::size_t>(m_widthCount), 0);
    for (int i = 0; i < m_widthCount; ++i) {
        const Cfigtosxfwidthentry& e = m_widths[static_cast<std::size_t>(i)];
        if (!e.used) continue;
        // Predefined and added widths share one record kind, so the number plays no part here.
        const sxf::LineWidthStruct record{e.width};
        const int code = sxf.WriteTable(sxf::kTableLineWidth, &record);
        if (code < 0) return ReportKitError(-9999);
        m_widthCodes[static_cast<std::size_t>(i)] = code;
    }
    m_fontCodes.assign(static_cast<std::size_t>(m_fontCount), 0);
    for (int i = 0; i < m_fontCount; ++i) {
        const Cfigtosxffontentry& e = m_fonts[static_cast<std::size_t>(i)];
        if (!e.used) continue;
        sxf::TextFontStruct record{};
        CopyName(record.name, e.name);
        const int code = sxf.WriteTable(sxf::kTableTextFont, &record);
        if (code < 0) return ReportKitError(-9999);
        m_fontCodes[static_cast<std::size_t>(i)] = code;
    }
    return 0;
}

int Cfigtosxfopt::WriteSheet() {
    sxf::SheetStruct record{};
    CopyName(record.name, sheet.name.c_str());
    record.type = sheet.type;
    record.orient = sheet.orientation;
    // The cast cuts off any fraction of the size rather than rounding it: 841.9 would become 841.
    record.x = static_cast<std::int32_t>(sheet.sheetWidth);
    record.y = static_cast<std::int32_t>(sheet.sheetHeight);
    return sxf.WriteAssembly(sxf::kAssemblySheet, &record) < 0 ? ReportKitError(-9999) : 0;
}

int Cfigtosxfopt::BeginSymbol(const char* name, int flag) {
    sxf::SfigorgStruct record{};
    CopyName(record.name, name);
    record.flag = flag;
    return sxf.WriteAssembly(sxf::kAssemblySymbol, &record) < 0 ? ReportKitError(-9999) : 0;
}

// Returns the engine's id for the curve, which a hatch needs to refer to its outline, so success
// is any result that is not negative.
int Cfigtosxfopt::BeginCompositeCurve(int colour, int lineType, int width, int flag) {
    const sxf::CompositeCurveStruct record{colour, lineType, width, flag};
    const int id = sxf.WriteAssembly(sxf::kAssemblyCurve, &record);
    return id < 0 ? ReportKitError(-9999) : id;
}

int Cfigtosxfopt::WriteFeature(const char* name, const void* record) {
    // Names of 256 bytes or more are refused before the engine is called.
    if (std::strlen(name) >= 256) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    return sxf.WriteFeature(name, record) < 0 ? ReportKitError(-9999) : 0;
}

// ---- Names ----

int Cfigtosxfopt::MakeBackgroundName(std::string* out) {
    // For counter 4 and white the name is $$ATRU$$4$$背景色$$色$$255_255_255. The counter is shared
    // with the image symbols, so the two kinds do not take the same number, and it rises even when
    // the name is refused.
    char colour[48];
    std::snprintf(colour, sizeof colour, "%d_%d_%d", backgroundColour.red, backgroundColour.green,
                  backgroundColour.blue);
    *out = "$$ATRU$$" + std::to_string(symbolCounter++) + "$$背景色$$色$$" + colour;
    // The length counts bytes, not characters, so the Japanese parts take more than one each.
    if (out->size() >= 256) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    return 0;
}

void Cfigtosxfopt::MakeImageFileName(std::string* folder, std::string* fileName) {
    // Held in a local string because name points into it, and the folder is cut off by the
    // distance between the two pointers.
    const std::string path = sxfPath.GetStr();
    const char* name = com_getfilename(path.c_str());
    *folder = path.substr(0, static_cast<std::size_t>(name - path.c_str()));
    std::string stem = name;
    const char* extension = com_getextension(name, 1);
    if (extension != nullptr && *extension != '\0') stem.resize(static_cast<std::size_t>(extension - name));
    // With 3 digits image 7 becomes 007. Image 1234 keeps all its digits, as the width is only a
    // minimum. Outside 2 to 6 the number is written without padding.
    const int digits = settings.imageNameDigits;
    char number[32];
    if (digits >= 2 && digits <= 6)
        std::snprintf(number, sizeof number, "%0*d", digits, imageCounter);
    else
        std::snprintf(number, sizeof number, "%d", imageCounter);
    ++imageCounter;
    *fileName = stem + "_" + number + ".jpg";
}

int Cfigtosxfopt::MakeImageSymbolName(std::string* name, std::string* path) {
    // Both counters have moved on by the time the length is tested, so a refused name leaves a gap
    // in the numbers.
    const int n = symbolCounter++;
    std::string folder, file;
    MakeImageFileName(&folder, &file);
    *path = folder + file;
    *name = "$$ATRU$$" + std::to_string(n) + "$$画像$$画像$$" + file;
    if (name->size() >= 256) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    return 0;
}

int Cfigtosxfopt::WriteBackgroundDefinition() {
    // The order of the calls matters: the curve is begun and given its outline, then the symbol is
    // begun and given a hatch that refers to the curve by id.
    const int curve = BeginCompositeCurve(1, 1, 1, 1);
    if (curve < 0) return curve;
    int r = 0;
    sxf::PolylineStruct frame{};
    frame.layer = 1;
    frame.color = 1;
    frame.type = 1;
    frame.line_width = 1;
    // A square of 20 by 20 from (10, -30) to (30, -10). The first corner is repeated to close it,
    // which makes five points for four sides.
    frame.x = {10, 10, 30, 30, 10};
    frame.y = {-30, -10, -10, -30, -30};
    frame.number = 5;
    if ((r = WriteFeature("POLYLINE", &frame)) < 0) return r;
    // The name is kept in the member because PlaceBackground refers to the symbol by it.
    if ((r = MakeBackgroundName(&backgroundName)) < 0) return r;
    if ((r = BeginSymbol(backgroundName.c_str(), 3)) < 0) return r;
    sxf::ExternallyDefinedHatchStruct hatch{};
    hatch.layer = 1;
    CopyName(hatch.name, "Area_control");
    // The curve by the id the engine gave it (it numbers curves from 1).
    hatch.out_id = curve;
    hatch.number = 0;
    return WriteFeature("EXTERNALLY_DEFINED_HATCH", &hatch);
}

// Needs WriteBackgroundDefinition to have run first, since that sets backgroundName. The symbol is
// placed at its own size, with both ratios 1.
int Cfigtosxfopt::PlaceBackground() {
    sxf::SfigLocateStruct record{};
    record.layer = 1;
    CopyName(record.name, backgroundName.c_str());
    record.ratio_x = 1.0;
    record.ratio_y = 1.0;
    return WriteFeature("SFIG_LOCATE", &record);
}

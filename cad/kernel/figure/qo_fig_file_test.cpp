// The figure file: a figure with real content (the librecad-data and ezdxf outlines of the
// geometry fixtures as records, CP932 names, styles, line ends, user log, extra data)
// saved, loaded and saved again; the head checks; failed and refused saves; the lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "platform/files/share_lock.h"
#include "platform/files/test_folder.h"
#include "platform/win/system/user_session.h"

// Notes what the load and save events see of the figure.
class CTestFigStreamProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CTestFigStreamProc)

public:
    // Both handlers only take notes. Their answer 0 says that the process has no work for the
    // per-record pass.
    int OnPreFigSave(CQoFig* fig, const char* path) override { return Note("save", fig, path); }
    int OnPreFigLoad(CQoFig* fig, const char* path) override { return Note("load", fig, path); }
    // Static because the registry, not the test, holds the process. Each save or load in this
    // program adds to it, so a test clears it before looking.
    static inline std::vector<std::string> seen;

private:
    static int Note(const char* what, CQoFig* fig, const char* path) {
        // An entry is the event, the stream type, the event's path or "-" for null, and the
        // figure's own path. A figure without a path leaves a trailing blank.
        seen.push_back(std::string(what) + " " + std::to_string(fig->GetStreamType()) + " " + (path ? path : "-") +
                       " " + fig->GetPathName());
        return 0;
    }
};
VT_IMPLEMENT_DYNCREATE(CTestFigStreamProc, CQoSubEntityProc)
static CQoEntityProcRuntime g_streamProc(VT_RUNTIME_CLASS(CTestFigStreamProc));

namespace {

using Bytes = std::string;

// A file that cannot be opened gives an empty string.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates, so no bytes of a longer earlier file remain.
void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Offsets such as 27 are not aligned, hence the copy. The caller sees to it that four bytes follow
// the offset.
std::uint32_t U32(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, sizeof v); }

// The clock and the user that access records take, pinned for byte comparisons.
class PinnedSession {
public:
    PinnedSession() {
        // The third field is the day of the week; the day of the month comes after it.
        platform::win::SYSTEMTIME t{2026, 4, 3, 1, 15, 7, 9, 0};
        platform::win::PinLocalTimeForTesting(&t);
        platform::win::PinUserNameForTesting("tester");
    }
    // Null ends the pinning, so later tests run on the real clock and user.
    ~PinnedSession() {
        platform::win::PinLocalTimeForTesting(nullptr);
        platform::win::PinUserNameForTesting(nullptr);
    }
};

// The outlines of the geometry fixtures: vertices with bulges.
struct Outline {
    // Both lists have the same length: bulges[i] belongs to the piece from points[i] to the next
    // point.
    std::vector<DPoint> points;
    std::vector<double> bulges;
};

std::vector<Outline> LoadOutlines() {
    const std::filesystem::path kernel = std::filesystem::path(VT_TESTDATA_DIR).parent_path().parent_path();
    // A missing file is not noticed here and gives no outlines; FillFigure checks the count.
    std::ifstream in(kernel / "geom/testdata/arc_line_shapes.txt");
    std::vector<Outline> outlines;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        // A "shape" line opens an outline and the "v" lines after it add to it. Vertices before
        // the first shape and lines with other keys are passed over.
        if (key == "shape") {
            outlines.emplace_back();
        } else if (key == "v" && !outlines.empty()) {
            DPoint p{};
            double bulge = 0;
            s >> p.x >> p.y >> bulge;
            outlines.back().points.push_back(p);
            outlines.back().bulges.push_back(bulge);
        }
    }
    return outlines;
}

// Each outline as one polyline, each of its straight pieces as a line and each bulge as
// an arc, on the outline's layer.
void WriteOutlines(CQoFig& fig, const std::vector<Outline>& outlines) {
    CQoDtbCtrl* dtb = fig.GetDtbCtrl();
    const int no = dtb->FindName(kStandardDtbName);
    for (std::size_t k = 0; k < outlines.size(); ++k) {
        const Outline& o = outlines[k];
        // The outlines take turns on layers 0, 1 and 2, and the attributes vary with k too, so
        // that the file holds more than one value of each.
        const int layer = static_cast<int>(k % 3);
        LinAttr attr{static_cast<std::uint8_t>(1 + k % 4), static_cast<std::uint16_t>(k % 200), 1, 0, 0, 0};
        // The record takes a pointer to points that are not const, so it gets a copy, which has to
        // live until Write returns.
        std::vector<DPoint> points = o.points;
        DtPolyLine pl{static_cast<std::int32_t>(points.size()), points.data(), 1};
        ASSERT_GT(dtb->Write(no, layer, pl, attr), 0);
        for (std::size_t i = 0; i < o.points.size(); ++i) {
            const DPoint a = o.points[i];
            // The last point joins up with the first: with four points, piece 3 runs from point 3
            // to point 0.
            const DPoint b = o.points[(i + 1) % o.points.size()];
            if (o.bulges[i] == 0.0) {
                ASSERT_GT(dtb->Write(no, layer, DtLine{a, b}, attr), 0);
                continue;
            }
            // The arc through both ends with the bulge's included angle.
            const double theta = 4.0 * std::atan(o.bulges[i]);
            const double chord = std::hypot(b.x - a.x, b.y - a.y);
            // A negative bulge makes the sine negative, but the radius must stay positive.
            const double r = std::fabs(chord / (2.0 * std::sin(theta / 2.0)));
            const DPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
            // For a half circle the difference is zero, and rounding could push it below; the
            // limit keeps the root from becoming NaN.
            const double h = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
            const double sign = o.bulges[i] > 0 ? 1.0 : -1.0;
            // Stands h away from the chord's middle, at right angles to it, on the side the
            // bulge's sign picks. From (0,0) to (2,0) with bulge 0.4142, the angle is 90 degrees,
            // r is 1.414, h is 1 and the centre is (1,1).
            const DPoint c{mid.x - sign * h * (b.y - a.y) / chord, mid.y + sign * h * (b.x - a.x) / chord};
            // The angles are in degrees and run from a to b; the last field is 1 for a negative
            // bulge, whose arc turns clockwise.
            DtArc arc{c, r, std::atan2(a.y - c.y, a.x - c.x) * 180 / M_PI, std::atan2(b.y - c.y, b.x - c.x) * 180 / M_PI,
                      static_cast<std::uint16_t>(o.bulges[i] < 0 ? 1 : 0)};
            ASSERT_GT(dtb->Write(no, layer, arc, attr), 0);
        }
    }
    ChrInfo info{3.5, 3.0, 0.5, 0, 0, 1.0, {1, 7, 0, 0, 0, 0, 0}};
    // One text with full-width characters, so that the code page of the record block is tested as
    // well.
    ASSERT_GT(dtb->Write(no, 1, DPoint{10, 20}, info, "平面図　縮尺１／１００"), 0);
}

// Puts content into the layers, styles, line ends, user log, extra data, settings and records. The
// layers are added before the outlines that are written onto them. A failed ASSERT in here leaves
// only this function, not the calling test.
void FillFigure(CQoFig& fig) {
    CQoLayerCtrl* layers = fig.GetLayerCtrl();
    for (const char* name : {"図面枠", "寸法線", "基準線"}) {
        CQoLayer layer;
        layer.SetName(name);
        ASSERT_GE(layers->Add(layer, -1), 0);
    }
    CQoFilter filter;
    filter.SetName("表示用フィルタ");
    layers->AddFilter(filter);

    CQoLineStyle dashed;
    dashed.SetName("長い一点鎖線");  // not one of the seven system styles a new figure holds
    // The 2 counts the pairs that follow.
    LinePitch pitch{2, {{6.0f, 1.0f}, {0.5f, 1.0f}}};
    dashed.SetPitch(&pitch);
    ASSERT_GE(fig.GetLineStyleCtrl()->Add(dashed, -1), 0);
    CQoCharStyle heading;
    heading.SetName("見出し");
    ASSERT_GE(fig.GetCharStyleCtrl()->Add(heading, -1), 0);
    CQoTipInfo tip;
    tip.SetName("黒丸矢印");
    ASSERT_GE(fig.GetTipInfoCtrl()->Add(tip, 0), 0);

    // A log entry carries an access record with time and user, one reason why a byte comparison
    // needs PinnedSession.
    CQoUserLog entry;
    entry.SetComment("初版作成");
    fig.GetUserLogCtrl()->Add(entry);
    // GetDataEx makes the block when the figure has none of this name.
    CQoExtraData* extra = fig.GetExtraDataCtrl()->GetDataEx("検査情報");
    const char note[] = "照査済み：設計担当";
    // The size counts the text's closing zero.
    extra->SetSize(sizeof note);
    std::memcpy(extra->GetBasePtr(), note, sizeof note);

    std::strcpy(fig.GetFigInt()->RefFigInfo()->FigrName, "一般図");
    const std::vector<Outline> outlines = LoadOutlines();
    // Guards against a missing or shortened fixture file, with which the tests would pass on an
    // almost empty figure.
    ASSERT_GE(outlines.size(), 8u);
    WriteOutlines(fig, outlines);
}

class FigFile : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test.
    platform::files::TestFolder folder{"qo_fig_file"};
    std::string Path(const char* name) const { return folder.path() + "/" + name; }
};

TEST_F(FigFile, RealContentSavesLoadsAndSavesAgainByteIdentically) {
    // Each save renews the second access record, so the two files can only be equal while time and
    // user stand still.
    PinnedSession pinned;
    CQoFig fig{-1, DefaultFigServices()};
    FillFigure(fig);
    // The layers' use counts and the active filter are what a load recomputes.
    fig.GetLayerCtrl()->Modify(-1);
    const long records = fig.GetDtbCtrl()->GetRecordCount(fig.GetDtbCtrl()->FindName(kStandardDtbName));
    ASSERT_GT(records, 50);
    // With setPath 1 the figure takes the path, which the next check relies on.
    ASSERT_EQ(fig.Save(Path("a.fig").c_str(), 1, nullptr), 1);
    EXPECT_STREQ(fig.GetPathName(), Path("a.fig").c_str());

    const Bytes first = ReadAll(Path("a.fig"));
    ASSERT_GT(first.size(), kFigFileHeadSize);
    EXPECT_EQ(U32(first, 0), 0u);
    EXPECT_EQ(first.substr(4, 5), "Quask");
    // The version sits at offset 27, where IsKindFig looks for it.
    EXPECT_EQ(U32(first, 27), 0x01900000u);
    // The blocks follow the settings in their order.
    std::size_t at = kFigFileHeadSize;
    for (const char* tag : {"@UserLogCtrl@", "@LineStyleCtrl@", "@FontStyleCtrl@", "@CharStyleCtrl@", "@LayerCtrl@",
                            "@DtbCtrl@", "@TipInfoCtrl@", "@ExtraDataCtrl@"}) {
        // The search goes on from the previous block's tag, so a block written out of order is not
        // found.
        const std::size_t found = first.find(tag, at);
        ASSERT_NE(found, Bytes::npos) << tag;
        at = found;
    }
    EXPECT_EQ(first.find("@UserLogCtrl@"), kFigFileHeadSize + 1);  // after the string's length byte
    EXPECT_EQ(U32(first, kFigThumbnailPosOffset), 0u);  // no thumbnail block

    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(CQoFig::IsKindFig(Path("a.fig").c_str(), nullptr), 1);
    ASSERT_EQ(back.Load(Path("a.fig").c_str(), 0, 0), 1);
    EXPECT_EQ(back.GetStreamType(), CQoFig::StreamNone);
    EXPECT_EQ(back.GetDtbCtrl()->GetRecordCount(back.GetDtbCtrl()->FindName(kStandardDtbName)), records);
    EXPECT_STREQ(back.GetLayerCtrl()->GetAt(1)->GetName(), "図面枠");  // after the standard layer
    EXPECT_STREQ(back.GetFigInt()->RefFigInfo()->FigrName, "一般図");
    ASSERT_EQ(back.Save(Path("b.fig").c_str(), 0, nullptr), 1);
    EXPECT_STREQ(back.GetPathName(), Path("a.fig").c_str());  // setPath 0 keeps the path
    // A smaller figure saved over the file replaces it whole: no old tail is left.
    CQoFig small{-1, DefaultFigServices()};
    // First saved with no file there, to learn what the small figure's bytes are by themselves.
    // The larger file is then put at the same path before the second save.
    ASSERT_EQ(small.Save(Path("over.fig").c_str(), 0, nullptr), 1);
    const Bytes alone = ReadAll(Path("over.fig"));
    WriteAll(Path("over.fig"), first);
    ASSERT_EQ(small.Save(Path("over.fig").c_str(), 0, nullptr), 1);
    EXPECT_TRUE(ReadAll(Path("over.fig")) == alone);

    const Bytes second = ReadAll(Path("b.fig"));
    EXPECT_EQ(second.size(), first.size());
    // Compared inside EXPECT_TRUE so that a failure prints the first differing offset and not two
    // whole binary files.
    EXPECT_TRUE(second == first) << "first difference at " << std::mismatch(first.begin(), first.end(), second.begin()).first - first.begin();
}

TEST_F(FigFile, ThumbnailPositionIsPatchedIntoTheSettings) {
    CQoFig fig{-1, DefaultFigServices()};
    // Must be spelled exactly as the name Serialize looks up, or no position is written.
    CQoExtraData* thumb = fig.GetExtraDataCtrl()->GetDataEx("FigTumbNail");
    thumb->SetSize(64);
    std::memset(thumb->GetBasePtr(), 0x5A, 64);
    ASSERT_EQ(fig.Save(Path("t.fig").c_str(), 1, nullptr), 1);
    const Bytes b = ReadAll(Path("t.fig"));
    const std::uint32_t pos = U32(b, kFigThumbnailPosOffset);
    // The block noted its position while being written, and Serialize copied that into the
    // settings afterwards.
    EXPECT_EQ(pos, thumb->GetArchiveSeek());
    ASSERT_GT(pos, kFigFileHeadSize);
    // The block named there is the thumbnail's: its name follows the position.
    EXPECT_NE(b.find("FigTumbNail", pos), Bytes::npos);
    // The position names the start of the block, so the name has to appear close behind it, not
    // just anywhere later in the file.
    EXPECT_LT(b.find("FigTumbNail", pos) - pos, 64u);
}

TEST_F(FigFile, HeadChecks) {
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(fig.Save(Path("good.fig").c_str(), 0, nullptr), 1);
    const Bytes good = ReadAll(Path("good.fig"));
    FigCtrl head{};
    EXPECT_EQ(CQoFig::IsKindFig(Path("good.fig").c_str(), &head), 1);
    EXPECT_EQ(head.FormatVersion, 0x01900000u);
    EXPECT_EQ(CQoFig::IsKindFig(nullptr, nullptr), 0);
    EXPECT_EQ(CQoFig::IsKindFig(Path("missing.fig").c_str(), nullptr), 0);

    // The head is 2558 bytes long: one byte less is refused, and exactly that many are enough,
    // even with no block behind them.
    WriteAll(Path("short.fig"), good.substr(0, 2557));
    EXPECT_EQ(CQoFig::IsKindFig(Path("short.fig").c_str(), nullptr), 0);
    WriteAll(Path("short2558.fig"), good.substr(0, 2558));
    EXPECT_EQ(CQoFig::IsKindFig(Path("short2558.fig").c_str(), nullptr), 1);

    Bytes wrong = good;
    // One above the version the figure writes, which shows that versions are matched exactly.
    PutU32(wrong, 27, 0x01900001);
    WriteAll(Path("wrong.fig"), wrong);
    EXPECT_EQ(CQoFig::IsKindFig(Path("wrong.fig").c_str(), nullptr), 0);
    CQoFig refused{-1, DefaultFigServices()};
    EXPECT_EQ(refused.Load(Path("wrong.fig").c_str(), 0, 0), 0);
    // The failed load leaves the path empty, not set to the refused file.
    EXPECT_STREQ(refused.GetPathName(), "");

    Bytes unsigned_ = good;
    // One changed letter of the signature is enough, as the comparison is case-sensitive.
    unsigned_[4] = 'q';
    WriteAll(Path("unsigned.fig"), unsigned_);
    EXPECT_EQ(CQoFig::IsKindFig(Path("unsigned.fig").c_str(), nullptr), 0);
}

// Files made by other tools: "\rXX_Protect_XX", a text of n bytes (n = 0xFF: a 16-bit
// length follows), 4 bytes, then the archive.
Bytes Protected(const Bytes& archive, const std::string& text) {
    Bytes b = "\rXX_Protect_XX";
    // The value 0xFF itself announces the long form, so a text of 255 bytes already needs it.
    if (text.size() >= 0xFF) {
        b += '\xFF';
        // Low byte first, the order in which FindArchiveStart puts the length together.
        b += static_cast<char>(text.size() & 0xFF);
        b += static_cast<char>(text.size() >> 8);
    } else {
        b += static_cast<char>(text.size());
    }
    // The four bytes are skipped by the reader whatever they hold. The archive is joined on as a
    // string object, which keeps its zero bytes.
    return b + text + "\x01\x02\x03\x04" + archive;
}

TEST_F(FigFile, EventsSeeTheStreamTypeAndThePath) {
    CQoFig fig{-1, DefaultFigServices()};
    // Other tests in the same run have left their entries in the list.
    CTestFigStreamProc::seen.clear();
    ASSERT_EQ(fig.Save(Path("e.fig").c_str(), 1, "event text"), 1);
    // The text "x" puts the archive at offset 20.
    WriteAll(Path("p.fig"), Protected(ReadAll(Path("e.fig")), "x"));
    CQoFig plain{-1, DefaultFigServices()};
    ASSERT_EQ(plain.Load(Path("e.fig").c_str(), 0, 0), 1);
    CQoFig guarded{-1, DefaultFigServices()};
    ASSERT_EQ(guarded.Load(Path("p.fig").c_str(), 0, 0), 1);
    // During the load events the figure already carries the file's path.
    const std::vector<std::string> want = {"save 1 event text ", "load 2 " + Path("e.fig") + " " + Path("e.fig"),
                                           "load 1 " + Path("p.fig") + " " + Path("p.fig")};
    EXPECT_EQ(CTestFigStreamProc::seen, want);
    EXPECT_EQ(plain.GetStreamType(), CQoFig::StreamNone);
    EXPECT_EQ(guarded.GetStreamType(), CQoFig::StreamNone);
    // Left set, it would point into a string that went away with Load.
    EXPECT_EQ(plain.GetEventText(), nullptr);
}

TEST_F(FigFile, ProtectHeaderFilesLoadFromTheArchiveBehind) {
    CQoFig fig{-1, DefaultFigServices()};
    std::strcpy(fig.GetFigInt()->RefFigInfo()->FigrName, "保護図面");
    ASSERT_EQ(fig.Save(Path("plain.fig").c_str(), 0, nullptr), 1);
    const Bytes plain = ReadAll(Path("plain.fig"));
    // The first text fits the one-byte length; the 300 bytes need the 16-bit form, so both
    // branches of the header are read.
    for (const std::string& text : {std::string("作成ツール"), std::string(300, 'x')}) {
        WriteAll(Path("protected.fig"), Protected(plain, text));
        // Only a plain figure file is claimed by the head check.
        EXPECT_EQ(CQoFig::IsKindFig(Path("protected.fig").c_str(), nullptr), 0) << text.size();
        CQoFig back{-1, DefaultFigServices()};
        ASSERT_EQ(back.Load(Path("protected.fig").c_str(), 0, 0), 1) << text.size();
        EXPECT_STREQ(back.GetFigInt()->RefFigInfo()->FigrName, "保護図面");
        EXPECT_EQ(back.GetStreamType(), CQoFig::StreamNone);
        // The header is never written back.
        ASSERT_EQ(back.Save(Path("resaved.fig").c_str(), 0, nullptr), 1);
        // The signature at offset 4 shows that the archive starts the file.
        EXPECT_EQ(ReadAll(Path("resaved.fig")).substr(4, 5), "Quask");
    }
    // The magic without an archive where the header says: read from offset 0, which fails.
    Bytes broken = Protected(plain, "abc");
    // The text starts at 15, three bytes of it and the four skipped ones put the archive at 22,
    // and its signature begins four bytes later, at 26.
    broken[15 + 3 + 4 + 4] = 'X';
    WriteAll(Path("broken.fig"), broken);
    EXPECT_EQ(CQoFig::IsKindFig(Path("broken.fig").c_str(), nullptr), 0);
    CQoFig none{-1, DefaultFigServices()};
    // FindArchiveStart gives 0 here, so the magic itself is read as settings and the archive
    // fails.
    EXPECT_EQ(none.Load(Path("broken.fig").c_str(), 0, 0), 0);
}

TEST_F(FigFile, OlderFormatsAreRead) {
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(fig.Save(Path("new.fig").c_str(), 0, nullptr), 1);
    const Bytes current = ReadAll(Path("new.fig"));
    // Only the settings are built in the old layout; the blocks behind them are taken over as the
    // current save wrote them.
    const Bytes tail = current.substr(kFigFileHeadSize);
    // The 2416-byte body: the title block at 32, the grid at 910 (2448-byte image).
    Bytes old(32 + 2416, '\0');
    // The first 32 bytes, with the signature and both version fields, come from the current file;
    // the versions are then overwritten in the loop.
    std::memcpy(old.data(), current.data(), 32);
    FigInfo info{};
    info.Area = DRect{{0, 0}, {841, 594}};
    // Scale 1 to 50 and FigScale 0.02 state the same ratio.
    info.ScaleNumerator = 1;
    info.ScaleDenominator = 50;
    info.FigScale = 0.02;
    info.Unit = 1.0;
    std::strcpy(info.FigrName, "旧形式");
    std::memcpy(old.data() + 32, &info, sizeof info);
    // The three older versions share one layout, so only the version number changes from round to
    // round.
    for (std::uint32_t version : {2u, 0x00010002u, 0x01360000u}) {
        PutU32(old, 27, version);
        PutU32(old, 23, 0x01900000);  // data at the current version: nothing to upgrade
        WriteAll(Path("old.fig"), old + tail);
        CQoFig back{-1, DefaultFigServices()};
        ASSERT_EQ(back.Load(Path("old.fig").c_str(), 0, 0), 1) << std::hex << version;
        EXPECT_STREQ(back.GetFigInt()->RefFigInfo()->FigrName, "旧形式");
        EXPECT_EQ(back.GetFigInt()->RefFigInfo()->ScaleDenominator, 50);
    }
    Bytes later = current;
    // A later version in the present layout: nothing but the number differs, and both the head
    // check and Load accept it.
    PutU32(later, 27, 0x02260000);
    WriteAll(Path("later.fig"), later);
    EXPECT_EQ(CQoFig::IsKindFig(Path("later.fig").c_str(), nullptr), 1);
    CQoFig back{-1, DefaultFigServices()};
    EXPECT_EQ(back.Load(Path("later.fig").c_str(), 0, 0), 1);
}

TEST_F(FigFile, FailedSaveLeavesTheOldFileWhole) {
    CQoFig small{-1, DefaultFigServices()};
    ASSERT_EQ(small.Save(Path("keep.fig").c_str(), 1, nullptr), 1);
    const Bytes before = ReadAll(Path("keep.fig"));

    CQoFig big{-1, DefaultFigServices()};
    FillFigure(big);
    ASSERT_EQ(big.Save(Path("size.fig").c_str(), 0, nullptr), 1);
    // A trial save tells how large the file becomes. It is removed again because the end of the
    // test counts the files in the folder.
    const rlim_t size = ReadAll(Path("size.fig")).size();
    std::filesystem::remove(Path("size.fig"));
    ASSERT_GT(size, 4000u);
    // Writes beyond half the figure fail (EFBIG) as a full disk would.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default the signal would end the process; ignored, the write returns an error instead.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit cap = old;
    // Only the soft limit is lowered, since a process without privileges cannot raise a lowered
    // hard limit again. Half the size lets the write begin and then fail on the way.
    cap.rlim_cur = size / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cap), 0);
    const int saved = big.Save(Path("keep.fig").c_str(), 1, nullptr);
    // Put back before the checks, so that the limit touches nothing but the save.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(ReadAll(Path("keep.fig")) == before);
    // setPath 1 has no effect when the save fails.
    EXPECT_STREQ(big.GetPathName(), "");
    // Nothing of the attempt is left beside it.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) entries += e.is_regular_file() ? 1 : 0;
    // The one file is keep.fig; a temporary file left behind would make it two.
    EXPECT_EQ(entries, 1);
}

TEST_F(FigFile, ReadOnlyTargetIsRefusedAndTheLockKept) {
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(fig.Save(Path("mine.fig").c_str(), 1, nullptr), 1);
    ASSERT_EQ(fig.SetLock(1), 1);
    WriteAll(Path("ro.fig"), "old");
    chmod(Path("ro.fig").c_str(), 0444);
    // The target is not the figure's own path, so the lock on mine.fig is not released for the
    // attempt.
    EXPECT_EQ(fig.Save(Path("ro.fig").c_str(), 1, nullptr), 0);
    EXPECT_EQ(fig.IsLocked(), 1);
    EXPECT_STREQ(fig.GetPathName(), Path("mine.fig").c_str());
    EXPECT_EQ(ReadAll(Path("ro.fig")), "old");
    // Saving to its own locked path releases the lock for the write and takes it again.
    EXPECT_EQ(fig.Save(nullptr, 1, nullptr), 1);
    EXPECT_EQ(fig.IsLocked(), 1);
    chmod(Path("ro.fig").c_str(), 0644);
}

TEST_F(FigFile, LockAndReadOnlyState) {
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(fig.Save(Path("l.fig").c_str(), 1, nullptr), 1);
    EXPECT_EQ(fig.SetLock(1), 1);
    EXPECT_EQ(fig.IsLocked(), 1);
    // Another opener sees the file held: reading is shared, writing is not.
    EXPECT_TRUE(platform::files::CanOpenShared(Path("l.fig"), platform::files::kAccessRead,
                                               platform::files::kShareRead | platform::files::kShareWrite));
    // The probe itself shares reading and writing, so a refusal can only come from the way the
    // lock holds the file.
    EXPECT_FALSE(platform::files::CanOpenShared(Path("l.fig"), platform::files::kAccessWrite,
                                                platform::files::kShareRead | platform::files::kShareWrite));
    CQoFig other{-1, DefaultFigServices()};
    // Loading asks for reading only, which the lock allows.
    ASSERT_EQ(other.Load(Path("l.fig").c_str(), 0, 0), 1);
    EXPECT_EQ(other.IsReadOnly(), 1);  // four tries of the no-share open failed
    EXPECT_EQ(other.SetLock(1), 0);
    EXPECT_EQ(other.Save(Path("l.fig").c_str(), 1, nullptr), 0);

    // A path change releases the lock of the old path.
    fig.SetPathName(Path("elsewhere.fig").c_str());
    EXPECT_EQ(fig.IsLocked(), 0);
    // The state was found while loading and is worked out again only by this call, now that the
    // lock is gone.
    other.SetReadOnly(0);
    EXPECT_EQ(other.IsReadOnly(), 0);
    EXPECT_EQ(other.SetLock(1), 1);


    // A converter that cannot write its format leaves the figure read-only (2), which
    // does not keep it from being locked.
    cad::convert::testing::FakeConverter reader("FAKE", ".fak");
    // Can read its format but not write it.
    reader.SetAbilities(true, false);
    other.SetLock(0);
    other.SetConverter(&reader);
    other.SetReadOnly(0);
    EXPECT_EQ(other.IsReadOnly(), 2);
    EXPECT_EQ(other.SetLock(1), 1);
    other.SetLock(0);
    // The converter is destroyed before the figure, being declared after it, so the figure has to
    // let go of it first.
    other.SetConverter(nullptr);

    // No lock is held any more, so this time the read-only state can come only from the file's
    // permissions.
    chmod(Path("l.fig").c_str(), 0444);
    CQoFig attribute{-1, DefaultFigServices()};
    ASSERT_EQ(attribute.Load(Path("l.fig").c_str(), 0, 0), 1);
    EXPECT_EQ(attribute.IsReadOnly(), 1);
    chmod(Path("l.fig").c_str(), 0644);
}

TEST_F(FigFile, SecondProcessCannotWriteALockedFigure) {
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(fig.Save(Path("shared.fig").c_str(), 1, nullptr), 1);
    ASSERT_EQ(fig.SetLock(1), 1);
    const Bytes before = ReadAll(Path("shared.fig"));
    // Two figures in one process could be told apart by shared state; a child process shows that
    // the lock works between processes.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code: bit 0 the writer's open succeeded, bit 1 the save succeeded.
        platform::files::FileError error{};
        const int fd = platform::files::OpenShared(Path("shared.fig"), platform::files::kAccessRead | platform::files::kAccessWrite,
                                                   platform::files::kShareRead | platform::files::kShareWrite, false, &error);
        int code = fd >= 0 ? 1 : 0;
        // Bit 2 is set when the open was refused for some reason other than sharing, or not at
        // all.
        if (error != platform::files::FileError::SharingViolation) code |= 4;
        CQoFig intruder{-1, DefaultFigServices()};
        if (intruder.Save(Path("shared.fig").c_str(), 0, nullptr) != 0) code |= 2;
        // Leaves without destructors or exit handlers, so the child does not clean up the folder
        // and the figure that belong to the parent. Its results can reach the parent only through
        // this code.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Zero means that the open was refused as a sharing violation and that the save was refused
    // too.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(ReadAll(Path("shared.fig")) == before);
}

TEST_F(FigFile, StreamFormReadsTheOpenFile) {
    CQoFig fig{-1, DefaultFigServices()};
    std::strcpy(fig.GetFigInt()->RefFigInfo()->FigrName, "ストリーム");
    ASSERT_EQ(fig.Save(Path("s.fig").c_str(), 0, nullptr), 1);
    CMemFile memory;
    const Bytes b = ReadAll(Path("s.fig"));
    memory.Write(b.data(), static_cast<unsigned>(b.size()));
    // The memory file has no path of its own; Load takes this one for the figure.
    memory.SetFilePath(Path("s.fig"));
    CQoFig back{-1, DefaultFigServices()};
    // Writing left the position at the end, and Load itself goes back to the beginning.
    ASSERT_EQ(back.Load(memory, 0, 0), 1);
    EXPECT_STREQ(back.GetFigInt()->RefFigInfo()->FigrName, "ストリーム");
    EXPECT_STREQ(back.GetPathName(), Path("s.fig").c_str());
    // A path that starts with the old marker bytes is only a path.
    const std::string marker = std::string("\x01\xFE") + "xxxx" + Path("s.fig");
    CQoFig plain{-1, DefaultFigServices()};
    // No file has that name, so the load fails when opening it.
    EXPECT_EQ(plain.Load(marker.c_str(), 0, 0), 0);
}

}  // namespace

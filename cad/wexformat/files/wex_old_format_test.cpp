#include "cad/wexformat/files/wex_old_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "cad/wexformat/files/wex_file_dialogs.h"
#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_survey.h"
#include "cad/wexformat/model/wex_text.h"
#include "platform/ui/message_sink.h"
#include "platform/win/system/message_beep.h"

namespace tallis {
namespace {

using testing::FileBytes;
using testing::FiguresOf;
using testing::ScratchFolder;

std::string OldFixture(const std::string& Name) {
    std::string path = VT_OLD_WEX_FIXTURES;
    path += '/';
    path += Name;
    return path;
}

int CountOf(const TWexCanvas& Canvas, std::uint8_t Kind) {
    int n = 0;
    for (int g = 0; g < 16; ++g) n += Canvas.GetGroupDataCount(Kind, static_cast<std::uint8_t>(g), false);
    return n;
}

// The text figure of that text, or none.
TWexText* TextOf(const TWexCanvas& Canvas, const std::string& Text) {
    for (auto* t : FiguresOf<TWexText>(Canvas, ftText))
        if (t->Text == Text) return t;
    return nullptr;
}

// The versions at which the layout changes, each with what its drawing must give.
TEST(OldWexRead, EveryVersionReadsItsSections) {
    struct Case {
        int v;
        bool point3;          // the reference point at 132 (1.50)
        double group1Scale;   // a stored 500: times 10 below 1.60
        int dims, lots, bookmarks;
        std::uint8_t dimPen;  // the eleventh style: its own from 1.60, else the second's with pen 1
        std::uint8_t width6;  // print line width 6: read from 1.60, else 2
        std::int16_t dash2;   // DashPitch2[0]: its own from 1.18, else DashPitch's
        double height2;       // survey point 2's stored height: from 1.15
    } cases[] = {
        {114, false, 0.02, 0, 0, 0, 1, 2, 3, 0.0},  {149, false, 0.02, 0, 0, 0, 1, 2, 15, 3.5},
        {150, true, 0.02, 0, 1, 0, 1, 2, 15, 3.5},  {159, true, 0.02, 0, 1, 0, 1, 2, 15, 3.5},
        {160, true, 0.2, 2, 1, 0, 3, 7, 15, 3.5},   {200, true, 0.2, 2, 1, 2, 3, 7, 15, 3.5},
        {260, true, 0.2, 2, 1, 2, 3, 7, 15, 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        ASSERT_EQ(ReadOldWexFile(ctrl, OldFixture("old_v" + std::to_string(c.v) + ".wex"), canvas, 1), 0);
        const TFileParamStruct& f = ctrl.FileParams;
        EXPECT_EQ(f.Title, "旧図面");
        EXPECT_EQ(canvas.GetPaperSize(), A2);
        EXPECT_EQ(f.CurrentTextStyle, 3);
        EXPECT_DOUBLE_EQ(f.Point3.X, c.point3 ? 12.5 : 0.0);
        EXPECT_EQ(f.Byte3, c.point3 ? 9 : 0);
        EXPECT_NEAR(f.GroupScales[1], c.group1Scale, 1e-12);
        EXPECT_NEAR(canvas.GetGroupScale(1), c.group1Scale, 1e-12);
        EXPECT_NEAR(f.GroupScales[2], c.v >= 160 ? 1.0 : 0.1, 1e-12);
        EXPECT_EQ(CountOf(canvas, ftDim), c.dims);
        EXPECT_EQ(CountOf(canvas, ftSurveyArea), c.lots);
        EXPECT_EQ(f.BookmarkCount, c.bookmarks);
        ASSERT_EQ(f.TextStyles.size(), 11u);
        EXPECT_EQ(f.TextStyles[10]->Name, "旧Wex寸法");
        EXPECT_EQ(f.TextStyles[10]->Base.Pen, c.dimPen);
        EXPECT_EQ(f.TextStyles[10]->Base.Width, c.v >= 160 ? 22 : 23);
        EXPECT_EQ(f.PrintSettings.LineWidths[6], c.width6);
        EXPECT_EQ(f.PrintSettings.DashPitch2[0], c.dash2);
        EXPECT_EQ(f.PrintSettings.DashDotDotPitch[2], c.v < 118 ? 10 : 25);
        EXPECT_EQ(CountOf(canvas, ftSurveyPt), 2);  // "No3" is no point number
        auto points = FiguresOf<TWexSurvey>(canvas, ftSurveyPt);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0]->Group, 2);
        EXPECT_EQ(points[0]->Record.Number, 1);
        EXPECT_DOUBLE_EQ(points[0]->Record.SurveyPos.Z, 12.5);  // from the height text
        EXPECT_DOUBLE_EQ(points[1]->Record.SurveyPos.Z, c.height2);
        EXPECT_EQ(points[1]->Record.PointName, "P2");
        EXPECT_DOUBLE_EQ(canvas.GetSurveySetting(2).Angle, c.v >= 150 ? 30.0 * kPi / 180.0 : 0.0);
        // Sections 0 .. 7 are alike in every version.
        EXPECT_EQ(CountOf(canvas, ftMarker), 3);
        EXPECT_EQ(CountOf(canvas, ftPolyline), 3);
        EXPECT_EQ(CountOf(canvas, ftCircle), 1);
        EXPECT_EQ(CountOf(canvas, ftArc), 1);
        EXPECT_EQ(CountOf(canvas, ftEllipse), 1);
        EXPECT_EQ(CountOf(canvas, ftEllipseArc), 1);
        EXPECT_EQ(CountOf(canvas, ftFillArea), 2);
        EXPECT_EQ(CountOf(canvas, ftImage), 0);
        EXPECT_EQ(CountOf(canvas, ftLine), c.v >= 160 ? 6 : 2);
        EXPECT_EQ(CountOf(canvas, ftText), c.v >= 160 ? 6 : 4);
        TWexText* abc = TextOf(canvas, "ABC");
        ASSERT_NE(abc, nullptr);
        EXPECT_EQ(abc->LineType, 255);
        EXPECT_EQ(abc->LineWidth, 5);
        EXPECT_EQ(abc->Color, 0x50);
        EXPECT_FLOAT_EQ(abc->CharHeight, 3);  // millimetres
        if (c.v < 150) {
            EXPECT_DOUBLE_EQ(abc->Position.X, 100);
            EXPECT_DOUBLE_EQ(abc->Position.Y, 100);
        }
    }
}

TEST(OldWexRead, HeaderSettingsAndFigures) {
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadOldWexFile(ctrl, OldFixture("old_v260.wex"), canvas, 1), 0);
    const TFileParamStruct& f = ctrl.FileParams;
    EXPECT_EQ(f.GroupNames[1], "基準");
    EXPECT_EQ(f.GroupNames[0], "G0");  // trailing blanks removed
    EXPECT_EQ(f.GroupStates[3], 0);
    EXPECT_EQ(f.LayerStates[0][5], 0);
    EXPECT_EQ(f.LayerNames[2], "道路");
    EXPECT_EQ(f.HeadSettings.Flag1, 1);
    EXPECT_TRUE(f.HeadSettings.Flag2);
    EXPECT_DOUBLE_EQ(f.HeadSettings.Point2.Y, 4);
    EXPECT_EQ(f.HeadSettings.Color, 0x123456);
    EXPECT_EQ(f.TextAlign, 9);
    EXPECT_DOUBLE_EQ(f.TextValues[0], 1.5);
    EXPECT_EQ(f.TextStyles[0]->Name, "Old_f1");
    EXPECT_EQ(f.TextStyles[2]->Base.Height, 30);
    EXPECT_EQ(f.TextStyles[2]->Base.FontName, "ＭＳ ゴシック");
    EXPECT_EQ(f.TextStyles[1]->UseCount, 1);  // the vertical text
    const TSurveySeting& s = canvas.GetSurveySetting(7);
    EXPECT_EQ(s.KindShow[0], 1);
    EXPECT_EQ(s.KindShow[1], 0);
    EXPECT_EQ(s.KindPens[9], 4);
    EXPECT_EQ(s.KindNames[1], "種1");
    EXPECT_EQ(s.PointLabelSettings[3].Base.Width, f.TextStyles[10]->Base.Width);  // index 12 taken as the last
    EXPECT_EQ(s.PointLabelSettings[0].ExtraByte, 1);
    EXPECT_EQ(s.AreaLabelShow[1], 0);
    const TSurveySeting& own = canvas.GetSurveySetting(2);
    EXPECT_DOUBLE_EQ(own.PaperOrigin.Y, 200);
    EXPECT_DOUBLE_EQ(own.SurveyOrigin.X, -12345.5);
    EXPECT_DOUBLE_EQ(canvas.GetSurveySetting(0).PaperOrigin.X, 0);

    // Section 1: the pen's colour; the arrow as a three-point polyline.
    auto markers = FiguresOf<TWexMarker>(canvas, ftMarker);
    ASSERT_EQ(markers.size(), 3u);
    auto polylines = FiguresOf<TWexPolyline>(canvas, ftPolyline);
    ASSERT_EQ(polylines.size(), 3u);
    bool arrow = false, square = false, second = false;
    for (auto* p : polylines) {
        if (p->GetPointCount() == 3 && p->GetPoint(1).X == 10) arrow = true;
        if (p->GetPointCount() == 4 && p->LineWidth == 4) square = true;
        if (p->GetPointCount() == 2 && p->GetPoint(1).X == 30) second = true;
    }
    EXPECT_TRUE(arrow && square && second);
    // Section 2: a group byte of 17 is filed under the last group.
    EXPECT_EQ(canvas.GetGroupDataCount(ftLine, 15, false), 1);
    // Section 4: the arc turned by its rotation, the elliptic arc's parameters as angles.
    auto arcs = FiguresOf<TWexArc>(canvas, ftArc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->StartAngle, 0.75, 1e-6);
    EXPECT_NEAR(arcs[0]->EndAngle, 2.25, 1e-6);
    auto earcs = FiguresOf<TWexEllipseArc>(canvas, ftEllipseArc);
    ASSERT_EQ(earcs.size(), 1u);
    EXPECT_NEAR(earcs[0]->StartAngle, EllipseParamToAngle(0.5, 6, 0.2f), 1e-6);
    EXPECT_NEAR(FiguresOf<TWexEllipse>(canvas, ftEllipse)[0]->Flatness, 0.5, 1e-7);
    // Section 7: style 15 is taken as the eleventh; a 200-byte text keeps 129.
    TWexText* x = TextOf(canvas, "X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->LineType, 11);
    EXPECT_NE(TextOf(canvas, std::string(129, 'a')), nullptr);
    TWexText* vertical = TextOf(canvas, "縦書");
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->Vertical, 1);
    EXPECT_EQ(vertical->Alignment, 2);  // old code 4, vertical
    EXPECT_NEAR(vertical->Angle, kPi2, 1e-6);
    EXPECT_EQ(vertical->FrameFlags, 3);
    // Section 8: the linear dimension with both extension lines and its text.
    auto dims = FiguresOf<TWexLinearDim>(canvas, ftDim);
    ASSERT_EQ(dims.size(), 2u);  // the second on a layer that only browsing hides
    const TWexLinearDim& d = *dims[0];
    EXPECT_EQ(d.GetDimKind(), dkAligned);
    EXPECT_EQ(d.Part.Ext1.Has, 1);
    EXPECT_EQ(d.Part.Ext2.Has, 1);
    EXPECT_DOUBLE_EQ(d.Part.DimLineStart.Y, -5);
    EXPECT_DOUBLE_EQ(d.Part.Arrow2Point.X, 30);
    EXPECT_EQ(d.Part.EndMark.Kind, 9);
    EXPECT_EQ(d.Base.DimText, "30");
    // The angle dimension: its lines and text stay, its arc without radius is dropped;
    // the radius dimension's marks sit on its two lines.
    // Their texts take pen 1 and keep the colour of their style's pen (3 and 1).
    for (const auto& [value, colour] : {std::pair{"90°", 0x30}, std::pair{"R5", 0x10}}) {
        const TWexText* t = TextOf(canvas, value);
        ASSERT_NE(t, nullptr) << value;
        EXPECT_EQ(t->LineWidth, 1) << value;
        EXPECT_EQ(t->Color, colour) << value;
    }
    int marked = 0;
    for (auto* line : FiguresOf<TWexLine>(canvas, ftLine))
        if (line->GetArrow(0) || line->GetArrow(1)) ++marked;
    EXPECT_EQ(marked, 2);
    // Section 10: the lot finds its two points; the missing number is left out.
    auto lots = FiguresOf<TWexKakuti>(canvas, ftSurveyArea);
    ASSERT_EQ(lots.size(), 1u);
    EXPECT_EQ(lots[0]->GetVertexCount(), 2);
    EXPECT_EQ(lots[0]->Record.LotName, "区1");
    EXPECT_EQ(lots[0]->Record.Value1, 0x808000);
    // Bookmarks: names to 129 bytes, the flags.
    EXPECT_EQ(f.Bookmarks[0].Name, "北");
    EXPECT_EQ(f.Bookmarks[1].Name, std::string(129, 'b'));
    EXPECT_EQ(f.Bookmarks[0].GroupBytes[14], 1);
    EXPECT_EQ(f.Bookmarks[0].GroupBytes[15], 0);
    EXPECT_EQ(f.Bookmarks[1].LayerBytes[15][15], 1);
}

// The two arcs stored in opposite senses close one boundary once the first is reversed.
TEST(OldWexRead, FilledAreaOfOppositeArcsCloses) {
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadOldWexFile(ctrl, OldFixture("old_v260.wex"), canvas, 1), 0);
    auto areas = FiguresOf<TWexFillArea>(canvas, ftFillArea);
    ASSERT_EQ(areas.size(), 2u);
    const TWexFillArea* arcs = areas[0]->GetRegionCount() == 4 ? areas[0] : areas[1];
    ASSERT_EQ(arcs->GetRegionCount(), 4);
    EXPECT_EQ(arcs->Brush->Color, 0xFFu);
    TCood at = static_cast<const TWexRegionPt*>(arcs->GetRegionElement(0))->Point;
    const TCood first = at;
    int arcCount = 0;
    for (int i = 1; i < arcs->GetRegionCount(); ++i) {
        const TWexRegion* e = arcs->GetRegionElement(i);
        if (e->ElementKind == kRegionArc) {
            const auto* a = static_cast<const TWexRegionArc*>(e);
            EXPECT_TRUE(SameCood(a->StartPoint, at)) << i;
            at = a->EndPoint;
            ++arcCount;
        } else {
            at = static_cast<const TWexRegionPt*>(e)->Point;
        }
    }
    EXPECT_EQ(arcCount, 2);
    EXPECT_TRUE(SameCood(at, first));
    const TWexFillArea* square = arcs == areas[0] ? areas[1] : areas[0];
    EXPECT_EQ(square->GetRegionCount(), 5);  // four vertices and the closing one
}

TEST(OldWexRead, RefusedFilesGiveOne) {
    struct Case {
        const char* name;
    } cases[] = {{"old_sigcase.wex"}, {"old_v261.wex"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        EXPECT_EQ(ReadOldWexFile(ctrl, OldFixture(c.name), canvas, 1), 1);
        EXPECT_EQ(canvas.GetDataCount(), 0);
    }
    // A file that ends inside section 4 keeps what sections 0 .. 3 made.
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    EXPECT_EQ(ReadOldWexFile(ctrl, OldFixture("old_v260_cut.wex"), canvas, 1), 1);
    EXPECT_EQ(CountOf(canvas, ftMarker), 3);
    EXPECT_EQ(CountOf(canvas, ftLine), 2);
    EXPECT_EQ(CountOf(canvas, ftPolyline), 3);
    EXPECT_EQ(CountOf(canvas, ftCircle), 0);
    EXPECT_EQ(ctrl.FileParams.Title, "旧図面");
    // Every shorter cut of the header gives 1 as well, never an error.
    const std::string bytes = FileBytes(OldFixture("old_v260.wex"));
    const std::string dir = ScratchFolder("old_wex_cuts");
    for (std::size_t size : {std::size_t{10}, std::size_t{18}, std::size_t{500}, std::size_t{5840}, std::size_t{6900}}) {
        const std::string path = dir + "cut.wex";
        std::ofstream(path, std::ios::binary) << bytes.substr(0, size);
        TWexFileCtrl c2;
        TWexCanvas k2;
        EXPECT_EQ(ReadOldWexFile(c2, path, k2, 1), 1) << size;
    }
}

TEST(OldWexRead, BrowseModeKeepsShownLayersInGroupZero) {
    const std::string bytes = FileBytes(OldFixture("old_v260.wex"));
    const std::string dir = ScratchFolder("old_wex_browse");
    struct Case {
        std::uint8_t surveyGroupState;
        int surveyPoints;
    } cases[] = {{1, 2}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surveyGroupState);
        std::string patched = bytes;
        patched[195 + 2] = static_cast<char>(c.surveyGroupState);
        const std::string path = dir + "browse.wex";
        std::ofstream(path, std::ios::binary) << patched;
        TWexFileCtrl ctrl;
        ctrl.isForBrows = true;
        TWexCanvas canvas;
        ASSERT_EQ(ReadOldWexFile(ctrl, path, canvas, 1), 0);
        EXPECT_EQ(CountOf(canvas, ftMarker), 1);  // section 0 is skipped whole in browsing
        EXPECT_EQ(canvas.GetGroupDataCount(ftLine, 0, false) + canvas.GetGroupDataCount(ftText, 0, false),
                  CountOf(canvas, ftLine) + CountOf(canvas, ftText));
        EXPECT_EQ(CountOf(canvas, ftLine), 6);  // the group-17 line is on a shown group too
        EXPECT_EQ(CountOf(canvas, ftDim), 1);
        EXPECT_EQ(CountOf(canvas, ftSurveyPt), c.surveyPoints);
        EXPECT_EQ(CountOf(canvas, ftSurveyArea), 0);  // browsing ends after the survey points
        EXPECT_EQ(ctrl.FileParams.BookmarkCount, 0);
    }
}

TEST(OldWexRead, BoundsOfTheTablesAreKept) {
    // Forty bookmarks: the table keeps 32 and the file is read to its end.
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadOldWexFile(ctrl, OldFixture("old_v200_marks.wex"), canvas, 1), 0);
    EXPECT_EQ(ctrl.FileParams.BookmarkCount, 32);
    EXPECT_EQ(ctrl.FileParams.Bookmarks[31].Name, std::string(129, 'b'));
    // An embedded object ends the read; what came before stays, and the read counts.
    std::vector<std::string> messages;
    const auto previous = platform::ui::SetMessageHandler([&](const platform::ui::Message& M) {
        messages.push_back(M.text);
        return platform::ui::kResultOk;
    });
    TWexFileCtrl ole;
    TWexCanvas oleCanvas;
    EXPECT_EQ(ReadOldWexFile(ole, OldFixture("old_v260_ole.wex"), oleCanvas, 1), 0);
    platform::ui::SetMessageHandler(previous);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "埋め込みオブジェクト（OLE）は読み込めません");
    EXPECT_EQ(CountOf(oleCanvas, ftSurveyArea), 1);
    EXPECT_EQ(CountOf(oleCanvas, ftOleObj), 0);
}

TEST(OldWexRead, MissingImagesAskOnlyInModeZero) {
    struct Case {
        std::int32_t linkMode;
        bool library;  // a library session never asks
        int answer;
        int asked;
    } cases[] = {{1, false, kLinkGiveUp, 0},
                 {2, false, kLinkGiveUp, 0},
                 {0, false, kLinkGiveUp, 1},
                 {0, false, kLinkGiveUpAll, 1},
                 {0, true, kLinkGiveUp, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linkMode);
        const bool saved = LibraryMode;
        LibraryMode = c.library;
        int asked = 0;
        std::string missing;
        const TMissingImageAsk ask = [&](const std::string& Path, std::string& Located) {
            ++asked;
            missing = Path;
            Located.clear();
            return c.answer;
        };
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        const std::int32_t result = ReadOldWexFile(ctrl, OldFixture("old_v260.wex"), canvas, c.linkMode, ask);
        LibraryMode = saved;
        ASSERT_EQ(result, 0);
        EXPECT_EQ(asked, c.asked);
        if (c.asked) {
            EXPECT_EQ(missing, "C:\\nowhere\\pic.bmp");
        }
        EXPECT_EQ(CountOf(canvas, ftImage), 0);
        EXPECT_EQ(CountOf(canvas, ftSurveyPt), 2);
    }
}

// The image-not-found answers: a folder answer that finds nothing asks again; the
// drawing's folder for all images finds the picture there.
TEST(OldWexRead, MissingImageFoundInTheDrawingsFolder) {
    const std::string dir = ScratchFolder("old_wex_image");
    std::filesystem::copy_file(OldFixture("old_v160.wex"), dir + "old.wex");
    struct Case {
        std::vector<int> answers;
        bool withPicture;
        int images;
        double angle;
    } cases[] = {
        {{kLinkSameFolder, kLinkGiveUp}, false, 0, 0},
        {{kLinkAllSameFolder}, true, 1, kPi2},  // rotation code 1 below 2.60
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.size());
        if (c.withPicture) std::filesystem::copy_file(OldFixture("old_pic.bmp"), dir + "pic.bmp");
        std::size_t asked = 0;
        const TMissingImageAsk ask = [&](const std::string&, std::string& Located) {
            Located.clear();
            return c.answers.at(asked++);
        };
        std::size_t beeps = 0;
        const auto previous = platform::win::SetBeepHandler([&](platform::win::UINT) { ++beeps; });
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        const std::int32_t result = ReadOldWexFile(ctrl, dir + "old.wex", canvas, 0, ask);
        platform::win::SetBeepHandler(previous);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(asked, c.answers.size());
        EXPECT_EQ(beeps, asked);  // each question comes with the beep
        auto images = FiguresOf<TWexImage>(canvas, ftImage);
        ASSERT_EQ(static_cast<int>(images.size()), c.images);
        if (c.images) {
            EXPECT_EQ(images[0]->FileName, dir + "pic.bmp");
            EXPECT_NEAR(images[0]->Angle, c.angle, 1e-9);
        }
    }
}

// Without an answer of its own the read asks with the image-not-found dialog, which
// shows where the image was and its name.
TEST(OldWexRead, MissingImageAskedWithTheDialog) {
    platform::vcl::ScriptedModalForms script;
    script.Add({"BmpNotFndDlg", kLinkGiveUpAll, "", [](platform::vcl::TForm& F) {
                    auto& d = static_cast<TBmpNotFndDlg&>(F);
                    EXPECT_EQ(d.BmpNameLb->Caption(), "C:\\nowhere\\");
                    EXPECT_EQ(d.FileNameLb->Caption(), "pic.bmp");
                    EXPECT_FALSE(d.Button1->isHidden());  // the image form keeps every answer
                }});
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    EXPECT_EQ(ctrl.OpenDrawingFile(OldFixture("old_v260.wex"), canvas, 0), 0);
    ASSERT_EQ(script.ShownForms().size(), 1u);
    EXPECT_EQ(script.ShownForms()[0].caption, "リンクされている画像が見つかりません！");
    EXPECT_EQ(CountOf(canvas, ftImage), 0);
}

TEST(OldWexRead, FileControlDispatchesTheOldKind) {
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    EXPECT_EQ(ctrl.GetFileKind(OldFixture("old_v150.wex"), true), fkWexOld);
    EXPECT_EQ(ctrl.OpenDrawingFile(OldFixture("old_v150.wex"), canvas, 1), 0);
    EXPECT_EQ(CountOf(canvas, ftSurveyArea), 1);
    EXPECT_EQ(ctrl.FileParams.Title, "旧図面");
}

}  // namespace
}  // namespace tallis

// Writes the seeds of the model's stream fuzz target (fuzz/corpus/wex_stream): records
// made by the model's own writers, each file the reader's selector byte and the bytes.
// Run by hand: wex_make_fuzz_seeds FOLDER
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_lists.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_region.h"
#include "cad/wexformat/model/wex_sfigloc.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_text.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_survey.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_tiff.h"

using namespace tallis;
using platform::vcl::TMemoryStream;

namespace {

// Runs Write on an empty memory stream, then copies the whole buffer out behind the selector byte.
// The copy is taken from Memory() and GetSize(), so the stream's position after writing has no
// effect on it. Binary mode matters because on Windows a text stream would turn each 0A byte into
// 0D 0A and shift the rest of the record.
void Seed(const std::string& Folder, const std::string& Name, std::uint8_t Selector,
          const std::function<void(TMemoryStream&)>& Write) {
    TMemoryStream s;
    Write(s);
    std::ofstream out(Folder + "/" + Name, std::ios::binary);
    // The cast changes the type and not the byte: 0x84, the one selector above 127, comes out as
    // 84 in the file even where char is signed.
    out.put(static_cast<char>(Selector));
    out.write(static_cast<const char*>(s.Memory()), static_cast<std::streamsize>(s.GetSize()));
}

}  // namespace

int main(int argc, char** argv) {
    // Wants exactly the folder name. std::ofstream creates files but no directories, so the folder
    // has to exist before the run.
    if (argc != 2) {
        std::fprintf(stderr, "usage: wex_make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Figure records: selector 7, the kind, the record.
    const auto figure = [&dir](const std::string& Name, const TWexData& Figure) {
        // Both lambdas capture by reference, which holds because Seed calls Write before it
        // returns. The temporaries passed to figure below live until the end of their full
        // expression, so they are still there when the record is written.
        Seed(dir, Name, 7, [&Figure](TMemoryStream& s) {
            // The kind goes ahead as a byte of its own, so a figure file starts 07, kind, record.
            WriteByte(&s, Figure.Kind);
            Figure.WriteToStream(&s, 0);
        });
    };
    const TDataProps props{1, 2, 5, 1, 0xFF, 0};
    const TArrowRecord mark{3, 2, 0.3};
    figure("marker", TWexMarker(props, 2, 0.5, 1, 2, MakeCood(1, 2, 0)));
    figure("line", TWexLine(props, MakeCood(0, 0, 0), MakeCood(5, 5, 0), &mark, nullptr));
    {
        // Corners of a 5 by 5 square. The first point is not repeated; kPolyClosed says that the
        // outline closes, and the open polyline below reuses the same four points.
        const TCood pts[] = {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 0}};
        auto brush = std::make_unique<platform::vcl::TBrush>();
        auto bitmap = std::make_unique<platform::vcl::TBitmap>();
        // The bitmap gets its size before the move, as the pointer is empty once the brush has
        // taken it.
        bitmap->SetSize(3, 2);
        brush->TakeBitmap(std::move(bitmap));
        figure("polygon", TWexPolyline(props, kPolyClosed, pts, brush, 1));
        TWexPolyline open(props, kPolyOpen, pts);
        open.SetArrow(1, &mark);
        figure("polyline", open);
    }
    figure("circle", TWexCircle(props, MakeCood(1, 1, 0), 3));
    figure("arc", TWexArc(props, MakeCood(1, 1, 0), 3, 0.5, 2, 2, &mark, &mark));
    figure("ellipse", TWexEllipse(props, MakeCood(1, 1, 0), 3, 0.5, 0.2));
    figure("ellipse_arc", TWexEllipseArc(props, MakeCood(1, 1, 0), 3, 0.5, 0.2, 5, 1, 0));
    {
        const TCood pts[] = {{0, 0, 0}, {2, 3, 0}, {5, 1, 0}, {7, 4, 0}};
        figure("spline_cubic", TWexSpline(props, kPolyOpen, pts, 1, skCubic));
        figure("spline_quadratic", TWexSpline(props, kPolyClosed, pts, 1, skQuadratic));
        figure("spline_bezier", TWexSpline(props, kPolyOpen, pts, 1, skBezier));
        figure("spline_clothoid",
               *TWexSpline::CreateClothoid(props, MakeCood(0, 0, 0), MakeCood(5, 0, 0), 10, 0, 20, 1, 1));
    }
    {
        TTextSeting setting;
        setting.Base = TCharSetBase{1, 25, 20, 2, "font", 0};
        // The leader ends at (4, 4), the point that the label and the balloon are given as their
        // position.
        const TCood leader[] = {{0, 0, 0}, {4, 4, 0}};
        figure("text", TWexText(props, MakeCood(1, 1, 0), "文字", setting, 0.3, 0));
        figure("label", TWexLabel(props, MakeCood(4, 4, 0), "ab", setting, leader, mark, 0));
        figure("balloon", TWexBalloon(props, MakeCood(4, 4, 0), "1", setting, leader, mark, MakeCood(5, 5, 0), 3,
                                      0.5, 0));
    }
    {
        TDimBaseStruct base;
        // (3, 4) lies 5 from the origin, which agrees with the text. Each dimension kind below
        // starts from this one base, so the text stays 5 for angles and areas too.
        base.SecondPoint = MakeCood(3, 4, 0);
        base.DimText = "5";
        base.TextSetting.Base = TCharSetBase{1, 25, 20, 2, "font", 0};
        TLinearDimPart lin;
        lin.Ext1.Has = 1;
        TAnglerDimPart ang;
        ang.ArcRadius = 3;
        ang.EndAngle = 1;
        const TCood ring[] = {{0, 0, 0}, {0, 4, 0}, {3, 0, 0}};
        figure("dim_value", TWexDim(props, dkValue, base));
        figure("dim_linear", TWexLinearDim(props, dkAligned, base, lin));
        figure("dim_angle", TWexAnglerDim(props, dkAngle, base, ang));
        figure("dim_radius", TWexRadiusDim(props, dkDiameter, base, {}));
        figure("dim_arc", TWexCircularDim(props, dkArcLength, base, {}));
        figure("dim_area", TWexAreaDim(props, dkArea, base, ring, {2, 3, 4, 5, 0, 1}));
        figure("dim_leader", TWexLabelDim(props, dkLeader, base, {}));
    }
    {
        TMultiTextStruct data;
        data.Size = 25;
        data.FontName = "font";
        // The hex escape ends at S, which is no hex digit, so the second line is the byte 1B
        // followed by S30;CD.
        std::vector<TMultiTextLine> lines{{"AB", MakeCood(0, -2.5, 0)}, {"\x1bS30;CD", MakeCood(0, -6, 0)}};
        figure("multitext", TWexMultiText(props, data, lines));
        std::vector<TCellRow> rows(2, TCellRow(2));
        rows[0][0].Text = "a\r\nb";
        rows[0][0].ColSpan = 1;
        rows[0][1].Shown = 0;
        // 5 and 6 add up to 11, the Y of the point passed after them, so change them together.
        figure("celltable", TWexCellTable(props, rows, 2, {5, 6}, {10, 20}, MakeCood(0, 11, 0), 0, 1));
    }
    {
        // An area with an arc in its outline and a circular island.
        TWexRegionList ring;
        // The outline runs up the left side, over the arc and down the right side. Unlike the
        // polyline above, it repeats its first point at the end.
        ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(0, 0, 0)));
        ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(0, 10, 0)));
        // Centre (5, 10) with radius 5 puts the arc's ends at (0, 10) and (10, 10): it starts on
        // the point before it, and the side down to (10, 0) goes on from its end.
        ring.push_back(std::make_unique<TWexRegionArc>(MakeCood(5, 10, 0), MakeCood(0, 10, 0), MakeCood(10, 10, 0),
                                                       5, 2));
        ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(10, 0, 0)));
        ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(0, 0, 0)));
        platform::vcl::TBrush brush;
        brush.Color = 0xFF;
        auto area = TWexFillArea::Create(props, ring, &brush, "fill", kFillSecond, 1);
        TWexRegionList hole;
        hole.push_back(std::make_unique<TWexRegionCircle>(MakeCood(5, 5, 0), 2));
        // Children go in before figure is called, since the record is written at that moment.
        area->AddChild(TWexFillArea::Create(props, hole, nullptr, "", kFillIsland, 0));
        figure("fillarea", *area);

        // A hatch over the same outline with a hatch island, and a composite holding both.
        THatchStruct pattern;
        pattern.Kind = wex_2Line;
        pattern.LineCount = 2;
        // LineCount 2 goes with two filled spacings; the other two slots stay 0.
        pattern.Spacings = {2, 3, 0, 0};
        pattern.Angles = {0, 0.5, 0, 0};
        auto hatch = TWexHatch::Create(props, ring, pattern, "");
        hatch->AddChild(TWexHatch::Create(props, hole, pattern, "inner"));
        hatch->AddChild(TWexFillArea::Create(props, hole, nullptr, "", kFillIsland, 0));
        figure("hatch", *hatch);
        TWexDataList members;
        // Moving empties hatch and area, so their own seeds are written above first.
        members.push_back(std::move(hatch));
        members.push_back(std::move(area));
        const TCood at[] = {{1, 1, 0}, {2, 2, 0}};
        figure("sfigloc", *TWexSfigloc::Create(props, 0, "SVY_PT", 2, at, std::move(members), false));
    }
    {
        TSurveyPtStruct point;
        point.Number = 12;
        point.PointName = "P";
        point.SurveyPos = MakeCood(1, 2, 3);
        point.AltNumber = 4;
        figure("survey", *TWexSurvey::Create(props, point, nullptr, false));
        TKakutiStruct lot;
        lot.LotName = "L";
        lot.GroupCode = "G";
        lot.BaseAlign = 3;
        const std::int32_t numbers[] = {1, 2, 3};
        figure("kakuti", *TWexKakuti::CreateUnlinked(props, lot, numbers));
    }
    {
        // Images: a small bitmap placed flat, and turned so that the working bitmap follows.
        for (const double angle : {0.0, 0.5}) {
            auto picture = std::make_unique<platform::vcl::TPicture>();
            auto bitmap = std::make_unique<platform::vcl::TBitmap>();
            bitmap->SetPixelFormat(platform::vcl::pf8bit);
            bitmap->SetSize(6, 4);
            picture->TakeGraphic(std::move(bitmap));
            TImageStruct r;
            r.TopLeft = MakeCood(0, 4, 0);
            r.BottomRight = MakeCood(6, 0, 0);
            // Counter-clockwise from the lower left, with Y upwards. The 6 by 4 rectangle has the
            // bitmap's own proportions, one unit to a pixel.
            r.Corners = {MakeCood(0, 0, 0), MakeCood(6, 0, 0), MakeCood(6, 4, 0), MakeCood(0, 4, 0)};
            r.FileName = "p.bmp";
            r.Angle = angle;
            // Comparing with 0 is exact here because angle is one of the two literals in the list.
            // The picture is moved away on each pass, so every pass builds its own.
            figure(angle == 0 ? "image" : "image_turned", *TWexImage::Create(props, std::move(picture), r, false));
        }
        // A metafile picture, carried as its bytes.
        auto picture = std::make_unique<platform::vcl::TPicture>();
        auto bitmap = std::make_unique<platform::vcl::TBitmap>();
        bitmap->SetSize(2, 2);
        picture->TakeGraphic(std::move(bitmap));
        TImageStruct r;
        r.BottomRight = MakeCood(2, 0, 0);
        r.TopLeft = MakeCood(0, 2, 0);
        r.FileName = "p.wmf";
        auto wmf = TWexImage::Create(props, std::move(picture), r, false);
        // The length is given because the bytes contain zeros: 4 + 6 + 4 = 14. Built from the
        // pointer alone, the string would stop after the first 4.
        wmf->MetafileBytes = std::string("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\x10\0\x10\0", 14);
        figure("image_metafile", *wmf);
        // A one-bit TIFF picture, read back through libtiff.
        auto tiffPicture = std::make_unique<platform::vcl::TPicture>();
        auto tiff = std::make_unique<TTiffImage>();
        tiff->Bitmap = std::make_unique<platform::vcl::TBitmap>();
        tiff->Bitmap->SetPixelFormat(platform::vcl::pf1bit);
        tiff->Bitmap->SetSize(16, 4);
        tiffPicture->TakeGraphic(std::move(tiff));
        // Only the name is set anew; r keeps the 2 by 2 rectangle given for the metafile picture.
        r.FileName = "p.tif";
        figure("image_tiff", *TWexImage::Create(props, std::move(tiffPicture), r, false));
    }
    Seed(dir, "att_fields", 8,
         [](TMemoryStream& s) { WriteAttFieldProps(&s, {{"名前", 3, "a", "", 1}, {"x", 2, "t1", "t2", 0}}); });
    // A bare TWexData with a name and an attribute, and no kind byte in front as the figure files
    // have.
    Seed(dir, "common", 0, [](TMemoryStream& s) {
        TDataProps p{3, 4, 1, 2, 0x123456, 0};
        TWexData figure(p);
        figure.Name = "名前";
        TAttributeData a{7, "属性", MakeCood(1, 2, 0)};
        figure.SetAttribute(&a);
        figure.WriteToStream(&s, 0);
    });
    Seed(dir, "regions", 1, [](TMemoryStream& s) {
        // The count has to match the records that follow, so a fourth region means writing 4 here.
        WriteInt32(&s, 3);
        TWexRegionPt(MakeCood(1, 2, 0)).WriteToStream(&s);
        TWexRegionArc(MakeCood(0, 0, 0), MakeCood(1, 0, 0), MakeCood(0, 1, 0), 1, 2).WriteToStream(&s);
        TWexRegionCircle(MakeCood(3, 3, 0), 1).WriteToStream(&s);
    });
    Seed(dir, "text_setting", 2,
         [](TMemoryStream& s) { WriteTextSetting(&s, DefaultSurveySeting().PointLabelSettings[0]); });
    Seed(dir, "brush", 3, [](TMemoryStream& s) {
        platform::vcl::TBrush brush;
        auto bitmap = std::make_unique<platform::vcl::TBitmap>();
        bitmap->SetSize(2, 2);
        brush.TakeBitmap(std::move(bitmap));
        WriteBrush(&s, brush);
    });
    // The selector is 4 with the top bit set, and a byte 3 goes ahead of the parameters.
    Seed(dir, "bookmark", 0x84, [](TMemoryStream& s) {
        WriteByte(&s, 3);
        TBookMarkParams b;
        b.Name = "しおり";
        WriteBookmarkParams(&s, b);
    });
    // Three string forms back to back: a reader finds the second only if it consumed exactly the
    // bytes of the first.
    Seed(dir, "strings", 5, [](TMemoryStream& s) {
        WriteCountedString(&s, "abc");
        WriteByteString(&s, "文字");
        WriteWordString(&s, "word");
    });
    Seed(dir, "charset", 6, [](TMemoryStream& s) {
        WriteCharSetBase(&s, TCharSetBase{1, 35, 30, 5, "ＭＳ ゴシック", 0xFF});
        // 5 is binary 101, so set and clear flags both occur.
        WriteFlagBits(&s, 5);
    });
    return 0;
}

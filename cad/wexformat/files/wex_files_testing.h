// Helpers of the file control's tests: a drawing with a figure of every stored kind the
// model builds, the records of a drawing for comparison, and scratch folders.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_sfigloc.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_survey.h"
#include "cad/wexformat/model/wex_text.h"

namespace tallis::testing {

// Sets the library-mode switch for a scope and puts the old value back: a session opened
// by a test leaves it set for the rest of the process, as the exports do.
class LibraryModeScope {
public:
    explicit LibraryModeScope(bool Value) : saved_(LibraryMode) { LibraryMode = Value; }
    ~LibraryModeScope() { LibraryMode = saved_; }
    LibraryModeScope(const LibraryModeScope&) = delete;
    LibraryModeScope& operator=(const LibraryModeScope&) = delete;

private:
    bool saved_;
};

// The folder of the generated vendor files (make_wex_fixtures.py).
inline std::string WexFixture(const std::string& Name) {
    return std::string(VT_WEX_FIXTURES) + "/" + Name;
}

// A fresh folder below the test's temporary folder.
inline std::string ScratchFolder(const std::string& Name) {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path p = std::filesystem::path(tmp ? tmp : "/tmp") / ("tallis_" + Name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string() + "/";
}

inline std::string FileBytes(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One figure of every kind 0 .. 17 that the model stores (images and embedded objects
// have no writer), spread over groups 0 .. 2 and a few layers.
inline void AddEveryFigureKind(TWexCanvas& Canvas) {
    const auto props = [](std::uint8_t Group, std::uint8_t Layer) { return TDataProps{Group, Layer, 1, 2, 0xFF, 0}; };
    const TArrowRecord mark{3, 2, 0.3};
    Canvas.AddData(std::make_unique<TWexMarker>(props(0, 0), 2, 0.5, 1, 2, MakeCood(1, 2, 0)), false);
    Canvas.AddData(std::make_unique<TWexLine>(props(0, 1), MakeCood(0, 0, 0), MakeCood(50, 25, 0), &mark, nullptr),
                   false);
    {
        const TCood pts[] = {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 0}};
        Canvas.AddData(std::make_unique<TWexPolyline>(props(1, 0), kPolyOpen, pts), false);
        Canvas.AddData(std::make_unique<TWexSpline>(props(1, 0), kPolyOpen, pts, 1, skCubic), false);
    }
    Canvas.AddData(std::make_unique<TWexCircle>(props(0, 2), MakeCood(10, 10, 0), 3), false);
    Canvas.AddData(std::make_unique<TWexArc>(props(0, 2), MakeCood(1, 1, 0), 3, 0.5, 2, 2, &mark, &mark), false);
    Canvas.AddData(std::make_unique<TWexEllipse>(props(2, 0), MakeCood(1, 1, 0), 3, 0.5, 0.2), false);
    Canvas.AddData(std::make_unique<TWexEllipseArc>(props(2, 0), MakeCood(1, 1, 0), 3, 0.5, 0.2, 5, 1, 0), false);
    {
        TTextSeting setting;
        setting.Base = TCharSetBase{1, 25, 20, 2, "ＭＳ ゴシック", 0};
        Canvas.AddData(std::make_unique<TWexText>(props(0, 3), MakeCood(1, 1, 0), "文字", setting, 0.3, 0), false);
    }
    {
        TDimBaseStruct base;
        base.SecondPoint = MakeCood(3, 4, 0);
        base.DimText = "5";
        base.TextSetting.Base = TCharSetBase{1, 25, 20, 2, "ＭＳ ゴシック", 0};
        TLinearDimPart lin;
        lin.Ext1.Has = 1;
        Canvas.AddData(std::make_unique<TWexLinearDim>(props(0, 4), dkAligned, base, lin), false);
    }
    TWexRegionList ring;
    ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(0, 0, 0)));
    ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(0, 10, 0)));
    ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(10, 10, 0)));
    ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(10, 0, 0)));
    ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(0, 0, 0)));
    {
        platform::vcl::TBrush brush;
        brush.Color = 0xFF;
        Canvas.AddData(TWexFillArea::Create(props(1, 1), ring, &brush, "fill", kFillSecond, 1), false);
        THatchStruct pattern;
        pattern.Kind = wex_2Line;
        pattern.LineCount = 2;
        pattern.Spacings = {2, 3, 0, 0};
        pattern.Angles = {0, 0.5, 0, 0};
        Canvas.AddData(TWexHatch::Create(props(1, 1), ring, pattern, ""), false);
        TWexDataList members;
        members.push_back(std::make_unique<TWexLine>(props(1, 2), MakeCood(0, 0, 0), MakeCood(3, 3, 0), nullptr, nullptr));
        const TCood at[] = {{1, 1, 0}, {2, 2, 0}};
        Canvas.AddData(TWexSfigloc::Create(props(1, 2), 0, "部品", 2, at, std::move(members), false), false);
    }
    {
        std::vector<TWexSurvey*> corners;
        for (std::int32_t n = 1; n <= 3; ++n) {
            TSurveyPtStruct point;
            point.Number = n;
            point.PointName = "P" + std::to_string(n);
            point.Position = MakeCood(10.0 * n, 5.0 * (n % 2), 0);
            point.SurveyPos = MakeCood(1, 2, 3);
            auto figure = TWexSurvey::Create(props(2, 0), point, &Canvas.GetSurveySetting(2), false);
            corners.push_back(figure.get());
            Canvas.AddData(std::move(figure), false);
        }
        TKakutiStruct lot;
        lot.LotName = "L1";
        lot.GroupCode = "G";
        lot.BaseAlign = 3;  // its base point is stored from version 7 on
        lot.BasePoint = MakeCood(12, 3, 0);
        Canvas.AddData(TWexKakuti::Create(props(2, 0), lot, corners, &Canvas.GetSurveySetting(2), false), false);
    }
    {
        TMultiTextStruct data;
        data.Size = 25;
        data.FontName = "ＭＳ ゴシック";
        std::vector<TMultiTextLine> lines{{"AB", MakeCood(0, -2.5, 0)}, {"CD", MakeCood(0, -6, 0)}};
        Canvas.AddData(std::make_unique<TWexMultiText>(props(0, 5), data, lines), false);
        std::vector<TCellRow> rows(2, TCellRow(2));
        rows[0][0].Text = "a";
        Canvas.AddData(std::make_unique<TWexCellTable>(props(0, 5), rows, 2, std::vector<double>{5, 6},
                                                       std::vector<double>{10, 20}, MakeCood(0, 11, 0), 0, 1),
                       false);
    }
}

// Each stored kind's records, group by group and layer by layer, as the bytes they
// write: two drawings that give the same map hold the same figures.
inline std::map<int, std::vector<std::string>> FigureRecords(const TWexCanvas& Canvas) {
    std::map<int, std::vector<std::string>> out;
    for (int k = 0; k < kStoredFeatureKinds; ++k) {
        for (int g = 0; g < 16; ++g) {
            for (int l = 0; l < 256; ++l) {
                const int n = Canvas.GetLayerDataCount(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(g), false,
                                                       static_cast<std::uint8_t>(l));
                for (int i = 0; i < n; ++i) {
                    platform::vcl::TMemoryStream s;
                    Canvas.GetLayerData(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(g), i,
                                        static_cast<std::uint8_t>(l))
                        ->WriteToStream(&s, 0);
                    out[k].emplace_back(s.Memory(), static_cast<std::size_t>(s.GetSize()));
                }
            }
        }
    }
    return out;
}

// The figures of a kind, group by group, layer by layer, in list order.
template <class T>
std::vector<T*> FiguresOf(const TWexCanvas& Canvas, std::uint8_t Kind) {
    std::vector<T*> out;
    for (int g = 0; g < 16; ++g)
        for (int l = 0; l < 256; ++l) {
            const auto G = static_cast<std::uint8_t>(g), L = static_cast<std::uint8_t>(l);
            for (int i = 0; i < Canvas.GetLayerDataCount(Kind, G, false, L); ++i)
                out.push_back(static_cast<T*>(Canvas.GetLayerData(Kind, G, i, L)));
        }
    return out;
}

}  // namespace tallis::testing

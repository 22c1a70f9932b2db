/*
 * Defines the constant tables of the drawing model and three stateless helpers for paper sizes,
 * survey defaults and CP932 text. The tables are positional: callers index them by number, so
 * moving an entry changes what that number yields.
 */
#include "cad/wexformat/model/wex_types.h"

#include "platform/text/text.h"

namespace tallis {

// Follows TFeatureType from ftMarker to ftOleObj; ftAll and later kinds would index past the end.
const std::array<const char*, kStoredFeatureKinds> kFeatureTypeNames{
    "点",   "線",     "折線",           "スプライン", "円",   "円弧", "楕円",
    "楕円弧", "文字", "寸法",           "ペイント",   "ハッチ", "図形", "測点",
    "画地", "画像",   "マルチテキスト", "表",         "OLEオブジェクト"};

const std::array<const char*, 16> kGroupLetters{"0", "1", "2", "3", "4", "5", "6", "7",
                                                "8", "9", "A", "B", "C", "D", "E", "F"};

const std::array<std::uint8_t, 11> kDimKindTable{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

const std::array<const char*, 10> kDimKindNames{
    "寸法値",   "縦　寸法", "横　寸法", "任意寸法",     "角度寸法",
    "半径寸法", "直径寸法", "円周寸法", "任意２点寸法", "床面積寸法"};

const std::array<const char*, 10> kDxfLineTypeNames{
    "DOT",     "CONTINUOUS", "DASHED",   "DASHEDX2", "DASHED2",
    "CENTER2", "CENTER",     "PHANTOM2", "PHANTOM",  "CONTINUOUS"};

const std::array<double, 9> kPenLineWidths{0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};

const std::array<double, 2> kSurveyUnitFactors{1000.0, 304.8};

const std::array<std::uint8_t, 8> kBitTable{1, 2, 4, 8, 16, 32, 64, 128};

std::optional<TPaperSize> PaperKindByWidth(double Width) {
    // The index found is cast straight to TPaperSize, so kPaperTable must stay in enum order. The
    // comparison is exact: 420 gives A3, 420.5 gives none.
    for (std::size_t i = 0; i < kPaperTable.size(); ++i)
        if (kPaperTable[i].Width == Width) return static_cast<TPaperSize>(i);
    return std::nullopt;
}

TSurveySeting DefaultSurveySeting() {
    TSurveySeting s;
    s.KindNames = {"なし",   "非表示", "現況点", "筆界点", "図上点",
                   "引照点", "基準点", "図根点", "多角点", "幅杭"};
    s.KindPens.fill(1);
    s.KindShow.fill(1);
    s.PointLabelShow.fill(1);
    s.AreaLabelShow.fill(1);
    TTextSeting label;
    label.Base.Pen = 1;
    label.Base.Height = 20;
    label.Base.Width = 20;
    label.Base.Spacing = 0;
    label.Base.FontName = "ＭＳ ゴシック";
    label.Base.Color = 0;
    label.Alignment = 1;
    // fill stores copies, so the changes below reach the area labels only: 2 mm text here, 3 mm
    // there.
    s.PointLabelSettings.fill(label);
    label.Base.Height = 30;
    label.Base.Width = 30;
    label.Alignment = 5;
    s.AreaLabelSettings.fill(label);
    return s;
}

std::string ReplaceAllText(std::string_view Text, std::string_view OldPattern,
                           std::string_view NewPattern) {
    // An empty pattern would match everywhere without advancing i, and the loop would never end.
    if (OldPattern.empty()) return std::string(Text);
    // Folded copies keep every byte position; only single-byte letters change.
    const std::string text = platform::text::ToLowerAscii(Text);
    const std::string pattern = platform::text::ToLowerAscii(OldPattern);
    std::string out;
    out.reserve(Text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, pattern.size(), pattern) == 0) {
            out.append(NewPattern);
            i += pattern.size();
            continue;
        }
        // Stepping by whole characters keeps a match from starting on a trail byte. The bytes come
        // from Text, not the folded copy, so unmatched letters keep their case.
        const std::size_t n = platform::text::CharLength(text, i);
        out.append(Text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace tallis

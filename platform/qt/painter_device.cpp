/*
 * Carries GDI drawing onto a QPainter and builds painter, printer and window DCs on it.
 * PainterDevice turns each drawing call into painter calls between a save and a restore. Printing
 * keeps one PrintJob per HDC: CreateDCA makes it with a device that draws nowhere, StartDocA opens
 * a PDF, StartPage and EndPage swap the painting device in and out, and EndDoc or AbortDoc closes
 * the PDF and then sends, keeps or deletes it. GdiWindow instead lends its backing image to GDI as
 * a surface, and paint events copy that image to the screen.
 */
#include "platform/qt/painter_device.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPageSize>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegion>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <unistd.h>

#include "platform/gdi/device.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"
#include "platform/qt/system_printers.h"
#include "platform/text/text.h"

namespace platform::qt {
namespace {

using platform::gdi::Blit;
using platform::gdi::BlitKind;
using platform::gdi::GlyphRun;
using platform::gdi::Ink;
using platform::gdi::PointF;
using platform::gdi::Region;
using platform::gdi::StrokeStyle;
using platform::gdi::Surface;

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QPainter::CompositionMode ModeOf(int rop2) {
    switch (rop2) {
        case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
        case R2_NOT: return QPainter::RasterOp_NotDestination;
        case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
        case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
        case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
        case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
        default: return QPainter::CompositionMode_SourceOver;
    }
}

// A COLORREF has no alpha and qRgb sets it to 255, so the result is opaque. Image reads the rows
// again when the source's own alpha counts.
QImage ToQImage(const Surface& s) {
    QImage image(s.Width(), s.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < s.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < s.Width(); ++x) {
            const COLORREF c = s.Get(x, y);
            row[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    return image;
}

// Loading a face reads its whole file: every run of text would read megabytes. The
// fonts of a process are few, so each file and size is loaded once.
const QRawFont& CachedFont(const std::string& file, double pixelHeight) {
    // The returned reference points into this map, which is emptied once it holds more than 256
    // entries, so use the font before the next call and do not keep the reference. A font that
    // failed to load is cached too.
    static std::map<std::pair<std::string, double>, QRawFont> fonts;
    if (fonts.size() > 256) fonts.clear();
    auto [it, added] = fonts.try_emplace({file, pixelHeight});
    if (added) {
        // Through the font database, so the face keeps its file name: a PDF then embeds
        // the face and writes text instead of glyph outlines.
        static std::map<std::string, QString> families;
        // This map is not cleared with the fonts, so a file is registered once whatever sizes are
        // asked for. A file that cannot be registered keeps an empty family and goes to the direct
        // load below.
        auto [f, fresh] = families.try_emplace(file);
        if (fresh) {
            const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
            const QStringList names = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!names.isEmpty()) f->second = names.front();
        }
        QRawFont raw;
        if (!f->second.isEmpty()) {
            QFont font(f->second);
            // QFont takes whole pixels only, so a height of 13.4 is fetched at 13 and the raw font
            // is then set to 13.4. The floor of 1 keeps a tiny height from rounding to 0.
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelHeight))));
            font.setHintingPreference(QFont::PreferFullHinting);
            raw = QRawFont::fromFont(font);
            if (raw.isValid()) raw.setPixelSize(pixelHeight);
        }
        if (!raw.isValid()) raw = QRawFont(QString::fromStdString(file), pixelHeight, QFont::PreferFullHinting);
        it->second = raw;
    }
    return it->second;
}

// Draws on a painter it does not own, which must be active and outlive the device. Once a method
// has called Setup, every way out of it must call restore, or its clip and transforms carry over
// into the next call.
class PainterDevice final : public platform::gdi::Device {
public:
    PainterDevice(QPainter* p, int w, int h) : p_(p), w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }

    void Stroke(const std::vector<POINT>& points, const StrokeStyle& style, const Ink& ink, const Region* clip) override {
        if (points.size() < 2) return;
        Setup(ink, clip);
        QPen pen(ToQColor(ink.colour));
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (!style.dashes.empty()) {
            QList<qreal> dashes;
            for (int d : style.dashes) dashes << std::max(d, 0);
            if (dashes.size() % 2) dashes << 0;
            if (dashes.front() == 0) {
                // A style that starts with a gap: rotate it, then start that far in.
                pen.setDashOffset(-dashes[1]);
                dashes.removeFirst();
                dashes << 0;
            }
            pen.setDashPattern(dashes);
        }
        p_->setPen(pen);
        p_->setBrush(Qt::NoBrush);
        // Through the pixel centres; the last point is left out as the raster rule does.
        QPolygonF line;
        const double centre = RasterEngine() ? 0.0 : 0.5;
        for (const POINT& q : points) line << QPointF(q.x + centre, q.y + centre);
        const QPointF last = line.back(), before = line[line.size() - 2];
        const double len = std::hypot(last.x() - before.x(), last.y() - before.y());
        // Pulls the end back by half a pixel along the last segment: on vector media a line from
        // (0,0) to (10,0) runs from (0.5,0.5) to (10,0.5). A segment of length 0 has no direction
        // and stays as it is.
        if (len > 0) line.back() = last - (last - before) * (0.5 / len);
        p_->drawPolyline(line);
        p_->restore();
    }

    void Fill(const std::vector<std::vector<PointF>>& contours, int fillMode, const Ink& ink, const Region* clip) override {
        Setup(ink, clip);
        QPainterPath path;
        path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        for (const auto& c : contours) {
            // Fewer than three points enclose no area. The other contours share one path, so that
            // the fill rule can make holes where they overlap.
            if (c.size() < 3) continue;
            QPolygonF poly;
            for (const PointF& q : c) poly << QPointF(q.x, q.y);
            path.addPolygon(poly);
            path.closeSubpath();
        }
        if (ink.hatch >= 0 && !RasterEngine()) {
            HatchPath(path, ink);
        } else {
            p_->setPen(Qt::NoPen);
            p_->setBrush(BrushOf(ink));
            p_->drawPath(path);
        }
        p_->restore();
    }

    void FillRegion(const Region& region, const Ink& ink) override {
        Setup(ink, nullptr);
        if (ink.hatch >= 0 && !RasterEngine()) {
            QPainterPath path;
            for (const RECT& r : region.Rects()) path.addRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            HatchPath(path, ink);
        } else {
            const QBrush brush = BrushOf(ink);
            for (const RECT& r : region.Rects())
                p_->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), brush);
        }
        p_->restore();
    }

    void Image(int x, int y, const Surface& source, const Blit& blit, const Ink& pattern, const Region* clip) override {
        Ink none;
        Setup(none, clip);
        QImage image = ToQImage(source);
        switch (blit.kind) {
            case BlitKind::Alpha:
                // The rows hold B, G, R, A with the colour already multiplied by alpha, so they go
                // unchanged into a premultiplied image. The conversion below divides the colour
                // out again.
                if (blit.sourceAlpha && source.BitsPerPixel() == 32) {
                    QImage pre(source.Width(), source.Height(), QImage::Format_ARGB32_Premultiplied);
                    for (int j = 0; j < source.Height(); ++j)
                        for (int i = 0; i < source.Width(); ++i) {
                            const BYTE* px = source.Row(j) + 4 * i;
                            reinterpret_cast<QRgb*>(pre.scanLine(j))[i] = qRgba(px[2], px[1], px[0], px[3]);
                        }
                    image = pre;
                }
                // The constant alpha goes into the pixels: PDF images carry it as a soft mask.
                image = image.convertToFormat(QImage::Format_ARGB32);
                // Scaling alpha alone is right only in the unmultiplied format: a pixel alpha of
                // 128 with a constant alpha of 128 gives 128 * 128 / 255 = 64.
                for (int j = 0; j < image.height(); ++j) {
                    auto* row = reinterpret_cast<QRgb*>(image.scanLine(j));
                    for (int i = 0; i < image.width(); ++i)
                        row[i] = qRgba(qRed(row[i]), qGreen(row[i]), qBlue(row[i]), qAlpha(row[i]) * blit.constantAlpha / 255);
                }
                break;
            case BlitKind::TransparentKey:
                // Matching pixels become fully transparent and drop out of the drawing. The top
                // byte of the source's colour is masked off before the comparison.
                for (int j = 0; j < image.height(); ++j) {
                    auto* row = reinterpret_cast<QRgb*>(image.scanLine(j));
                    for (int i = 0; i < image.width(); ++i)
                        if ((source.Get(i, j) & 0xFFFFFF) == blit.key) row[i] = 0;
                }
                break;
            case BlitKind::Rop3: {
                // Bits 16 to 23 hold the operation's truth table: 0xF0 is the pattern alone, 0x00
                // black, 0xFF white, and 0x66, 0x88 and 0xEE combine source and destination by
                // XOR, AND and OR. Any other table keeps the mode that Setup left.
                const unsigned table = (blit.rop >> 16) & 0xFF;
                if (table == 0xF0 || table == 0x00 || table == 0xFF) {
                    // Pattern-only operations fill.
                    Ink ink = pattern;
                    if (table == 0x00) ink = Ink{};
                    if (table == 0xFF) ink.colour = 0xFFFFFF, ink.hatch = -1;
                    p_->fillRect(QRect(x, y, source.Width(), source.Height()), table == 0xF0 ? BrushOf(ink) : QBrush(ToQColor(ink.colour)));
                    p_->restore();
                    return;
                }
                if (table == 0x66) p_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                if (table == 0x88) p_->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                if (table == 0xEE) p_->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
                break;
            }
        }
        p_->drawImage(QPoint(x, y), image);
        p_->restore();
    }

    void Glyphs(const GlyphRun& run, COLORREF colour, const Region* clip) override {
        Ink ink;
        Setup(ink, clip);
        const QRawFont& font = CachedFont(run.fontFile, run.pixelHeight);
        if (!font.isValid()) {
            p_->restore();
            return;
        }
        p_->setPen(ToQColor(colour));
        // A width of 8 for a height of 16 scales x by 0.5; a width of 0 or less keeps the face's
        // own proportions.
        const double xScale = run.pixelWidth > 0 ? run.pixelWidth / run.pixelHeight : 1.0;
        // Each glyph is drawn alone because its turn may differ from its neighbours'. Glyphs
        // without an origin are left out, and a missing turned flag counts as upright. The
        // transforms act in reverse order: the glyph is stretched, turned in its cell, rotated by
        // the run's angle and then moved to its origin.
        for (std::size_t i = 0; i < run.glyphs.size() && i < run.origins.size(); ++i) {
            const bool turned = run.vertical && i < run.turned.size() && run.turned[i];
            p_->save();
            p_->translate(run.origins[i].x, run.origins[i].y);
            // Positive degrees turn clockwise in Qt, where y grows downwards, so the flipped sign
            // makes the run's angle count anticlockwise.
            p_->rotate(-run.angle);
            if (turned) {
                // About the middle of the em cell, as the raster back end turns it.
                const double cx = run.pixelHeight * xScale / 2.0;
                // The cell reaches from the ascent above the baseline to the descent below it: 12
                // and 4 put its middle at y = -(12 - 4) / 2 = -4.
                const double cy = -(font.ascent() - font.descent()) / 2.0;
                p_->translate(cx, cy);
                p_->rotate(-90);
                p_->translate(-cx, -cy);
            }
            p_->scale(xScale, 1.0);
            QGlyphRun g;
            g.setRawFont(font);
            g.setGlyphIndexes({static_cast<quint32>(run.glyphs[i])});
            g.setPositions({QPointF(0, 0)});
            p_->drawGlyphRun(QPointF(0, 0), g);
            p_->restore();
        }
        p_->restore();
    }

    void Pixel(int x, int y, COLORREF colour, int rop2, const Region* clip) override {
        Ink ink;
        ink.rop2 = rop2;
        Setup(ink, clip);
        p_->fillRect(QRect(x, y, 1, 1), ToQColor(colour));
        p_->restore();
    }

    COLORREF GetPixel(int x, int y) override {
        // Only a painter on a QImage can be read back. Other devices, such as a PDF, and points
        // outside the image give CLR_INVALID.
        auto* image = dynamic_cast<QImage*>(p_->device());
        if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return CLR_INVALID;
        const QRgb c = image->pixel(x, y);
        return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
    }

private:
    // Opens the saved state that the caller closes with restore. A null clip leaves the painter's
    // clipping alone; a given one replaces it until then.
    void Setup(const Ink& ink, const Region* clip) {
        p_->save();
        // Raster media take GDI's aliased pixels. Vector media get the exact geometry: an
        // aliased painter would shift it by half a pixel there.
        p_->setRenderHint(QPainter::Antialiasing, !RasterEngine());
        if (clip) {
            QRegion r;
            for (const RECT& q : clip->Rects()) r += QRect(q.left, q.top, q.right - q.left, q.bottom - q.top);
            p_->setClipRegion(r);
        }
        // Raster operations reach raster devices only; a PDF gets plain painting.
        if (p_->paintEngine() && p_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
            p_->setCompositionMode(ModeOf(ink.rop2));
    }

    bool RasterEngine() const {
        return p_->paintEngine() && p_->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    }

    // Vector media sample a tiled image between pixels; the hatch lines are drawn as lines
    // through the centres of the pixels the tile inks, clipped to the area.
    void HatchPath(const QPainterPath& area, const Ink& ink) {
        // Intersecting keeps the clip that Setup applied. The caller's restore undoes this one
        // too, so the method needs no save of its own.
        p_->setClipPath(area, Qt::IntersectClip);
        p_->setPen(Qt::NoPen);
        if (ink.opaqueBackground) p_->fillPath(area, ToQColor(ink.background));
        QPen pen(ToQColor(ink.colour));
        pen.setWidthF(1.0);
        pen.setCapStyle(Qt::SquareCap);
        p_->setPen(pen);
        // The extra 16 units on each side put the line ends and their caps outside the area, where
        // the clip cuts them off.
        const QRectF box = area.boundingRect().adjusted(-16, -16, 16, 16);
        const double ox = ink.origin.x + 0.5, oy = ink.origin.y + 0.5;
        const int h = ink.hatch;
        // The last line position at or before from, in steps of 8 from origin: -16 with an origin
        // of 4.5 gives 4.5 - 3 * 8 = -19.5. Counting from the brush origin lets the hatches of
        // neighbouring areas join.
        auto first = [](double from, double origin) { return origin + std::floor((from - origin) / 8.0) * 8.0; };
        // The centre of the tile's row 4: with the brush origin at 0 the lines lie at y = 4.5,
        // 12.5 and so on.
        if (h == HS_HORIZONTAL || h == HS_CROSS)
            for (double y = first(box.top(), oy + 4); y <= box.bottom(); y += 8) p_->drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        if (h == HS_VERTICAL || h == HS_CROSS)
            for (double x = first(box.left(), ox + 4); x <= box.right(); x += 8) p_->drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        // Width plus height is long enough for a diagonal to cross the box. A forward diagonal is
        // the line x - y = c, so c runs from left - bottom to right - top.
        const double span = box.width() + box.height();
        // Forward diagonals ink (i, i) of each tile, backward ones (7 - i, i).
        if (h == HS_FDIAGONAL || h == HS_DIAGCROSS)
            for (double c = first(box.left() - box.bottom(), ox - oy); c <= box.right() - box.top(); c += 8)
                p_->drawLine(QPointF(box.top() + c, box.top()), QPointF(box.top() + c + span, box.top() + span));
        // These are the lines x + y = c. With the brush origin at 0, the centres of the pixels (7
        // - i, i) sum to 8, which is ox + oy + 7 = 0.5 + 0.5 + 7.
        if (h == HS_BDIAGONAL || h == HS_DIAGCROSS)
            for (double c = first(box.left() + box.top(), ox + oy + 7); c <= box.right() + box.bottom(); c += 8)
                p_->drawLine(QPointF(c - box.top(), box.top()), QPointF(c - box.top() - span, box.top() + span));
    }

    QBrush BrushOf(const Ink& ink) const {
        // A pattern wins over a hatch, and a hatch over the plain colour. The translation starts
        // the tile at the brush origin instead of the painter's.
        if (ink.pattern) {
            QBrush b(ToQImage(*ink.pattern));
            b.setTransform(QTransform::fromTranslate(ink.origin.x, ink.origin.y));
            return b;
        }
        if (ink.hatch >= 0 && ink.hatch < 6) {
            QImage tile(8, 8, QImage::Format_ARGB32);
            const QRgb on = ToQColor(ink.colour).rgb();
            // A pixel of 0 is fully transparent, so what lies below shows between the hatch lines
            // unless the background is opaque.
            const QRgb off = ink.opaqueBackground ? ToQColor(ink.background).rgb() : 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) tile.setPixel(x, y, platform::gdi::HatchBit(ink.hatch, x, y) ? on : off);
            QBrush b(tile);
            b.setTransform(QTransform::fromTranslate(ink.origin.x, ink.origin.y));
            return b;
        }
        return QBrush(ToQColor(ink.colour));
    }

    QPainter* p_;
    int w_, h_;
};

// Before StartDoc and between pages a printer draws nowhere.
class NullDevice final : public platform::gdi::Device {
public:
    NullDevice(int w, int h) : w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    void Stroke(const std::vector<POINT>&, const StrokeStyle&, const Ink&, const Region*) override {}
    void Fill(const std::vector<std::vector<PointF>>&, int, const Ink&, const Region*) override {}
    void FillRegion(const Region&, const Ink&) override {}
    void Image(int, int, const Surface&, const Blit&, const Ink&, const Region*) override {}
    void Glyphs(const GlyphRun&, COLORREF, const Region*) override {}
    void Pixel(int, int, COLORREF, int, const Region*) override {}
    COLORREF GetPixel(int, int) override { return CLR_INVALID; }

private:
    int w_, h_;
};

// The papers the PDF printer offers: number, name, size in tenths of a millimetre.
struct Paper {
    short number;
    const char* name;
    QPageSize::PageSizeId id;
    int width, height;
};
// A4 must stay at index 1, where PrintJob takes its default paper from. Sizes are portrait, width
// before height.
constexpr Paper kPapers[] = {
    {DMPAPER_A3, "A3", QPageSize::A3, 2970, 4200}, {DMPAPER_A4, "A4", QPageSize::A4, 2100, 2970},
    {DMPAPER_A5, "A5", QPageSize::A5, 1480, 2100}, {DMPAPER_B4, "B4 (JIS)", QPageSize::JisB4, 2570, 3640},
    {DMPAPER_B5, "B5 (JIS)", QPageSize::JisB5, 1820, 2570}, {DMPAPER_LETTER, "Letter", QPageSize::Letter, 2159, 2794},
};

// The first of the papers (the built-in table's or a queue's) that has the number, or null.
template <class Papers>
auto PaperNumbered(const Papers& papers, int number) -> std::remove_reference_t<decltype(*std::begin(papers))>* {
    // The result points into papers, so the container must outlive it.
    for (const auto& p : papers)
        if (p.number == number) return &p;
    return nullptr;
}

// A printer DC's settings and the state of its document. A set writer means a document is open, a
// set painter that painting has been started, and inPage that drawing reaches the PDF. The
// printing functions test these to refuse calls that come out of order.
struct PrintJob {
    // The paper's portrait size in tenths of a millimetre, and its standard size when it
    // is one of the printer's papers.
    int paperWidth = kPapers[1].width, paperHeight = kPapers[1].height;
    std::optional<QPageSize::PageSizeId> standard = kPapers[1].id;
    bool landscape = false;
    int dpi = 600;
    std::string path;  // UTF-8
    // Declared before the painter so that it is destroyed after it, since the painter paints on
    // it.
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    bool inPage = false;
    // A system printer's job: its queue (the device name), the media keyword of the
    // paper, copies and collation; the document is spooled to a file of our own (path)
    // and sent when it is complete.
    std::string queue, media;
    int copies = 1;
    bool collate = false;
    // Set only while a document is meant for a queue; a document written to a file the caller
    // named leaves it empty.
    std::unique_ptr<platform::qt::SystemPrintJob> system;
    // Outlives the document so that LastPrintError can report it; the next StartDocA clears it.
    std::string error;
    // An inch has 254 tenths of a millimetre, so portrait A4 at 600 dpi is 2100 * 600 / 254 = 4961
    // pixels wide and 2970 * 600 / 254 = 7016 high, rounded. Landscape swaps the sides.
    int Width() const { return static_cast<int>(std::lround((landscape ? paperHeight : paperWidth) * dpi / 254.0)); }
    int Height() const { return static_cast<int>(std::lround((landscape ? paperWidth : paperHeight) * dpi / 254.0)); }
    QPageSize PageSize() const {
        if (standard) return QPageSize(*standard);
        return QPageSize(QSizeF(paperWidth / 10.0, paperHeight / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    }
};

std::map<HDC, std::unique_ptr<PrintJob>>& Jobs() {
    static std::map<HDC, std::unique_ptr<PrintJob>> jobs;
    return jobs;
}

// Null for a handle that CreateDCA did not make, which is how the printing functions refuse other
// DCs.
PrintJob* JobOf(HDC hdc) {
    auto it = Jobs().find(hdc);
    return it == Jobs().end() ? nullptr : it->second.get();
}

}  // namespace

// The painter is borrowed, so it must stay active as long as the DC is drawn on. Physical and
// drawable size are the same, so the DC reports no unprintable margin.
HDC CreatePainterDC(QPainter* painter, int width, int height, int dpi, int technology, int objectType) {
    if (!painter || width <= 0 || height <= 0) return nullptr;
    platform::gdi::DeviceDcOptions o;
    o.objectType = objectType;
    o.technology = technology;
    o.logPixels = dpi;
    o.horzRes = width;
    o.vertRes = height;
    o.physicalWidth = width;
    o.physicalHeight = height;
    return platform::gdi::CreateDeviceDC(std::make_unique<PainterDevice>(painter, width, height), o);
}

// ---- Window DCs ----

struct GdiWindow::Binding {
    std::unique_ptr<Surface> surface;
};

GdiWindow::GdiWindow(QWidget* parent) : QWidget(parent), binding_(new Binding) {
    // paintEvent covers the exposed area from the backing image, so Qt need not erase it first.
    // Rebind then gives the handle a surface before the first resize or paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Rebind();
}

GdiWindow::~GdiWindow() {
    // Unregistering comes first because the registration refers to the surface that deleting the
    // binding destroys.
    platform::gdi::UnregisterWindowSurface(Handle());
    delete binding_;
}

HWND GdiWindow::Handle() const {
    // The handle is the widget's address, not a window of the system, so it means something only
    // in this process and while the object lives.
    return reinterpret_cast<HWND>(const_cast<GdiWindow*>(this));
}

// Runs again on every resize. The old picture stays at the top left, new area is white and what no
// longer fits is lost. A size of 0 is raised to 1 because an empty QImage has no pixels for a
// surface.
void GdiWindow::Rebind() {
    // The backing image is a 32-bit DIB: BGRA rows top-down, as QImage's RGB32 holds them.
    QImage next(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!backing_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, backing_);
    }
    backing_ = next;
    // The surface points into backing_'s own pixels, so it must be rebuilt whenever backing_ is
    // replaced. bits() first detaches backing_ from next, with which it still shares data.
    // Registering then replaces the pointer to the surface just destroyed.
    binding_->surface = std::make_unique<Surface>(backing_.width(), backing_.height(), 32,
                                                  static_cast<int>(backing_.bytesPerLine()), true, backing_.bits());
    platform::gdi::RegisterWindowSurface(Handle(), binding_->surface.get());
}

void GdiWindow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // What GDI has drawn stays in backing_ until a paint event copies it to the screen.
    p.drawImage(event->rect().topLeft(), backing_, event->rect());
}

void GdiWindow::resizeEvent(QResizeEvent*) {
    Rebind();
}

}  // namespace platform::qt

using platform::qt::JobOf;
using platform::qt::Jobs;
using platform::qt::kPapers;
using platform::qt::NullDevice;
using platform::qt::PainterDevice;
using platform::qt::Paper;
using platform::qt::PaperNumbered;
using platform::qt::PrintJob;

namespace platform::qt {

std::string LastPrintError(HDC hdc) {
    PrintJob* job = JobOf(hdc);
    return job ? job->error : std::string();
}

}  // namespace platform::qt

namespace {

bool IsFilePrinter(const char* device) {
    return !device || !*device || std::strcmp(device, platform::qt::kPdfFilePrinter) == 0;
}

// Ends the painting of the document; the PDF is then complete.
void CloseDocument(PrintJob& job, HDC hdc) {
    // The order matters: EndPage takes the device that points at the painter out of the DC, the
    // painter then ends while its writer still exists, and the writer goes last. A document
    // without pages has no painter.
    if (job.inPage) EndPage(hdc);
    if (job.painter) job.painter->end();
    job.painter.reset();
    job.writer.reset();
}

}  // namespace

// Settings apply from weak to strong: A4 at 600 dpi, then the queue's default paper and
// resolution, then the fields that mode marks as given. An unknown printer gives a null DC.
HDC CreateDCA(const char*, const char* device, const char*, const DEVMODEA* mode) {
    auto job = std::make_unique<PrintJob>();
    std::vector<platform::qt::SystemPaper> papers;
    if (!IsFilePrinter(device)) {
        if (!platform::qt::IsSystemPrinter(device)) return nullptr;
        job->queue = device;
        papers = platform::qt::SystemPrinterPapers(job->queue);
        if (const int dpi = platform::qt::SystemPrinterResolution(job->queue); dpi > 0)
            job->dpi = std::clamp(dpi, 72, 1200);
    }
    // A paper of the system printer's own list: its size, and its keyword for the queue.
    auto take = [&](const platform::qt::SystemPaper& p) {
        job->paperWidth = p.width;
        job->paperHeight = p.height;
        job->standard.reset();
        if (p.size.id() != QPageSize::Custom) job->standard = p.size.id();
        job->media = p.size.key().toStdString();
    };
    if (!papers.empty()) take(papers[platform::qt::SystemPrinterDefaultPaper(job->queue)]);
    if (mode) {
        if (mode->dmFields & DM_PAPERSIZE) {
            if (job->queue.empty()) {
                // A number that is not in the list leaves the paper as it was.
                if (const Paper* p = PaperNumbered(kPapers, mode->dmPaperSize)) {
                    job->paperWidth = p->width;
                    job->paperHeight = p->height;
                    job->standard = p->id;
                }
            } else if (const platform::qt::SystemPaper* p = PaperNumbered(papers, mode->dmPaperSize)) {
                take(*p);
            }
        }
        // A length and a width given override the paper size's, as a Windows printer
        // driver takes them: the user-defined paper.
        if ((mode->dmFields & DM_PAPERLENGTH) && (mode->dmFields & DM_PAPERWIDTH) && mode->dmPaperLength > 0 &&
            mode->dmPaperWidth > 0) {
            job->paperWidth = mode->dmPaperWidth;
            job->paperHeight = mode->dmPaperLength;
            job->standard.reset();
            char media[64];
            // For example, 1000 by 1485 tenths of a millimetre give Custom.100x148.5mm.
            std::snprintf(media, sizeof media, "Custom.%gx%gmm", job->paperWidth / 10.0, job->paperHeight / 10.0);
            job->media = media;
        }
        if (mode->dmFields & DM_ORIENTATION) job->landscape = mode->dmOrientation == DMORIENT_LANDSCAPE;
        // Negative values are quality levels such as DMRES_HIGH, not dpi, and leave the resolution
        // as it is.
        if ((mode->dmFields & DM_PRINTQUALITY) && mode->dmPrintQuality > 0)
            job->dpi = std::clamp<int>(mode->dmPrintQuality, 72, 1200);
        if ((mode->dmFields & DM_COPIES) && mode->dmCopies > 0) job->copies = mode->dmCopies;
        if (mode->dmFields & DM_COLLATE) job->collate = mode->dmCollate == DMCOLLATE_TRUE;
    }
    platform::gdi::DeviceDcOptions o;
    o.technology = DT_RASPRINTER;
    o.logPixels = job->dpi;
    o.horzRes = o.physicalWidth = job->Width();
    o.vertRes = o.physicalHeight = job->Height();
    // Drawing is discarded until StartPage swaps in a painting device. The job is entered only
    // when the DC could be made.
    HDC hdc = platform::gdi::CreateDeviceDC(std::make_unique<NullDevice>(job->Width(), job->Height()), o);
    if (hdc) Jobs()[hdc] = std::move(job);
    return hdc;
}

int StartDocA(HDC hdc, const DOCINFOA* info) {
    PrintJob* job = JobOf(hdc);
    if (!job || !info || job->writer) return 0;
    job->error.clear();
    // A named output file wins over the queue: job->system stays empty, so EndDoc sends nothing
    // and leaves the file in place.
    if (info->lpszOutput) {
        job->path = platform::text::ToUtf8(info->lpszOutput);
    } else if (!job->queue.empty()) {
        // The queue is asked first: one that refuses jobs refuses before the pages are drawn.
        platform::qt::SystemJobOptions options;
        if (info->lpszDocName) options.title = info->lpszDocName;
        options.media = job->media;
        options.copies = job->copies;
        options.collate = job->collate;
        job->system = platform::qt::SystemPrintJob::Create(job->queue, options, &job->error);
        if (!job->system) return 0;
        std::string spool = (QDir::tempPath() + "/print-XXXXXX.pdf").toStdString();
        // mkstemps fills in the six X and creates the file under a name not yet in use; 4 is the
        // length of the suffix .pdf. The descriptor is closed at once because QPdfWriter opens the
        // file by name.
        const int fd = mkstemps(spool.data(), 4);
        if (fd < 0) {
            job->system.reset();
            return 0;
        }
        ::close(fd);
        job->path = spool;
    } else {
        return 0;
    }
    job->writer = std::make_unique<QPdfWriter>(QString::fromStdString(job->path));
    // This resolution and a full sheet without margins make one painter unit equal one DC pixel,
    // counted from the sheet's corner.
    job->writer->setResolution(job->dpi);
    job->writer->setPageSize(job->PageSize());
    job->writer->setPageOrientation(job->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    job->writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    if (info->lpszDocName) job->writer->setTitle(QString::fromStdU16String(platform::text::ToUtf16(info->lpszDocName)));
    return 1;
}

int StartPage(HDC hdc) {
    PrintJob* job = JobOf(hdc);
    if (!job || !job->writer || job->inPage) return 0;
    // begin already opens the first page, so newPage is called only for later ones; calling it
    // here as well would put a blank sheet in front.
    if (!job->painter) {
        job->painter = std::make_unique<QPainter>();
        if (!job->painter->begin(job->writer.get())) return 0;
    } else if (!job->writer->newPage()) {
        return 0;
    }
    job->inPage = true;
    platform::gdi::ReplaceDevice(hdc, std::make_unique<PainterDevice>(job->painter.get(), job->Width(), job->Height()));
    return 1;
}

int EndPage(HDC hdc) {
    PrintJob* job = JobOf(hdc);
    if (!job || !job->inPage) return 0;
    // The next sheet is begun in StartPage and not here, so no empty page follows the last one.
    job->inPage = false;
    platform::gdi::ReplaceDevice(hdc, std::make_unique<NullDevice>(job->Width(), job->Height()));
    return 1;
}

int EndDoc(HDC hdc) {
    PrintJob* job = JobOf(hdc);
    if (!job || !job->writer) return 0;
    // The PDF has to be finished before it is sent, since its closing parts are written only when
    // painting ends.
    CloseDocument(*job, hdc);
    if (!job->system) return 1;
    const bool sent = job->system->Send(job->path, &job->error);
    job->system.reset();
    // The spool file goes whether or not it was sent. A file the caller named is kept, because
    // that case has returned above.
    QFile::remove(QString::fromStdString(job->path));
    return sent ? 1 : 0;
}

int AbortDoc(HDC hdc) {
    PrintJob* job = JobOf(hdc);
    if (!job || !job->writer) return 0;
    // The file is closed before it is removed below, and that removal covers a file the caller
    // named as well as a spool file.
    CloseDocument(*job, hdc);
    if (job->system) job->system->Cancel();
    job->system.reset();
    // An aborted document leaves no file behind.
    QFile::remove(QString::fromStdString(job->path));
    return 1;
}

// A null output asks for the number of papers, from which the caller sizes the buffer: 2 bytes
// each for DC_PAPERS, 64 for DC_PAPERNAMES, one POINT for DC_PAPERSIZE. An unknown printer gives
// -1.
int DeviceCapabilitiesA(const char* device, const char*, WORD capability, char* output, const DEVMODEA*) {
    struct Entry {
        int number;
        std::string name;
        int width, height;
    };
    std::vector<Entry> papers;
    if (IsFilePrinter(device)) {
        for (const auto& p : kPapers) papers.push_back({p.number, p.name, p.width, p.height});
    } else if (platform::qt::IsSystemPrinter(device)) {
        for (const auto& p : platform::qt::SystemPrinterPapers(device)) {
            // 63 bytes at most, double-byte characters kept whole.
            std::size_t end = 0;
            // Stops before the character that would end past byte 63: after 62 single bytes a
            // double-byte character would end at 64, so it is left out whole.
            while (end < p.name.size()) {
                const std::size_t next = platform::text::CharNext(p.name, end);
                if (next > 63) break;
                end = next;
            }
            papers.push_back({p.number, p.name.substr(0, end), p.width, p.height});
        }
    } else {
        return -1;
    }
    const int n = static_cast<int>(papers.size());
    if (!output) return capability == DC_PAPERS || capability == DC_PAPERNAMES || capability == DC_PAPERSIZE ? n : -1;
    for (int i = 0; i < n; ++i) {
        switch (capability) {
            case DC_PAPERS: {
                const WORD v = static_cast<WORD>(papers[i].number);
                std::memcpy(output + 2 * i, &v, 2);
                break;
            }
            case DC_PAPERNAMES:
                // Zeroing the field first supplies the terminator, as the name is copied without
                // one.
                std::memset(output + 64 * i, 0, 64);
                std::memcpy(output + 64 * i, papers[i].name.data(), papers[i].name.size());
                break;
            case DC_PAPERSIZE: {
                const POINT p{papers[i].width, papers[i].height};
                std::memcpy(output + sizeof(POINT) * i, &p, sizeof p);
                break;
            }
            default: return -1;
        }
    }
    return n;
}

/*
 * Lays out, zooms and paints one picture inside a scroll box. ShowFile loads the file and sets the
 * picture size and the maximum zoom; zoom changes go through SetZoom, and both end in
 * ScrollBoxResize. That method gathers the old view into a TPctLayoutInput, lets ComputePctLayout
 * work out the new one and applies it to the widgets. Painting comes later and relies on the
 * scale_ and panel sizes left by the last layout. A mouse press stores an anchor for the layout
 * that follows, which uses it and unsets it; busy_ keeps layouts from nesting and painting from
 * seeing a half-applied one.
 */
#include "desktop/inspector/app/pct_confirm.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "desktop/inspector/app/pct_paint_box.h"
#include "desktop/inspector/app/pct_picture.h"

namespace {

constexpr int kMargin = 16;  // free pixels around the picture, 8 on each side
constexpr int kErrorWidth = 16, kErrorHeight = 13;
// The order matters: UpdateZoomActions addresses 200, 400 and 800 by the indices 3, 4 and 5.
constexpr int kZoomTags[6] = {25, 50, 100, 200, 400, 800};

int Round(double Value) {
    return static_cast<int>(std::lround(Value));
}

// The error picture: a small white sheet with a red cross.
QPixmap ErrorPicture() {
    QPixmap pixmap(kErrorWidth, kErrorHeight);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    // Qt draws an outline one pixel larger than the given size, hence the minus 1 to stay inside
    // the pixmap.
    painter.drawRect(0, 0, kErrorWidth - 1, kErrorHeight - 1);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawLine(4, 3, 11, 9);
    painter.drawLine(11, 3, 4, 9);
    return pixmap;
}

}  // namespace

// For a negative value the loop finds the c with c <= t <= 2c and takes the nearer end, the upper
// one on a tie: -0.3 gives 0.25, -1.5 gives 2.
double PctZoomFor(double Zoom, double MaxZoom) {
    double result = Zoom;
    if (Zoom < 0) {
        const double t = -Zoom;
        result = t;
        for (double c = 0.25;; c *= 2) {
            if (c <= t && t <= 2 * c) {
                result = 2 * c - t > t - c ? c : 2 * c;
                break;
            }
            // Ends the search when t lies outside all steps. The result is then t itself, which
            // the limits below pull to 0.25 or MaxZoom.
            if (2 * c >= MaxZoom) break;
        }
    }
    // Zero is let through because it asks for the fitted view and is not a scale.
    if (result != 0 && result < 0.25) result = 0.25;
    if (result > MaxZoom) result = MaxZoom;
    return result;
}

// The limits bound the zoomed side: 4093 pixels at 8 make 32744, 8187 at 4 make 32748. A side
// above 8187 gets 2 however long it is.
double PctMaxZoomFor(int Width, int Height) {
    if (Width > 8187 || Height > 8187) return 2;
    if (Width > 4093 || Height > 4093) return 4;
    return 8;
}

// Tries the divisors 2, 4 and 8 in turn. A 4001 x 3000 photo for a box of 1000 x 750 gives 2001 x
// 1500, then 1001 x 750, both large enough; at 8 the width of 501 falls short, so the answer is 2.
int PctJpegHalvings(int JpegWidth, int JpegHeight, int BoxWidth, int BoxHeight) {
    int halvings = 0;
    // libjpeg rounds the scaled sides up.
    while (halvings < 3) {
        const int divisor = 2 << halvings;
        const int width = (JpegWidth + divisor - 1) / divisor,
                  height = (JpegHeight + divisor - 1) / divisor;
        if (width < BoxWidth || height < BoxHeight) break;
        ++halvings;
    }
    return halvings;
}

TPctLayout ComputePctLayout(const TPctLayoutInput& In) {
    TPctLayout out;
    const int cw = In.ClientWidth, ch = In.ClientHeight, bar = In.ScrollBarSize;
    out.Scale = In.Scale;
    // Kept apart because Scale is overwritten below, while the scrolling needs the ratio of new to
    // old.
    out.PreviousScale = In.Scale;
    // A side of 0 marks a picture that could not be read. The product is taken in 64 bits so that
    // two large sides cannot overflow. This early return leaves FitScale at 0 and both scroll bars
    // off.
    if (static_cast<long long>(In.PictureWidth) * In.PictureHeight == 0) {
        out.Flags = plfError;
        out.PanelWidth = kErrorWidth;
        out.PanelHeight = kErrorHeight;
        out.BackgroundWidth = std::max(cw, kErrorWidth);
        out.BackgroundHeight = std::max(ch, kErrorHeight);
        out.PanelLeft = (out.BackgroundWidth - kErrorWidth) / 2;
        out.PanelTop = (out.BackgroundHeight - kErrorHeight) / 2;
        return out;
    }
    const double w = In.PictureWidth, h = In.PictureHeight;
    // Fits the width first and falls back to the height. A client area of 416 x 316 leaves 400 x
    // 300; a square picture would become 400 x 400, too high, so it ends at 300 x 300. A client
    // area no larger than the margin leaves both at 0.
    int fitW = 0, fitH = 0;
    if (cw > kMargin && ch > kMargin) {
        const int availW = cw - kMargin, availH = ch - kMargin;
        fitW = availW;
        fitH = Round(h * availW / w);
        if (fitH > availH) {
            fitH = availH;
            fitW = Round(w * availH / h);
        }
    }
    // Derived from the rounded width. In the fitted view Scale is a copy of this value, which is
    // why the zoom steps may compare the two with ==.
    out.FitScale = fitW / w;
    // 1 x 1 is the size ShowFile sets when there is no file; it is fitted whatever zoom is
    // requested.
    const bool placeholder = In.PictureWidth == 1 && In.PictureHeight == 1;
    if (In.Zoom > 0 && !placeholder) {
        out.Scale = In.Zoom;
        out.PanelWidth = Round(w * In.Zoom);
        out.PanelHeight = Round(h * In.Zoom);
    } else {
        out.Flags |= plfFit;
        out.Scale = out.FitScale;
        out.PanelWidth = fitW;
        out.PanelHeight = fitH;
    }

    // A scroll bar takes its width from the other direction.
    bool horz = out.PanelWidth + kMargin > cw, vert = out.PanelHeight + kMargin > ch;
    // Example with a client area of 400 x 300 and bars of 17: a panel needing 390 x 350 with its
    // margin forces the vertical bar, which leaves 383 pixels of width, so 390 now needs the
    // horizontal bar too.
    if (vert && !horz) horz = out.PanelWidth + kMargin > cw - bar;
    if (horz && !vert) vert = out.PanelHeight + kMargin > ch - bar;
    const int viewW = cw - (vert ? bar : 0), viewH = ch - (horz ? bar : 0);
    // Never smaller than the view, so a small picture is centred and the upper scroll limits
    // further down cannot become negative.
    out.BackgroundWidth = std::max(out.PanelWidth + kMargin, viewW);
    out.BackgroundHeight = std::max(out.PanelHeight + kMargin, viewH);
    out.PanelLeft = (out.BackgroundWidth - out.PanelWidth) / 2;
    out.PanelTop = (out.BackgroundHeight - out.PanelHeight) / 2;
    out.HorzBarVisible = horz;
    out.VertBarVisible = vert;

    // The anchored point of the picture stays where it showed in the client area; an
    // unset anchor is the middle of what showed.
    int ax = In.AnchorX, ay = In.AnchorY;
    if (ax == -1 && ay == -1) {
        ax = In.ScrollX + viewW / 2 - In.PanelLeft;
        ay = In.ScrollY + viewH / 2 - In.PanelTop;
    }
    // Where the anchor shows now. Example: panel at 8, no scrolling, anchor 100, scale from 1 to
    // 2. The point shows at 108; the new scroll position is 200 - 108 + 8 = 100, and 8 + 200 - 100
    // is 108 again.
    const int clientX = In.PanelLeft + ax - In.ScrollX, clientY = In.PanelTop + ay - In.ScrollY;
    out.ScrollX = In.ScrollX;
    out.ScrollY = In.ScrollY;
    // Before the first layout the old scale is 0 and there is no ratio; the scroll position is
    // then only clamped.
    if (out.PreviousScale != 0) {
        const double ratio = out.Scale / out.PreviousScale;
        out.ScrollX = Round(ax * ratio - clientX + out.PanelLeft);
        out.ScrollY = Round(ay * ratio - clientY + out.PanelTop);
    }
    out.ScrollX = horz ? std::clamp(out.ScrollX, 0, out.BackgroundWidth - viewW) : 0;
    out.ScrollY = vert ? std::clamp(out.ScrollY, 0, out.BackgroundHeight - viewH) : 0;

    // Without a picture neither zoom flag is set, so ZoomInStep and ZoomOutStep return at once.
    if (placeholder)
        out.Flags |= plfNoPicture;
    else if (out.Scale <= std::min(out.FitScale, 0.25))
        out.Flags |= plfZoomIn;
    else {
        out.Flags |= plfZoomOut;
        // A small picture may be fitted at a scale above MaxZoom, so the larger of the two is the
        // ceiling.
        if (std::max(out.FitScale, In.MaxZoom) > out.Scale) out.Flags |= plfZoomIn;
    }
    return out;
}

TPctConfirm::TPctConfirm(QWidget* Owner) : TForm(Owner), picture_(std::make_unique<TPctPicture>()) {
    SetBorderStyle(platform::vcl::TBorderStyle::bsNone);
    // Qt::Widget embeds the form in its owner in place of a window of its own.
    if (Owner) setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // ScrollBoxResize sizes the background and switches the scroll bars itself; automatic resizing
    // or bar policies would work against the computed layout.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(ScrollBox);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it
    // and its children.
    pnlBackGround = new QWidget;
    pbxBackGround = new TPctPaintBox(pnlBackGround);
    pbxBackGround->OnPaint = [this](HDC Dc, const RECT&) { pbxBackGroundPaint(Dc); };
    pnlForeGround = new QWidget(pnlBackGround);
    pnlForeGround->setAutoFillBackground(true);
    pnlForeGround->setPalette(QPalette(Qt::white));
    pbxForeGround = new TPctPaintBox(pnlForeGround);
    pbxForeGround->OnPaint = [this](HDC Dc, const RECT& Clip) { pbxForeGroundPaint(Dc, Clip); };
    pbxForeGround->setMouseTracking(true);
    pbxForeGround->installEventFilter(this);
    imgPctError = new QLabel(pnlForeGround);
    imgPctError->setPixmap(ErrorPicture());
    imgPctError->setGeometry(0, 0, kErrorWidth, kErrorHeight);
    imgPctError->hide();
    ScrollBox->setWidget(pnlBackGround);
    ScrollBox->viewport()->installEventFilter(this);

    // An action group is exclusive by default, so checking one zoom action unchecks the others.
    zoomGroup_ = new QActionGroup(this);
    for (int i = 0; i < 6; ++i) {
        actPZ[i] = new QAction(QString::number(kZoomTags[i]) + QStringLiteral(" %"), this);
        actPZ[i]->setCheckable(true);
        actPZ[i]->setData(kZoomTags[i]);
        zoomGroup_->addAction(actPZ[i]);
        QObject::connect(actPZ[i], &QAction::triggered, this,
                         [this, i] { actPZ25Execute(actPZ[i]); });
    }
    SetAnchor(0, 0);
}

// Defined here because the header only declares TPctPicture, and unique_ptr needs the complete
// type to delete it.
TPctConfirm::~TPctConfirm() = default;

int TPctConfirm::ScrollBarSize() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

const std::array<std::string, 4>& TPctConfirm::PropertyTexts() const {
    return picture_->PropertyTexts();
}

int TPctConfirm::ReadFaults() const {
    return picture_->ReadFaults();
}

// The bitmap has to be filled as well: a JPEG is decoded for the size on screen when it is
// painted, so its kind alone says nothing about a decode level.
int TPctConfirm::CachedJpegHalvings() const {
    return picture_->Kind() == TPctKind::pkJpeg && !picture_->Bitmap().Empty()
               ? picture_->JpegHalvings()
               : -1;
}

// On failure the size becomes 0 x 0, which the layout turns into the error picture.
void TPctConfirm::LoadPicture(const std::string& FileName) {
    if (!picture_->Load(FileName)) {
        picture_->Clear();
        width_ = height_ = 0;
        return;
    }
    width_ = picture_->Width();
    height_ = picture_->Height();
    if (picture_->Kind() == TPctKind::pkDrawing) {
        // Halves both sides together, so the proportions stay, until eight times each side is
        // below 8185: 3000 x 2000 becomes 1500 x 1000, then 750 x 500. Drawings therefore get the
        // full maximum zoom of 8.
        while (width_ * 8 >= 8185 || height_ * 8 >= 8185) {
            width_ /= 2;
            height_ /= 2;
        }
    }
}

void TPctConfirm::ShowFile(const std::string& FileName) {
    if (FileName == fileName_) return;
    zoom_ = 0;
    fileName_ = FileName;
    // While the panel is hidden the background paints nothing; ScrollBoxResize shows the panel
    // again at its new place.
    pnlForeGround->hide();
    pbxBackGround->Invalidate();
    if (!FileName.empty()) {
        LoadPicture(FileName);
        // Must follow the load, which sets the size, and come before UpdateZoomActions and the
        // layout, which read the maximum.
        maxZoom_ = PctMaxZoomFor(width_, height_);
    } else {
        picture_->Clear();
        width_ = height_ = 1;
        maxZoom_ = 8;
    }
    UpdateZoomActions();
    ScrollBoxResize(true);
    if (OnZoomChanged) OnZoomChanged(this);
}

void TPctConfirm::UpdateZoomActions() {
    // The actions for 25, 50 and 100 % do not depend on the maximum and stay enabled.
    actPZ[5]->setEnabled(maxZoom_ >= 8);
    actPZ[4]->setEnabled(maxZoom_ >= 4);
    actPZ[3]->setEnabled(maxZoom_ >= 2);
}

void TPctConfirm::ReloadFile(const std::string& FileName) {
    // ShowFile returns early for the name it already holds, so the stored name is cleared first.
    fileName_.clear();
    ShowFile(FileName);
}

void TPctConfirm::RepaintPicture() {
    pbxForeGround->Invalidate();
}

void TPctConfirm::SetZoom(double Zoom) {
    const double z = PctZoomFor(Zoom, maxZoom_);
    // Compares requested zooms, not scales: the fitted view (0) and a fixed zoom that happens to
    // give the same size stay distinct, because only the former follows a resize.
    if (z == zoom_) return;
    zoom_ = z;
    ScrollBoxResize(true);
    // Called after the layout, so a listener already reads the new Scale and LayoutFlags.
    if (OnZoomChanged) OnZoomChanged(this);
}

void TPctConfirm::actPZ25Execute(QAction* Action) {
    Action->setChecked(true);
    SetZoom(Action->data().toInt() / 100.0);
}

// Steps through the powers of two with the fitted scale as one more stop between them. Below the
// fit, a doubling that would pass it stops there: at 0.5 with a fit of 0.7 the next step is the
// fitted view, zoom 0.
void TPctConfirm::ZoomInStep() {
    if (!(flags_ & plfZoomIn)) return;
    if (scale_ == fitScale_) {
        // From the fitted view the next power of two above it is taken: a fit of 0.375 leads to
        // 0.5. SetZoom cuts a value beyond the maximum.
        double c = 0.25;
        while (c <= fitScale_) c *= 2;
        SetZoom(c);
    } else if (scale_ > fitScale_)
        SetZoom(-2 * scale_);
    else if (std::min(maxZoom_, fitScale_) < 2 * scale_)
        SetZoom(0);
    else
        SetZoom(-2 * scale_);
}

void TPctConfirm::ZoomOutStep() {
    if (!(flags_ & plfZoomOut)) return;
    if (scale_ != fitScale_) {
        // Halves while that does not go below the fit or 0.25, and also when already below the
        // fit; otherwise the next stop is the fitted view. With a fit of 0.375, 2 goes to 1, 1 to
        // 0.5, and 0.5 to the fit.
        if (std::max(0.25, fitScale_) <= scale_ / 2 || scale_ <= fitScale_)
            SetZoom(-scale_ / 2);
        else
            SetZoom(0);
    } else {
        // The largest step below the fit: from 8 down to 0.25 for a fit of 0.375. The bound of
        // 1e-6 ends the loop when fitScale_ is 0, where c would otherwise never fall below it.
        double c = maxZoom_;
        while (c >= fitScale_ && c > 1e-6) c /= 2;
        SetZoom(c);
    }
}

void TPctConfirm::ScrollBoxResize(bool FromView) {
    (void)FromView;  // the layout always measures the box without its scroll bars
    // Changing bar policies and sizes below can bring resize events back here; the nested call is
    // dropped.
    if (busy_) return;
    busy_ = true;
    TPctLayoutInput in;
    in.ClientWidth = ScrollBox->width();
    in.ClientHeight = ScrollBox->height();
    in.ScrollBarSize = ScrollBarSize();
    in.PictureWidth = width_;
    in.PictureHeight = height_;
    in.Zoom = zoom_;
    in.Scale = scale_;
    in.MaxZoom = maxZoom_;
    // The old scroll position and panel place have to be read before any widget is moved, or the
    // anchored point would be computed from the new view.
    in.ScrollX = ScrollBox->horizontalScrollBar()->value();
    in.ScrollY = ScrollBox->verticalScrollBar()->value();
    in.PanelLeft = pnlForeGround->x();
    in.PanelTop = pnlForeGround->y();
    in.AnchorX = anchorX_;
    in.AnchorY = anchorY_;
    const TPctLayout layout = ComputePctLayout(in);

    const bool error = layout.Flags & plfError;
    imgPctError->setVisible(error);
    pbxForeGround->setVisible(!error);
    previousScale_ = layout.PreviousScale;
    scale_ = layout.Scale;
    // An error layout carries no fit scale, so the last one is kept.
    fitScale_ = error ? fitScale_ : layout.FitScale;
    ScrollBox->setHorizontalScrollBarPolicy(layout.HorzBarVisible ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
    ScrollBox->setVerticalScrollBarPolicy(layout.VertBarVisible ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
    pnlBackGround->resize(layout.BackgroundWidth, layout.BackgroundHeight);
    pbxBackGround->setGeometry(0, 0, layout.BackgroundWidth, layout.BackgroundHeight);
    pnlForeGround->setGeometry(layout.PanelLeft, layout.PanelTop, layout.PanelWidth,
                               layout.PanelHeight);
    pbxForeGround->setGeometry(0, 0, layout.PanelWidth, layout.PanelHeight);
    pnlForeGround->show();
    // The background's paint box is a sibling covering the whole area; the picture panel has to
    // lie above it.
    pnlForeGround->raise();
    QScrollBar* horz = ScrollBox->horizontalScrollBar();
    QScrollBar* vert = ScrollBox->verticalScrollBar();
    const int viewW = in.ClientWidth - (layout.VertBarVisible ? in.ScrollBarSize : 0);
    const int viewH = in.ClientHeight - (layout.HorzBarVisible ? in.ScrollBarSize : 0);
    // The ranges come before the values, since a scroll bar cuts a value to its current range.
    horz->setRange(0, std::max(0, layout.BackgroundWidth - viewW));
    vert->setRange(0, std::max(0, layout.BackgroundHeight - viewH));
    horz->setPageStep(viewW);
    vert->setPageStep(viewH);
    horz->setValue(layout.ScrollX);
    vert->setValue(layout.ScrollY);

    // The anchor serves one layout only. The next one, such as after a resize, keeps the middle of
    // the view unless a mouse press sets a new anchor.
    SetAnchor(-1, -1);
    flags_ = layout.Flags;
    pbxBackGround->Invalidate();
    pbxForeGround->Invalidate();
    busy_ = false;
}

void TPctConfirm::resizeEvent(QResizeEvent* Event) {
    TForm::resizeEvent(Event);
    // zoom_ is unchanged, so a fitted picture is fitted anew and a fixed zoom keeps its scale.
    ScrollBoxResize(false);
}

void TPctConfirm::pbxBackGroundPaint(HDC Dc) {
    if (busy_ || !pnlForeGround->isVisible()) return;
    const QRect all = pbxBackGround->rect();
    const QRect panel = pnlForeGround->geometry();
    // The button face, a white frame of 3 pixels round the picture and its shadow.
    RECT box{0, 0, all.width(), all.height()};
    HBRUSH face = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    FillRect(Dc, &box, face);
    DeleteObject(face);
    // QRect::right() is the last pixel inside while a RECT's right edge lies outside, hence 4 and
    // not 3: a panel at 8 with a width of 100 has right() 107, white covers 108 to 110 and the
    // shadow runs at 111.
    RECT frame{panel.left() - 3, panel.top() - 3, panel.right() + 4, panel.bottom() + 4};
    FillRect(Dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HPEN shadow = CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    HGDIOBJ old = SelectObject(Dc, shadow);
    MoveToEx(Dc, frame.right, frame.top + 1, nullptr);
    LineTo(Dc, frame.right, frame.bottom);
    LineTo(Dc, frame.left, frame.bottom);
    // The old pen goes back first, because a pen still selected into a device context must not be
    // deleted.
    SelectObject(Dc, old);
    DeleteObject(shadow);
}

void TPctConfirm::pbxForeGroundPaint(HDC Dc, const RECT& Clip) {
    if (busy_ || imgPctError->isVisible()) return;
    TPctPicture& picture = *picture_;
    const int boxW = pbxForeGround->width(), boxH = pbxForeGround->height();
    if (picture.Kind() == TPctKind::pkDrawing || picture.Kind() == TPctKind::pkScan) {
        if (picture.DrawDrawing) picture.DrawDrawing(Dc, RECT{0, 0, boxW, boxH});
        return;
    }
    double scale = scale_;
    if (picture.Kind() == TPctKind::pkJpeg) {
        // Decoding is chosen by the size on screen: a 1600 x 1200 photo shown at 400 x 300 is
        // halved twice. The bitmap is then a quarter as wide, so scale is multiplied by 4 and a
        // bitmap pixel covers one screen pixel.
        const int halvings = PctJpegHalvings(width_, height_, boxW, boxH);
        if (!picture.DecodeJpeg(halvings)) {
            JpegDecodeFailed();
            return;
        }
        scale *= 1 << halvings;
    }
    TDib24& bitmap = picture.Bitmap();
    if (bitmap.Empty() || scale <= 0) return;
    // The clip is turned into whole bitmap pixels, rounded outwards so that no edge pixel is
    // missed.
    const int sl = std::clamp(static_cast<int>(std::floor(Clip.left / scale)), 0, bitmap.Width());
    const int st = std::clamp(static_cast<int>(std::floor(Clip.top / scale)), 0, bitmap.Height());
    const int sr = std::clamp(static_cast<int>(std::ceil(Clip.right / scale)), 0, bitmap.Width());
    const int sb = std::clamp(static_cast<int>(std::ceil(Clip.bottom / scale)), 0, bitmap.Height());
    const int sw = sr - sl, sh = sb - st;
    if (sw <= 0 || sh <= 0) return;
    // The target is computed from the bitmap edges, not from the clip, so separately painted parts
    // share the same rounding and meet without a gap. At scale 4 a clip from 10 starts at bitmap
    // pixel 2 and is drawn from 8.
    const int dl = Round(sl * scale), dt = Round(st * scale);
    const int dw = Round(sr * scale) - dl, dh = Round(sb * scale) - dt;
    if (dw <= 0 || dh <= 0) return;
    SetStretchBltMode(Dc, HALFTONE);
    if (bitmap.Width() <= 16 * boxW && bitmap.Height() <= 16 * boxH) {
        StretchBlt(Dc, dl, dt, dw, dh, bitmap.Dc(), sl, st, sw, sh, SRCCOPY);
        return;
    }
    // Far smaller than the bitmap: halve in a step between, so the half-tone average
    // never spans more than 16 pixels each way at once.
    const int c = (dw * 16 >= sw || dh * 16 >= sh) ? 2 : 16;
    // Sized by the painted part, not the whole bitmap. For 40000 source pixels on 1000 target
    // pixels c is 16: the first step goes to 16000, the second to 1000.
    TDib24 between;
    if (!between.Create(c * dw, c * dh)) return;
    SetStretchBltMode(between.Dc(), HALFTONE);
    StretchBlt(between.Dc(), 0, 0, c * dw, c * dh, bitmap.Dc(), sl, st, sw, sh, SRCCOPY);
    StretchBlt(Dc, dl, dt, dw, dh, between.Dc(), 0, 0, c * dw, c * dh, SRCCOPY);
}

void TPctConfirm::JpegDecodeFailed() {
    // The same as a file that cannot be read: the picture and its texts go and the error
    // picture shows. The layout changes after this paint, not inside it.
    picture_->Clear();
    width_ = height_ = 0;
    maxZoom_ = PctMaxZoomFor(width_, height_);
    // Queued with this as context, so the call is dropped if the view is destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            UpdateZoomActions();
            ScrollBoxResize(true);
            if (OnZoomChanged) OnZoomChanged(this);
        },
        Qt::QueuedConnection);
}

// Returning true ends the event here; mouse events on the picture never reach the paint box
// itself.
bool TPctConfirm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == pbxForeGround) {
        switch (Event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(Event);
                pbxForeGroundMouseDown(e->button(), e->buttons(), e->position().toPoint());
                return true;
            }
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(Event);
                pbxForeGroundMouseMove(e->buttons(), e->position().toPoint());
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(Event);
                pbxForeGroundMouseUp(e->button(), e->buttons(), e->position().toPoint());
                return true;
            }
            default:
                break;
        }
    } else if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Wheel) {
        auto* e = static_cast<QWheelEvent*>(Event);
        // Qt reports 120 per wheel notch. Smaller deltas divide to 0 and go on to the scroll area
        // as ordinary scrolling.
        const int steps = e->angleDelta().y() / 120;
        const QPoint at = pnlForeGround->mapFrom(ScrollBox->viewport(), e->position().toPoint());
        if (steps != 0 && WheelTurned(steps, at)) return true;
    }
    return TForm::eventFilter(Watched, Event);
}

void TPctConfirm::pbxForeGroundMouseDown(Qt::MouseButton Button, Qt::MouseButtons, const QPoint& At) {
    // Set before the step, whose layout uses it. The paint box sits at 0, 0 in its panel, so its
    // coordinates are panel coordinates.
    SetAnchor(At.x(), At.y());
    if (Button == Qt::LeftButton)
        ZoomInStep();
    else if (Button == Qt::RightButton)
        ZoomOutStep();
}

void TPctConfirm::pbxForeGroundMouseMove(Qt::MouseButtons, const QPoint&) {}

void TPctConfirm::pbxForeGroundMouseUp(Qt::MouseButton, Qt::MouseButtons, const QPoint&) {}

// Not handled here, so the wheel scrolls the box; a derived class can override this to use it
// otherwise.
bool TPctConfirm::WheelTurned(int, const QPoint&) {
    return false;
}

// TPctConfirm (PFPctConfirm): the zoomable picture view of the inspection program. It
// shows one picture or drawing file in a scroll box, fitted to the window or at a zoom
// from 25 % to 800 %, decodes large JPEG photos at 1/2, 1/4 or 1/8 when that suffices,
// and keeps the point under the mouse in place when zooming. The layout and the zoom
// steps are plain functions, so they can be checked without a window.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/vcl/forms.h"

class QAction;
class QActionGroup;
class QLabel;
class QScrollArea;
class TPctPaintBox;

// Flags of the last layout.
enum TPctLayoutFlag : int {
    plfZoomIn = 1,
    plfZoomOut = 2,
    plfFit = 4,
    plfError = 8,
    plfNoPicture = 16,
};

// The zoom that SetZoom asks for: a value of 0 or above as it stands, a negative -t the
// power-of-two step (0.25, 0.5, 1, ...) nearest t; a non-zero result is held to 0.25 up to
// MaxZoom.
double PctZoomFor(double Zoom, double MaxZoom);

// The maximum zoom of a picture: 2 when a side exceeds 8187 pixels, 4 when one exceeds
// 4093, else 8.
double PctMaxZoomFor(int Width, int Height);

// The number of halvings (at most 3) of a JPEG of the size for which both halved sides
// still reach the box.
int PctJpegHalvings(int JpegWidth, int JpegHeight, int BoxWidth, int BoxHeight);

struct TPctLayoutInput {
    int ClientWidth = 0, ClientHeight = 0;  // the scroll box without scroll bars
    int ScrollBarSize = 17;
    int PictureWidth = 1, PictureHeight = 1;
    double Zoom = 0;   // requested; 0 fits
    double Scale = 0;  // the scale before
    double MaxZoom = 8;
    // The view before: scroll positions and where the picture panel stood in the
    // background, and the anchor in picture-panel pixels (-1, -1: the middle of the
    // visible area).
    int ScrollX = 0, ScrollY = 0, PanelLeft = 0, PanelTop = 0;
    int AnchorX = -1, AnchorY = -1;
};

struct TPctLayout {
    int Flags = 0;
    double Scale = 0, PreviousScale = 0, FitScale = 0;
    int PanelWidth = 0, PanelHeight = 0;            // the picture (or error picture) panel
    int BackgroundWidth = 0, BackgroundHeight = 0;  // what the scroll box scrolls
    int PanelLeft = 0, PanelTop = 0;                // the panel in the background
    bool HorzBarVisible = false, VertBarVisible = false;
    int ScrollX = 0, ScrollY = 0;
};

// The layout of ScrollBoxResize. The anchored picture point keeps its place in the
// client area.
TPctLayout ComputePctLayout(const TPctLayoutInput& In);

class TPctPicture;

class TPctConfirm : public platform::vcl::TForm {
public:
    explicit TPctConfirm(QWidget* Owner);
    ~TPctConfirm() override;

    // Shows the file (CP932 path; empty for none); nothing when it is the file shown.
    virtual void ShowFile(const std::string& FileName);
    // Reads the file again, also when it is the file shown.
    void ReloadFile(const std::string& FileName);
    void SetZoom(double Zoom);
    void ZoomInStep();
    void ZoomOutStep();
    // Repaints the picture (a new background colour of drawings).
    void RepaintPicture();

    const std::string& FileName() const { return fileName_; }
    // "日付 : ...", "種類 : ...", "ｻｲｽﾞ : ...", "容量 : ..."; empty without a picture.
    const std::array<std::string, 4>& PropertyTexts() const;
    double Zoom() const { return zoom_; }
    double Scale() const { return scale_; }
    double FitScale() const { return fitScale_; }
    double MaxZoom() const { return maxZoom_; }
    int PictureWidth() const { return width_; }
    int PictureHeight() const { return height_; }
    int LayoutFlags() const { return flags_; }
    // What the read of the file shown left out of its drawing (TPctPicture::ReadFaults).
    int ReadFaults() const;
    // The decode level of the JPEG in the bitmap cache (-1 none).
    int CachedJpegHalvings() const;

    std::function<void(TPctConfirm* Sender)> OnZoomChanged;

    QScrollArea* ScrollBox = nullptr;
    QWidget* pnlBackGround = nullptr;
    TPctPaintBox* pbxBackGround = nullptr;
    QWidget* pnlForeGround = nullptr;
    TPctPaintBox* pbxForeGround = nullptr;
    QLabel* imgPctError = nullptr;
    std::array<QAction*, 6> actPZ{};  // 25, 50, 100, 200, 400, 800 %

protected:
    // The layout again; FromView hides the scroll bars first.
    void ScrollBoxResize(bool FromView);
    void SetAnchor(int X, int Y) {
        anchorX_ = X;
        anchorY_ = Y;
    }
    // The mouse on the picture, in picture-panel pixels.
    virtual void pbxForeGroundMouseDown(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                                  const QPoint& At);
    virtual void pbxForeGroundMouseMove(Qt::MouseButtons Buttons, const QPoint& At);
    virtual void pbxForeGroundMouseUp(Qt::MouseButton Button, Qt::MouseButtons Buttons, const QPoint& At);
    // The wheel over the scroll box; At in picture-panel pixels. True when handled.
    virtual bool WheelTurned(int Steps, const QPoint& At);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

    void LoadPicture(const std::string& FileName);
    TPctPicture& Picture() { return *picture_; }
    void SetMaxZoom(double Value) { maxZoom_ = Value; }
    int ScrollBarSize() const;

    double zoom_ = 0, scale_ = 0, previousScale_ = 0, fitScale_ = 0, maxZoom_ = 8;

private:
    void pbxBackGroundPaint(HDC Dc);
    void pbxForeGroundPaint(HDC Dc, const RECT& Clip);
    void actPZ25Execute(QAction* Action);
    void UpdateZoomActions();
    // A JPEG whose header read well but whose data does not decode when painted.
    void JpegDecodeFailed();

    std::string fileName_;
    int width_ = 1, height_ = 1;
    int anchorX_ = 0, anchorY_ = 0;
    int flags_ = 0;
    bool busy_ = false;
    std::unique_ptr<TPctPicture> picture_;
    QActionGroup* zoomGroup_ = nullptr;
};

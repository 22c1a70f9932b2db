// The caption bar of the tree, list and information panes: a panel filled with a colour
// gradient behind its caption, and the gradient routine it paints with.
#pragma once

#include <QColor>

#include "platform/vcl/stdctrls.h"

class QPainter;
class QRect;

enum class TGradationType { gtLeftToRight, gtTopToBottom, gtHorzSideToCenter, gtVertSideToCenter };

// Fills the rectangle with the gradient from StartColor to EndColor: 256 strips across
// the width or height, or from both sides to the middle. An empty rectangle, or a
// side-to-centre one a single pixel across, draws nothing.
void GradientFill(QPainter& Canvas, const QRect& Rect, const QColor& StartColor, TGradationType Type,
                  const QColor& EndColor);

class TGradatePanel : public vcl::TPanel {
public:
    explicit TGradatePanel(QWidget* Parent);

    QColor StartColor() const { return startColor_; }
    void SetStartColor(const QColor& Value);
    QColor EndColor() const { return endColor_; }
    void SetEndColor(const QColor& Value);
    TGradationType GradatationType() const { return type_; }
    void SetGradatationType(TGradationType Value);

    vcl::TBevelCut BevelInner = vcl::TBevelCut::bvNone;
    int BevelWidth = 1;
    int BorderWidth = 0;
    // With visual themes on, a panel that takes its parent's background paints no
    // gradient.
    bool ThemesEnabled = false;
    bool ParentBackground = false;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QColor startColor_ = Qt::black;
    QColor endColor_ = Qt::white;
    TGradationType type_ = TGradationType::gtLeftToRight;
};

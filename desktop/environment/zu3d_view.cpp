/*
 * Draws a 3D scene with fixed-function OpenGL on a Qt surface and reads the version that such a
 * context reports. Render drives a frame: BeginFrame makes the context current and sets camera,
 * light and depth state, the background goes in first, the OnDrawExtra and OnDrawMain callbacks
 * draw in passes, the axis indicator follows and EndFrame shows the result. The drawing primitives
 * send their calls to whatever context is current, so they belong between BeginFrame and EndFrame.
 * DrawColor, Winding and Texture are shared state that the primitives read at the moment of the
 * call. ProbeOpenGL builds a short-lived view just to have a current context.
 */
#include "desktop/environment/zu3d_view.h"

#include <GL/gl.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "desktop/common/base/kstring.h"
#include "platform/text/text.h"
#include "platform/win/dynlib/dynlib.h"

namespace ashwick {
namespace {

constexpr double kPi = 3.14159265358979323846;
// One display list for every UTF-16 code.
constexpr GLsizei kFontLists = 0x10000;
// The height of the characters in pixels, that of the platform's small dialog texts.
constexpr int kFontPixels = 12;

// A COLORREF holds red in its lowest byte, then green, then blue: 0x0000FF becomes (255, 0, 0).
void Color3(platform::win::COLORREF c) {
    glColor3ub(static_cast<GLubyte>(c & 0xFF), static_cast<GLubyte>((c >> 8) & 0xFF),
               static_cast<GLubyte>((c >> 16) & 0xFF));
}

void Vertex(const TDPoint3D& p) { glVertex3d(p.x, p.y, p.z); }

void Normal(const TDPoint3D& n) { glNormal3d(n.x, n.y, n.z); }

// gluPerspective and gluLookAt, multiplied onto the current matrix.
void Perspective(double fovDegrees, double aspect, double nearPlane, double farPlane) {
    // fov * pi / 360 is half the angle in radians: for 60 degrees tan(0.5236) = 0.577, so f =
    // 1.732.
    const double f = 1.0 / std::tan(fovDegrees * kPi / 360.0);
    // Column by column, as OpenGL reads it. The -1 puts -z into w, which makes the later divide
    // shrink distant points; a point on the near plane ends at depth -1, one on the far plane at
    // 1. The aspect must not be 0 and the planes must differ.
    const double m[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farPlane + nearPlane) / (nearPlane - farPlane), -1,
                          0, 0, 2 * farPlane * nearPlane / (nearPlane - farPlane), 0};
    glMultMatrixd(m);
}

void LookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy, double uz) {
    double f[3] = {cx - ex, cy - ey, cz - ez};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    // With the eye on the centre there is no direction to look in; the current matrix stays as it
    // was, without the translation too.
    if (fl == 0) return;
    for (double& v : f) v /= fl;
    double s[3] = {f[1] * uz - f[2] * uy, f[2] * ux - f[0] * uz, f[0] * uy - f[1] * ux};
    const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (sl != 0)
        for (double& v : s) v /= sl;
    // s points right, u up and f forward. They become the rows of the rotation, with f negated
    // because an OpenGL camera looks along its negative z axis.
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    const double m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
    glMultMatrixd(m);
    // Multiplied on after the rotation, so it acts on a vertex first: the eye moves to the origin,
    // then the scene turns around it.
    glTranslated(-ex, -ey, -ez);
}

TDPoint3D Average(const TDPoint3D& a, const TDPoint3D& b) {
    TDPoint3D r;
    r.x = (a.x + b.x) / 2;
    r.y = (a.y + b.y) / 2;
    r.z = (a.z + b.z) / 2;
    return r;
}

}  // namespace

// The cross product's length is twice the triangle's area, and points on one line give a zero
// vector. Winding has to be 0 or 1: only 0 flips the normal here, while BeginFrame takes only 1 as
// counter-clockwise.
TDPoint3D FaceNormal(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3, int Winding) {
    const double a[3] = {P2.x - P1.x, P2.y - P1.y, P2.z - P1.z};
    const double b[3] = {P3.x - P1.x, P3.y - P1.y, P3.z - P1.z};
    TDPoint3D n;
    n.x = a[1] * b[2] - a[2] * b[1];
    n.y = a[2] * b[0] - a[0] * b[2];
    n.z = a[0] * b[1] - a[1] * b[0];
    if (Winding == 0) {
        n.x = -n.x;
        n.y = -n.y;
        n.z = -n.z;
    }
    return n;
}

double HorizonHeight(double VerticalAngle) {
    // Level sight gives 0, the middle of the view; 0.25 radians gives about 0.495. From 30 degrees
    // upwards the value is held at 1, so rounding in the sine cannot leave a sliver of sky.
    double d = 2.0 * std::sin(VerticalAngle);
    // Compared to five decimals, as the view compares.
    if (d > 1.0 - 0.5e-5) d = 1.0;
    if (d < -1.0 + 0.5e-5) d = -1.0;
    return d;
}

// The surface is borrowed and has to outlive the view, since the destructor makes the context
// current on it again. Each failing step raises its own text. A throw after the context is
// allocated still frees it through RC, although the destructor does not run. On success the
// context stays current, which ProbeOpenGL relies on.
TZu3DView::TZu3DView(QSurface* Surface) : DC(Surface) {
    if (!Surface) throw EZu3DViewException("FDC エラー");
    if (Surface->surfaceClass() == QSurface::Offscreen) {
        auto* offscreen = static_cast<QOffscreenSurface*>(Surface);
        if (!offscreen->isValid()) throw EZu3DViewException("ChoosePixelFormat エラー");
    }
    if (!Surface->supportsOpenGL()) throw EZu3DViewException("SetPixelFormat エラー");
    RC = std::make_unique<QOpenGLContext>();
    QSurfaceFormat format = Surface->format();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(32);
    RC->setFormat(format);
    if (!RC->create()) throw EZu3DViewException("wglCreateContext エラー");
    if (!RC->makeCurrent(DC)) throw EZu3DViewException("wglMakeCurrent エラー");
    OutlinePass = false;
    Texture = TTexture{};
}

TZu3DView::~TZu3DView() {
    // A destructor raises nothing: a context that cannot be made current keeps its name.
    if (RC && DC && RC->makeCurrent(DC)) {
        // Names can be deleted only in their own context, hence the makeCurrent before. A name
        // placed in Texture thus belongs to the view, whereas lists that a caller supplied through
        // FontListBase are left alone; only those under ownFontBase_ go.
        if (Texture.Name) glDeleteTextures(1, &Texture.Name);
        if (ownFontBase_ != 0) glDeleteLists(static_cast<GLuint>(ownFontBase_), kFontLists);
        RC->doneCurrent();
    }
}

void TZu3DView::MakeCurrent() {
    if (!RC || !RC->makeCurrent(DC)) throw EZu3DViewException("wglMakeCurrent エラー");
}

void TZu3DView::BeginFrame() {
    // Every floating-point exception masked while OpenGL runs.
    std::fegetenv(&savedFpu_);
    std::fesetenv(FE_DFL_ENV);
    fpuSaved_ = true;
    MakeCurrent();
    glClearDepth(1.0);
    // GL_LEQUAL lets a later pass draw over a surface of the same depth, which the default GL_LESS
    // would reject.
    glDepthFunc(GL_LEQUAL);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glShadeModel(GL_SMOOTH);
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // FieldOfView is in radians and turned into degrees here: the default 1.0472 gives 60. A zero
    // height takes the aspect 1 to avoid a division by zero. The far plane moves out with
    // Distance, so zooming out does not cut off the target.
    Perspective(FieldOfView * 360.0 / (2 * kPi), Height ? static_cast<double>(Width) / Height : 1.0, 1000.0,
                Distance + 5000000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScaled(1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glClearColor((BackColor & 0xFF) / 255.0f, ((BackColor >> 8) & 0xFF) / 255.0f, ((BackColor >> 16) & 0xFF) / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const double cv = std::cos(VAngle), sv = std::sin(VAngle), ch = std::cos(HAngle), sh = std::sin(HAngle);
    // The eye sits on a sphere of radius Distance around the target. With both angles 0 it is at
    // TargetX + Distance, level with the target; VAngle lifts it along z and HAngle turns it
    // around the z axis.
    LookAt(TargetX + Distance * cv * ch, TargetY + Distance * cv * sh, TargetZ + Distance * sv, TargetX, TargetY,
           TargetZ, 0, 0, 1);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat position[] = {-0.2f, -0.3f, 0.6f, 0.0f};
    const GLfloat diffuse[] = {1.0f, 0.95f, 0.95f, 1.0f};
    const GLfloat ambient[] = {0.25f, 0.25f, 0.25f, 1.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // OpenGL transforms the position by the current modelview matrix, so setting it after LookAt
    // fixes the light to the scene and not to the camera. The last component 0 makes it a
    // direction instead of a place.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glFrontFace(Winding == 1 ? GL_CCW : GL_CW);
    glEnable(GL_AUTO_NORMAL);
    // FaceNormal returns vectors of any length; without normalising, large faces would be lit
    // brighter than small ones.
    glEnable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void TZu3DView::EndFrame() {
    glFlush();
    if (RC) {
        // The swap needs the context still current, so it comes before doneCurrent. After that the
        // primitives have no context until the next BeginFrame.
        RC->swapBuffers(DC);
        RC->doneCurrent();
    }
    // The flag makes EndFrame without a BeginFrame leave the floating-point state alone.
    // Exceptions flagged while drawing are dropped, so the caller gets back its own masks and
    // flags.
    if (fpuSaved_) {
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetenv(&savedFpu_);
        fpuSaved_ = false;
    }
}

void TZu3DView::EnableBlend() { glEnable(GL_BLEND); }
void TZu3DView::DisableBlend() { glDisable(GL_BLEND); }

void TZu3DView::SetDrawColor(platform::win::COLORREF Color) { DrawColor = Color; }

void TZu3DView::SetMaterial(const std::vector<float>& Ambient, const std::vector<float>& Diffuse,
                            const std::vector<float>& Specular, float Shininess, bool Translucent) {
    std::vector<float> a = Ambient, d = Diffuse, s = Specular;
    // Halves the alpha of each colour that has one, 0.8 becoming 0.4, provided the ambient colour
    // has four components. It runs before the padding below, so an alpha filled in there stays 1.
    if (Translucent && a.size() >= 4) {
        for (auto* v : {&a, &d, &s})
            if (v->size() >= 4) (*v)[3] /= 2;
    }
    // glMaterialfv reads four floats. A shorter colour is filled up with 1, so three components
    // give an opaque colour, and a longer one is cut.
    for (auto* v : {&a, &d, &s}) v->resize(4, 1.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s.data());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, Shininess);
}

void TZu3DView::DrawTriangle(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3) {
    glBegin(GL_TRIANGLES);
    Normal(FaceNormal(P1, P2, P3, Winding));
    Vertex(P1);
    Vertex(P2);
    Vertex(P3);
    glEnd();
}

void TZu3DView::DrawQuad(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3, const TDPoint3D& P4,
                         int FaceKind) {
    // The quad is split along P1-P3 and the normals of both halves are averaged, which gives a
    // bent quad one shading. The larger half weighs more, as the normals are not of unit length.
    const TDPoint3D n = Average(FaceNormal(P1, P2, P3, Winding), FaceNormal(P1, P3, P4, Winding));
    // Only face kind 4 takes the texture, and only while Texturing is on and a texture name
    // exists. Binding has to come before glBegin, as OpenGL refuses it between glBegin and glEnd.
    const bool textured = FaceKind == 4 && Texturing && Texture.Name != 0;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, Texture.Name);
    }
    glBegin(GL_QUADS);
    Normal(n);
    const TDPoint3D* points[4] = {&P1, &P2, &P3, &P4};
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        if (textured) glTexCoord2d(corners[i][0], corners[i][1]);
        Vertex(*points[i]);
    }
    glEnd();
    // Off again, or the next untextured face would be drawn with the texture.
    if (textured) glDisable(GL_TEXTURE_2D);
}

void TZu3DView::DrawColoredTriangle(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3) {
    // With lighting on, the material would decide the colour and the vertex colours would not
    // show. Lighting is on when the method returns, whatever it was before.
    glDisable(GL_LIGHTING);
    glBegin(GL_TRIANGLES);
    Normal(FaceNormal(P1, P2, P3, Winding));
    for (const TDPoint3D* p : {&P1, &P2, &P3}) {
        glColor4ub(p->Color & 0xFF, (p->Color >> 8) & 0xFF, (p->Color >> 16) & 0xFF, 255);
        Vertex(*p);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

void TZu3DView::DrawColoredQuad(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3,
                                const TDPoint3D& P4) {
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    Normal(Average(FaceNormal(P1, P2, P3, Winding), FaceNormal(P1, P3, P4, Winding)));
    int i = 0;
    for (const TDPoint3D* p : {&P1, &P2, &P3, &P4}) {
        // The second and fourth corners half transparent.
        glColor4ub(p->Color & 0xFF, (p->Color >> 8) & 0xFF, (p->Color >> 16) & 0xFF, (i % 2) ? 128 : 255);
        Vertex(*p);
        ++i;
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

void TZu3DView::DrawLine(const TDPoint3D& P1, const TDPoint3D& P2) {
    // The lighting state is read and put back, so a line drawn during the unlit outline pass does
    // not turn lighting on for what follows.
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    Color3(DrawColor);
    glBegin(GL_LINES);
    Vertex(P1);
    Vertex(P2);
    glEnd();
    if (lit) glEnable(GL_LIGHTING);
}

void TZu3DView::DrawLabel(const TDPoint3D& P, const std::string& Text) { DrawText(P, Text); }

void TZu3DView::DrawPoint(const TDPoint3D& P) {
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(20);
    Color3(DrawColor);
    glBegin(GL_POINTS);
    Vertex(P);
    glEnd();
    if (lit) glEnable(GL_LIGHTING);
}

// Needs the view's context current and ownFontBase_ set, as DrawText ensures. The character is
// painted into an image, packed into one bit per pixel and compiled into its own display list.
void TZu3DView::MakeGlyph(char16_t Code) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(kFontPixels);
    // The bitmap has only set and clear pixels, so smoothed edges would be lost or thickened by
    // the threshold below.
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const QString text(QChar(static_cast<ushort>(Code)));
    const int advance = metrics.horizontalAdvance(text);
    const int width = std::max(0, advance);
    const int height = metrics.height();
    // The rows bottom first, each of whole bytes with the leftmost pixel in the top bit.
    const int stride = (width + 7) / 8;
    std::vector<GLubyte> bits(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    if (width > 0 && height > 0) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), text);
        painter.end();
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - y));
            for (int x = 0; x < width; ++x)
                if (qAlpha(line[x]) >= 128) bits[static_cast<size_t>(y * stride + x / 8)] |= 0x80 >> (x % 8);
        }
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The rows are packed without padding, while the default alignment of 4 would skip bytes after
    // each. OpenGL copies the bits while compiling the list, so the vector may go afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL_COMPILE records without drawing, so the raster position that DrawText has set is still in
    // place when it calls the list.
    glNewList(static_cast<GLuint>(ownFontBase_) + Code, GL_COMPILE);
    // The baseline at the raster position; the position moves on by the advance.
    glBitmap(width, height, 0.0f, static_cast<GLfloat>(metrics.descent()), static_cast<GLfloat>(advance), 0.0f,
             bits.empty() ? nullptr : bits.data());
    glEndList();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glyphsMade_[Code] = true;
}

void TZu3DView::DrawText(const TDPoint3D& P, const std::string& Text) {
    // Runs once, at the first text, and only if no base was supplied. If glGenLists fails it
    // returns 0, both bases stay 0 and the next text tries again.
    if (FontListBase == 0 && ownFontBase_ == 0) {
        ownFontBase_ = static_cast<int>(glGenLists(kFontLists));
        FontListBase = ownFontBase_;
        glyphsMade_.assign(static_cast<size_t>(kFontLists), false);
    }
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    Color3(DrawColor);
    // OpenGL fixes the colour of a bitmap when the raster position is set, so lighting and colour
    // have to be settled before this. If the point is clipped, the position becomes invalid and
    // the whole text is dropped.
    glRasterPos3d(P.x, P.y, P.z);
    const std::u16string wide = platform::text::ToUtf16(Text);
    for (char16_t c : wide) {
        // Glyphs are made only for the view's own lists. With another FontListBase the lists must
        // already exist, and glyphsMade_ is not read.
        if (ownFontBase_ != 0 && FontListBase == ownFontBase_ && !glyphsMade_[c]) MakeGlyph(c);
        glCallList(static_cast<GLuint>(c) + static_cast<GLuint>(FontListBase));
    }
    if (lit) glEnable(GL_LIGHTING);
}

void TZu3DView::DrawBackground() {
    if (BackgroundMode != 1 && BackgroundMode != 2) return;
    // With both matrices at identity the coordinates run from -1 to 1 across the viewport. Both
    // are pushed first, so the scene's camera is back afterwards.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLboolean lit = glIsEnabled(GL_LIGHTING), depth = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // Without the depth test nothing is written to the depth buffer either, so the background can
    // never hide the scene drawn after it.
    glDisable(GL_DEPTH_TEST);
    if (BackgroundMode == 1) {
        // Two quads meet at d: the sky goes from white at the horizon to cyan at the top, the
        // ground fades from brown at the bottom to white. At d = 1 the sky has no height left.
        const double d = HorizonHeight(VAngle);
        glBegin(GL_QUADS);
        glColor3d(1, 1, 1);
        glVertex2d(-1, d);
        glVertex2d(1, d);
        glColor3d(0, 1, 1);
        glVertex2d(1, 1);
        glVertex2d(-1, 1);
        glColor3ub(183, 113, 79);
        glVertex2d(-1, -1);
        glVertex2d(1, -1);
        glVertex2d(1, d);
        glVertex2d(-1, d);
        glEnd();
    } else if (PictureWidth > 0 && PictureHeight > 0 &&
               PicturePixels.size() >= static_cast<size_t>(PictureWidth) * PictureHeight * 3) {
        const double zx = static_cast<double>(Width) / PictureWidth, zy = static_cast<double>(Height) / PictureHeight;
        // The larger scale, compared to three decimals, makes the picture cover the view. A 400 x
        // 200 picture in an 800 x 600 view has scales 2 and 3; 3 gives 1200 x 600, and the right
        // part falls outside.
        const double zoom = std::round(zx * 1000) >= std::round(zy * 1000) ? zx : zy;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glRasterPos2d(-1, -1);
        glPixelZoom(static_cast<GLfloat>(zoom), static_cast<GLfloat>(zoom));
        glDrawPixels(PictureWidth, PictureHeight, GL_RGB, GL_UNSIGNED_BYTE, PicturePixels.data());
        glPixelZoom(1, 1);
    }
    if (lit) glEnable(GL_LIGHTING);
    if (depth) glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void TZu3DView::DrawAxis() {
    // Expects the modelview matrix mode, since this push and the last pop must meet on the same
    // stack.
    glPushMatrix();
    // The viewport origin is at the bottom left, so this is the 150-pixel square in the top right
    // corner.
    glViewport(Width - 150, Height - 150, 150, 150);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    Perspective(60, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double cv = std::cos(VAngle), sv = std::sin(VAngle), ch = std::cos(HAngle), sh = std::sin(HAngle);
    // The same angles as the scene camera but a fixed distance of 2 around the origin: the
    // indicator turns with the view and ignores target and zoom.
    LookAt(2 * cv * ch, 2 * cv * sh, 2 * sv, 0, 0, 0, 0, 0, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    glColor3d(1, 0, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(0.5, 0, 0);
    glColor3d(0, 1, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0.5, 0);
    glColor3d(0, 0, 1);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0, 0.5);
    glEnd();
    // DrawText takes its colour from DrawColor. The black stays set after the indicator, so later
    // drawing has to choose its own colour.
    DrawColor = 0;
    // The red axis carries "Y" and the green one "X", as the family's programs show them.
    TDPoint3D p;
    p.x = 0.5;
    DrawText(p, "Y");
    p = {};
    p.y = 0.5;
    DrawText(p, "X");
    p = {};
    p.z = 0.5;
    DrawText(p, "Z");
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glViewport(0, 0, Width, Height);
}

// The callbacks get the pass number: 2 with depth writing on, 1 with it off, 0 for outlines.
// Surfaces of pass 1 are hidden by those already drawn but do not hide each other, so pass 2 has
// to come first.
void TZu3DView::Render() {
    BeginFrame();
    DrawBackground();
    if ((Options & kDrawExtra) && OnDrawExtra) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        OnDrawExtra(2);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (OnDrawMain) OnDrawMain(2);
    glDepthMask(GL_FALSE);
    if (OnDrawMain) OnDrawMain(1);
    glDepthMask(GL_TRUE);
    if (Options & kDrawExtra) {
        glDepthMask(GL_FALSE);
        if (OnDrawExtra) OnDrawExtra(1);
        // glClear obeys the depth mask as well, so writing must be on again before the next frame
        // clears the depth buffer.
        glDepthMask(GL_TRUE);
    }
    if (Options & kDrawExtraOutline) {
        OutlinePass = true;
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor3d(0, 0, 0);
        glEnable(GL_POLYGON_OFFSET_LINE);
        // Pulls the lines slightly towards the viewer, so they win the depth test against the
        // filled faces they border.
        glPolygonOffset(-1, -1);
        glLineWidth(1);
        if (OnDrawExtra) OnDrawExtra(0);
        glDisable(GL_POLYGON_OFFSET_LINE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        OutlinePass = false;
    }
    if (ShowAxis) DrawAxis();
    EndFrame();
}

void ParseGlVersion(const std::string& Text, int& Major, int& Minor) {
    Major = Minor = 0;
    std::string t = Text;
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.erase(0, 1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.pop_back();
    // Cuts at the first blank after trimming: "4.5 (Compatibility Profile) Mesa 22.3.6" leaves
    // "4.5", so numbers further on cannot be taken for the version.
    if (const size_t blank = t.find(' '); blank != std::string::npos) t = t.substr(0, blank);
    for (char& c : t)
        if (c == '.') c = ',';
    std::vector<std::string> items;
    std::stringstream in(t);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) items.push_back(item);
    // A lone "4" leaves both results 0; a major number is never reported without a minor one.
    // Empty pieces were skipped above, so "4..6" reads as 4 and 6.
    if (items.size() < 2) return;
    Major = ParseLeadingInt(items[0]);
    Minor = ParseLeadingInt(items[1]);
}

void ProbeOpenGL(int& Major, int& Minor) {
    Major = Minor = 0;
    int major = 0, minor = 0;
    // Surfaces and contexts need the application object of the process.
    if (!QGuiApplication::instance()) return;
    // The lambda writes to locals that start at 0, so a view that cannot be made leaves 0 and 0.
    platform::win::dynlib::CallOutside([&] {
        QOffscreenSurface surface;
        surface.create();
        // Declared after the surface and thus destroyed before it, as the view's destructor still
        // uses the surface.
        TZu3DView view(&surface);
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (version && *version) ParseGlVersion(version, major, minor);
    });
    Major = major;
    Minor = minor;
}

}  // namespace ashwick

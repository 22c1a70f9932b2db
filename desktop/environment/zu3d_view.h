// The product family's OpenGL view: a rendering context on a surface with a small
// fixed-function renderer (camera, one light, background, axis indicator, drawing
// primitives), and the version probe of the environment checks.
//
// In place of a window's device context the view takes a QSurface (a hidden offscreen
// surface in the probe); its rendering context is a QOpenGLContext asked for double
// buffering, 24 colour bits and 32 depth bits. The renderer speaks OpenGL 1.x through the
// system's libGL on the current context.
#pragma once

#include <cfenv>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win/types.h"

class QOpenGLContext;
class QSurface;
class QImage;

namespace ashwick {

// Raised with "FDC エラー", "ChoosePixelFormat エラー", "SetPixelFormat エラー",
// "wglCreateContext エラー" or "wglMakeCurrent エラー" (CP932).
class EZu3DViewException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TDPoint3D {
    double x = 0, y = 0, z = 0;
    platform::win::COLORREF Color = 0;
};

// The face normal of three points: (p2 - p1) x (p3 - p1) for counter-clockwise front
// faces (winding 1), the opposite for clockwise ones; not normalised.
TDPoint3D FaceNormal(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3, int Winding);
// The horizon of the gradient background in normalised device height: 2 sin(vertical
// angle), within -1 and 1.
double HorizonHeight(double VerticalAngle);

class TZu3DRenderer {
public:
    virtual ~TZu3DRenderer() = default;
    virtual void EnableBlend() = 0;
    virtual void DisableBlend() = 0;
    virtual void SetDrawColor(platform::win::COLORREF Color) = 0;
    virtual void SetMaterial(const std::vector<float>& Ambient, const std::vector<float>& Diffuse,
                             const std::vector<float>& Specular, float Shininess, bool Translucent) = 0;
    virtual void DrawTriangle(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3) = 0;
    virtual void DrawQuad(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3, const TDPoint3D& P4,
                          int FaceKind) = 0;
    virtual void DrawColoredTriangle(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3) = 0;
    virtual void DrawColoredQuad(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3,
                                 const TDPoint3D& P4) = 0;
    virtual void DrawLine(const TDPoint3D& P1, const TDPoint3D& P2) = 0;
    virtual void DrawLabel(const TDPoint3D& P, const std::string& Text) = 0;
    virtual void DrawPoint(const TDPoint3D& P) = 0;
    virtual void Render() = 0;
};

// OpenGL texture name and its pixels.
struct TTexture {
    unsigned Name = 0;
    std::vector<unsigned char> Pixels;
};

class TZu3DView : public TZu3DRenderer {
public:
    // Options.
    static constexpr unsigned kDrawExtra = 1, kDrawExtraOutline = 2;

    // Raises EZu3DViewException when the surface is null or no context can be made.
    explicit TZu3DView(QSurface* Surface);
    ~TZu3DView() override;

    std::function<void(int Pass)> OnDrawExtra, OnDrawMain;

    QSurface* DC = nullptr;
    std::unique_ptr<QOpenGLContext> RC;
    double TargetX = 0, TargetY = 0, TargetZ = 0;
    double Distance = 10.0;
    double HAngle = 0, VAngle = 0;
    int Width = 0, Height = 0;
    double FieldOfView = 1.0471975511965976;
    platform::win::COLORREF BackColor = 0xFFFFFF;
    platform::win::COLORREF DrawColor = 0;
    // Character code + base names the character's display list. With 0 the view makes
    // its own lists, one for each character of UTF-16, at the first text it draws.
    int FontListBase = 0;
    unsigned Options = 0;
    int Winding = 1;
    int BackgroundMode = 1;
    bool ShowAxis = true;
    bool OutlinePass = false;
    bool Texturing = false;
    std::string AxisText = "XYZ";
    // The background picture: RGB bytes, rows without alignment, from the lowest row.
    int PictureWidth = 0, PictureHeight = 0;
    std::vector<unsigned char> PicturePixels;
    TTexture Texture;

    void BeginFrame();
    void EndFrame();
    void DrawText(const TDPoint3D& P, const std::string& Text);

    void EnableBlend() override;
    void DisableBlend() override;
    void SetDrawColor(platform::win::COLORREF Color) override;
    void SetMaterial(const std::vector<float>& Ambient, const std::vector<float>& Diffuse,
                     const std::vector<float>& Specular, float Shininess, bool Translucent) override;
    void DrawTriangle(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3) override;
    void DrawQuad(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3, const TDPoint3D& P4,
                  int FaceKind) override;
    void DrawColoredTriangle(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3) override;
    void DrawColoredQuad(const TDPoint3D& P1, const TDPoint3D& P2, const TDPoint3D& P3,
                         const TDPoint3D& P4) override;
    void DrawLine(const TDPoint3D& P1, const TDPoint3D& P2) override;
    void DrawLabel(const TDPoint3D& P, const std::string& Text) override;
    void DrawPoint(const TDPoint3D& P) override;
    void Render() override;

private:
    void MakeCurrent();
    void DrawBackground();
    void DrawAxis();
    // The display list of the character under the view's own font base, made from the
    // platform's font the first time the character is drawn.
    void MakeGlyph(char16_t Code);
    std::fenv_t savedFpu_{};
    bool fpuSaved_ = false;
    // The base of the lists the view made itself (0 none yet) and the characters made.
    int ownFontBase_ = 0;
    std::vector<bool> glyphsMade_;
};

// The version of OpenGL that a context of the view reports (GL_VERSION "4.5 (...) Mesa
// ..." gives 4 and 5); 0 and 0 when no context can be made or the text holds fewer than
// two numbers. Every error is caught. Runs on the caller's thread, which must be the
// thread of the application object.
void ProbeOpenGL(int& Major, int& Minor);
// The numbers of a version text as the probe reads them.
void ParseGlVersion(const std::string& Text, int& Major, int& Minor);

}  // namespace ashwick

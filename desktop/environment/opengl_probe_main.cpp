// The OpenGL probe on a real X display (Xvfb with Mesa): loads the library by its file
// and asks it for the version, checks the codes M and N through an exported check whose
// report a script answers, checks that a frame of the view leaves the caller's
// floating-point settings as they were, reads back the gradient background and finds the
// axis indicator's labels drawn.
//
// opengl_probe <library> <expected major.minor> <expected failing codes of "MN">
// Exit code 0 when everything is as expected.
#include <GL/gl.h>
#include <dlfcn.h>

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWindow>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/environment/zu3d_view.h"
#include "platform/vcl/forms.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: opengl_probe <library> <major.minor> <failing codes>\n");
        return 2;
    }
    QApplication app(argc, argv);
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto major = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "GetOpenGL_MjVer"));
    auto minor = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "GetOpenGL_MiVer"));
    auto check = reinterpret_cast<std::int32_t (*)(void*, const char*, const char*)>(dlsym(library, "Trx_Precondition"));
    int failures = 0;
    const std::string version = std::to_string(major()) + "." + std::to_string(minor());
    std::printf("OpenGL %s\n", version.c_str());
    if (version != argv[2]) {
        std::fprintf(stderr, "expected OpenGL %s, got %s\n", argv[2], version.c_str());
        ++failures;
    }
    // Each failing code shows the report, which the script closes; OpenGL codes are
    // warnings, so the check counts as passed afterwards either way.
    const std::string expected = argv[3];
    for (const char code : std::string("MN")) {
        platform::vcl::ScriptedModalForms script;
        script.Add(platform::vcl::mrOk);
        const bool passed = check(nullptr, std::string(1, code).c_str(), "") != 0;
        const bool shouldFail = expected.find(code) != std::string::npos;
        if (!passed || script.ShownForms().size() != (shouldFail ? 1u : 0u)) {
            std::fprintf(stderr, "code %c: passed %d, reports %zu\n", code, passed, script.ShownForms().size());
            ++failures;
        }
    }
    // A frame runs with the default floating-point settings and restores the caller's.
    QOffscreenSurface surface;
    surface.create();
    try {
        ashwick::TZu3DView view(&surface);
        view.Width = view.Height = 64;
        int inside = -1;
        view.OnDrawMain = [&](int) { inside = std::fegetround(); };
        std::fesetround(FE_UPWARD);
        view.Render();
        const int after = std::fegetround();
        std::fesetround(FE_TONEAREST);
        if (inside != FE_TONEAREST || after != FE_UPWARD) {
            std::fprintf(stderr, "rounding inside %d, after %d\n", inside, after);
            ++failures;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "view: %s\n", e.what());
        ++failures;
    }
    // The gradient background in a window of the display: sky above the horizon, ground
    // below; looking straight down the ground fills the view.
    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.resize(64, 64);
    window.show();
    QCoreApplication::processEvents();
    try {
        ashwick::TZu3DView view(&window);
        view.Width = view.Height = 64;
        struct Look {
            double vertical;
            unsigned top, bottom;
        };
        const unsigned ground = 0xB7714F, sky = 0x00FFFF;
        for (const Look look : {Look{0.0, sky, ground}, Look{1.5707963267948966, ground, ground}}) {
            view.VAngle = look.vertical;
            unsigned top = 0, bottom = 0;
            view.OnDrawMain = [&](int pass) {
                if (pass != 2) return;
                unsigned char pixel[4] = {0, 0, 0, 0};
                glReadPixels(32, 63, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                top = (pixel[0] << 16) | (pixel[1] << 8) | pixel[2];
                glReadPixels(32, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                bottom = (pixel[0] << 16) | (pixel[1] << 8) | pixel[2];
            };
            view.Render();
            // The top row lies just below the top edge of the sky's cyan.
            const bool topOk = look.top == sky ? (top & 0xFFFF) == 0xFFFF && (top >> 16) < 0x10 : top == look.top;
            if (!topOk || bottom != look.bottom) {
                std::fprintf(stderr, "background at %.2f: top %06x, bottom %06x\n", look.vertical, top, bottom);
                ++failures;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "view: %s\n", e.what());
        ++failures;
    }
    // The axis indicator's labels in a corner of the view: black letters over a plain white
    // background beside the coloured axes, "Y" at the red axis's end in the middle of the
    // indicator when the camera looks along the x axis, "X" to its right, "Z" above it.
    QWindow labelled;
    labelled.setSurfaceType(QSurface::OpenGLSurface);
    labelled.resize(300, 300);
    labelled.show();
    QCoreApplication::processEvents();
    try {
        ashwick::TZu3DView view(&labelled);
        view.Width = view.Height = 300;
        view.BackgroundMode = 0;
        view.Render();
        view.RC->makeCurrent(&labelled);
        // Mesa's software renderer keeps the frame in the back buffer after the swap.
        glReadBuffer(GL_BACK);
        std::vector<unsigned char> pixels(150 * 150 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(150, 150, 150, 150, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        view.RC->doneCurrent();
        // Dark pixels in a box from a label's raster position up and to the right.
        const auto inked = [&](int x, int y) {
            int count = 0;
            for (int row = std::max(0, y - 4); row < std::min(150, y + 16); ++row)
                for (int col = std::max(0, x - 2); col < std::min(150, x + 14); ++col) {
                    const unsigned char* p = &pixels[static_cast<size_t>(row * 150 + col) * 4];
                    if (p[0] < 80 && p[1] < 80 && p[2] < 80) ++count;
                }
            return count;
        };
        struct Label {
            char name;
            int x, y;  // in the indicator's viewport
        };
        // 1 / tan 30 degrees times 0.5 over the depth 2, over half the viewport's 150.
        const int side = 75 + static_cast<int>(0.5 / 2 / std::tan(3.14159265358979323846 / 6) * 75);
        for (const Label label : {Label{'Y', 75, 75}, Label{'X', side, 75}, Label{'Z', 75, side}}) {
            const int count = inked(label.x, label.y);
            if (count < 4) {
                std::fprintf(stderr, "axis label %c: %d dark pixels\n", label.name, count);
                ++failures;
            }
        }
        // Nothing else of the indicator is dark: its lines are red, green and blue.
        int dark = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] < 80 && pixels[i + 1] < 80 && pixels[i + 2] < 80) ++dark;
        if (dark > inked(75, 75) + inked(side, 75) + inked(75, side)) {
            std::fprintf(stderr, "axis labels: %d dark pixels outside the labels\n", dark);
            ++failures;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "view: %s\n", e.what());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

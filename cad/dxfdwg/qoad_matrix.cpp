#include "cad/dxfdwg/qoad_matrix.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kTiny = 1e-16;
constexpr double kPi = 3.141592653589793;

inline double Clean(double v) {
    return std::fabs(v) < kTiny ? 0.0 : v;
}

double RowLength(const double* m, int row) {
    return std::sqrt(m[row * 4] * m[row * 4] + m[row * 4 + 1] * m[row * 4 + 1] + m[row * 4 + 2] * m[row * 4 + 2]);
}

// m = m x r for a rotation whose cosine and sine sit at the given places.
void Rotate(double m[16], double degrees, int axis) {
    if (m == nullptr || std::fabs(degrees) < kTiny) return;
    const double radians = 2.0 * kPi / (360.0 / degrees);
    const double c = Clean(std::cos(radians)), s = Clean(std::sin(radians));
    double r[16];
    qoadInitMatrix(r);
    if (axis == 0) {
        r[5] = c, r[6] = s, r[9] = -s, r[10] = c;
    } else if (axis == 1) {
        r[0] = c, r[2] = -s, r[8] = s, r[10] = c;
    } else {
        r[0] = c, r[1] = s, r[4] = -s, r[5] = c;
    }
    qoadMultiMatrix(m, r, m);
}

void Cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

extern "C" {

void qoadSetVertex(double vertex[4], double x, double y, double z) {
    vertex[0] = x, vertex[1] = y, vertex[2] = z, vertex[3] = 1.0;
}

void qoadInitMatrix(double m[16]) {
    if (m == nullptr) return;
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

std::int32_t qoadIsZeroMatrix(const double m[16]) {
    return RowLength(m, 0) + RowLength(m, 1) + RowLength(m, 2) < kTiny ? 1 : 0;
}

std::int32_t qoadIsUnitMatrix(const double m[16]) {
    for (int row = 0; row < 3; ++row)
        if (!(std::fabs(RowLength(m, row) - 1.0) < kTiny)) return 0;
    return 1;
}

void qoadMultiMatrix(const double a[16], const double b[16], double c[16]) {
    if (a == nullptr || b == nullptr || c == nullptr) return;
    double t[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
            t[i * 4 + j] = Clean(sum);
        }
    std::memcpy(c, t, sizeof t);
}

void qoadTranslateMatrix(double m[16], double dx, double dy, double dz) {
    if (m == nullptr) return;
    double t[16];
    qoadInitMatrix(t);
    t[12] = dx, t[13] = dy, t[14] = dz;
    qoadMultiMatrix(m, t, m);
}

void qoadScaleMatrix(double m[16], double sx, double sy, double sz) {
    if (m == nullptr) return;
    double s[16];
    qoadInitMatrix(s);
    s[0] = sx, s[5] = sy, s[10] = sz;
    qoadMultiMatrix(m, s, m);
}

void qoadRotateXMatrix(double m[16], double degrees) {
    Rotate(m, degrees, 0);
}
void qoadRotateYMatrix(double m[16], double degrees) {
    Rotate(m, degrees, 1);
}
void qoadRotateZMatrix(double m[16], double degrees) {
    Rotate(m, degrees, 2);
}

void qoadNormalizeVector(double v[3]) {
    if (v == nullptr) return;
    const double x = Clean(v[0]), y = Clean(v[1]), z = Clean(v[2]);
    const double r = std::sqrt(x * x + y * y + z * z);
    if (r < kTiny) {
        // No direction: the vector stays as it is (zero).
        v[0] = x, v[1] = y, v[2] = z;
        return;
    }
    // Through the spherical angles of the direction.
    const double theta = std::acos(std::fmax(-1.0, std::fmin(1.0, z / r)));
    double phi;
    if (x == 0.0) {
        phi = y >= 0.0 ? kPi / 2 : 3 * kPi / 2;
    } else {
        phi = std::atan(y / x) + (x < 0.0 ? kPi : 0.0);
    }
    v[0] = Clean(std::cos(phi) * std::sin(theta));
    v[1] = Clean(std::sin(phi) * std::sin(theta));
    v[2] = Clean(std::cos(theta));
}

std::int32_t qoadGetUnitVector(const double extrusion[3], double m[16]) {
    if (m == nullptr || extrusion == nullptr) return 0;
    double n[3] = {extrusion[0], extrusion[1], extrusion[2]};
    qoadNormalizeVector(n);
    double ax[3];
    if (std::fabs(n[0]) < 1.0 / 64.0 && std::fabs(n[1]) < 1.0 / 64.0) {
        const double yAxis[3] = {0, 1, 0};
        Cross(yAxis, n, ax);
    } else {
        const double zAxis[3] = {0, 0, 1};
        Cross(zAxis, n, ax);
    }
    qoadNormalizeVector(ax);
    double ay[3];
    Cross(extrusion, ax, ay);
    qoadNormalizeVector(ay);
    const double rows[16] = {ax[0], ax[1], ax[2], 0, ay[0], ay[1], ay[2], 0, n[0], n[1], n[2], 0, 0, 0, 0, 1};
    std::memcpy(m, rows, sizeof rows);
    return 1;
}

void qoadTransform(double p[3], const double m[16]) {
    if (p == nullptr || m == nullptr) return;
    const double x = p[0], y = p[1], z = p[2];
    p[0] = Clean(x * m[0] + y * m[4] + z * m[8] + m[12]);
    p[1] = Clean(x * m[1] + y * m[5] + z * m[9] + m[13]);
    p[2] = Clean(x * m[2] + y * m[6] + z * m[10] + m[14]);
}

}  // extern "C"

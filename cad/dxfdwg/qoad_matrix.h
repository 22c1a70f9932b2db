// 4 x 4 matrices of doubles in the row-vector convention: a point is the row
// (x, y, z, 1) and maps to that row times M; m[12..14] hold the translation. Every result
// element under 1e-16 in magnitude is stored as exactly 0. The arbitrary-axis matrix of an
// extrusion carries a point of that object coordinate system into world coordinates.
#pragma once

#include <cstdint>

extern "C" {
void qoadSetVertex(double vertex[4], double x, double y, double z);
void qoadInitMatrix(double m[16]);
std::int32_t qoadIsZeroMatrix(const double m[16]);
std::int32_t qoadIsUnitMatrix(const double m[16]);
// c = a x b; c may be a or b.
void qoadMultiMatrix(const double a[16], const double b[16], double c[16]);
void qoadTranslateMatrix(double m[16], double dx, double dy, double dz);
void qoadScaleMatrix(double m[16], double sx, double sy, double sz);
void qoadRotateXMatrix(double m[16], double degrees);
void qoadRotateYMatrix(double m[16], double degrees);
void qoadRotateZMatrix(double m[16], double degrees);
std::int32_t qoadGetUnitVector(const double extrusion[3], double m[16]);
void qoadTransform(double point[3], const double m[16]);
void qoadNormalizeVector(double v[3]);
}

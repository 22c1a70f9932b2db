#!/usr/bin/env python3
# Writes the clothoid reference points: for each parameter A and length L, the point
# (x, y) of the clothoid in its own frame, x = A sqrt(pi) C(t), y = A sqrt(pi) S(t) with
# t = L / (A sqrt(pi)), where C and S are the Fresnel integrals, computed with mpmath at
# 40 digits. Run: python3 fresnel_table.py > fresnel_table.txt
import mpmath

mpmath.mp.dps = 40
CASES = [
    (100.0, 1.0), (100.0, 10.0), (100.0, 50.0), (100.0, 100.0), (100.0, 150.0),
    (100.0, 200.0), (100.0, -80.0), (250.0, 300.0), (60.0, 120.0), (30.0, 90.0),
]
print("# A L x y")
for a, length in CASES:
    k = mpmath.mpf(a) * mpmath.sqrt(mpmath.pi)
    t = mpmath.mpf(length) / k
    x = k * mpmath.fresnelc(t)
    y = k * mpmath.fresnels(t)
    print(f"{a!r} {length!r} {mpmath.nstr(x, 20)} {mpmath.nstr(y, 20)}")

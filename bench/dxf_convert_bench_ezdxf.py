# The peer of dxf_convert_bench: ezdxf flattening the same ellipses or splines into
# points within the same distance. Prints the wall and processor seconds the loop took
# and the kilobytes its peak rose above the resident size it started with, measured as
# the benchmark measures its own side, so the interpreter's start and imports stay out.
import math
import sys
import time

from ezdxf.math import ConstructionEllipse, BSpline


def status_kb(key):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(key):
                return int(line.split()[1])
    return 0


def main():
    kind, count = sys.argv[1], int(sys.argv[2])
    try:
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")
    except OSError:
        pass
    before = status_kb("VmRSS:")
    start, cpu = time.perf_counter(), time.process_time()
    if kind == "ellipse":
        for i in range(count):
            a = 5.0 + i % 13
            e = ConstructionEllipse(center=(i % 100 * 30.0, i // 100 * 30.0), major_axis=(a, a * 0.3),
                                    ratio=0.5, start_param=0, end_param=math.tau)
            list(e.flattening((a + a * 0.5) * 0.5 * 0.02 * 0.4))
    else:
        for i in range(count):
            x, y = i % 100 * 30.0, i // 100 * 30.0
            s = BSpline([(x, y), (x + 3, y + 4), (x + 6, y), (x + 9, y + 4), (x + 12, y), (x + 15, y + 3)], order=4)
            list(s.flattening(0.01))
    print(time.perf_counter() - start, time.process_time() - cpu, max(0, status_kb("VmHWM:") - before))


if __name__ == "__main__":
    main()

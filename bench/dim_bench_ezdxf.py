# The peer of dim_bench: ezdxf building and rendering (the block of lines, arrowheads and
# text of each) as many linear dimensions as the benchmark builds, on the same points.
# Prints the seconds the loop took, so the interpreter's start and imports stay outside.
import sys
import time

import ezdxf


def main():
    count = int(sys.argv[1])
    doc = ezdxf.new(setup=True)
    msp = doc.modelspace()
    start = time.perf_counter()
    for i in range(count):
        x = (i % 100) * 40.0
        y = (i // 100) * 30.0
        dim = msp.add_linear_dim(base=(x, y + 10), p1=(x, y), p2=(x + 20 + i % 7, y), dimstyle="EZDXF")
        dim.render()
    print(time.perf_counter() - start)


if __name__ == "__main__":
    main()

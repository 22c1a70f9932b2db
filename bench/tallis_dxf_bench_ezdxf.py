# ezdxf's side of tallis_dxf_bench: loads the file and prints its load time in
# milliseconds and the process's peak resident megabytes.
#     tallis_dxf_bench_ezdxf.py FILE
import resource
import sys
import time

import ezdxf


def main():
    start = time.perf_counter()
    ezdxf.readfile(sys.argv[1])
    ms = (time.perf_counter() - start) * 1e3
    print(f"{ms:.1f} {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024:.1f}")


if __name__ == "__main__":
    main()

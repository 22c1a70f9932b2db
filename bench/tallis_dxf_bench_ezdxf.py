# ezdxf's side of tallis_dxf_bench: loads the file and prints the load's wall and processor
# seconds and the kilobytes the peak rose above the resident size the load started with,
# measured as the benchmark measures its own side (the interpreter's start and imports
# stay out).
#     tallis_dxf_bench_ezdxf.py FILE
import sys
import time

import ezdxf


def status_kb(key):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(key):
                return int(line.split()[1])
    return 0


def main():
    try:
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")
    except OSError:
        pass
    before = status_kb("VmRSS:")
    start, cpu = time.perf_counter(), time.process_time()
    ezdxf.readfile(sys.argv[1])
    print(time.perf_counter() - start, time.process_time() - cpu, max(0, status_kb("VmHWM:") - before))


if __name__ == "__main__":
    main()

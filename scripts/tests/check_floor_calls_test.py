"""The floor-call check on a scratch tree of two floors, each built as its library: it
refuses a call into the lower floor that a static initialiser makes, whatever the name of
what it calls, directly or through a function of its own floor, with or without
optimisation, and lets the same call made at run time pass.

Run by CTest (build.FloorCallsRefuse); CXX names the compiler (c++ when unset)."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-floor-calls")
CXX = os.environ.get("CXX") or "c++"

LOW = """
    using Filter = void (*)(int&);
    namespace low {
    void SetStoreFilter(const char*, Filter) {}
    int Count() { return 1; }
    }
"""

# What the higher floor does while its library loads, or at run time.
DECLARATIONS = """
    #include <cstdlib>
    namespace low {
    void SetStoreFilter(const char*, void (*)(int&));
    int Count();
    }
    namespace {
    void Clear(int& v) { v = 0; }
    }
"""
HIGH = {
    "direct": "const bool g_set = (low::SetStoreFilter(\"picture\", Clear), true);",
    "helper": """
        namespace {
        __attribute__((noinline)) int Counted() { return low::Count() + 1; }
        const int g_count = Counted();
        }
    """,
    "run time": """
        namespace high {
        void Start() { low::SetStoreFilter("picture", Clear); }
        }
        // Code before main that calls no floor.
        int g_own = std::rand();
    """,
}


def build(folder, floor, source, optimise):
    objects = os.path.join(folder, "objects")
    os.makedirs(objects, exist_ok=True)
    cpp = os.path.join(objects, f"{floor}.cpp")
    with open(cpp, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(source))
    obj = os.path.join(objects, f"{floor}.o")
    subprocess.run([CXX, "-std=c++20", "-fPIC", optimise, "-c", cpp, "-o", obj], check=True)
    library = os.path.join(folder, "lib", f"libcad_kernel_{floor}.a")
    os.makedirs(os.path.dirname(library), exist_ok=True)
    subprocess.run(["ar", "rcs", library, obj], check=True)


def check(high, optimise):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "cmake"))
        with open(os.path.join(root, "cmake", "include_rules.txt"), "w", encoding="utf-8") as f:
            f.write("cad/kernel/low    platform\ncad/kernel/high   cad/kernel/low platform\n")
        build(root, "low", LOW, optimise)
        build(root, "high", DECLARATIONS + high, optimise)
        run = subprocess.run([sys.executable, SCRIPT, root, os.path.join(root, "lib")],
                             capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


class FloorCalls(unittest.TestCase):
    def test_calls_into_a_lower_floor_while_the_library_loads_are_refused(self):
        cases = [
            ("direct", "low::SetStoreFilter(char const*, void (*)(int&))"),
            ("helper", "low::Count()"),
        ]
        for optimise in ("-O0", "-O2"):
            for case, called in cases:
                with self.subTest(case=case, optimise=optimise):
                    status, out = check(HIGH[case], optimise)
                    self.assertEqual(status, 1, out)
                    self.assertIn(f"cad/kernel/high (high.o) calls {called} of cad/kernel/low in a "
                                  f"static initialiser", out)
                    self.assertIn("1 faults", out)

    def test_the_same_call_at_run_time_passes(self):
        for optimise in ("-O0", "-O2"):
            with self.subTest(optimise=optimise):
                status, out = check(HIGH["run time"], optimise)
                self.assertEqual(status, 0, out)
                self.assertIn("2 floors checked (static initialisers in 1 objects), 0 faults", out)


if __name__ == "__main__":
    unittest.main()

"""The include check on a scratch tree of two floors: an include of a higher floor's header
is refused in either form, "name" and <name>, and through a macro; what the line allows
passes in either form, and a system header is not the project's.

Run by CTest (build.IncludeRulesRefuse)."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-includes")

RULES = "cad/kernel/low    platform\ncad/kernel/high   cad/kernel/low platform\n"
ALLOWED = {
    "cad/kernel/low/low.h": "#pragma once\n",
    "cad/kernel/high/high.h": "#pragma once\n",
    "cad/kernel/high/high.cpp": ('#include <cad/kernel/low/low.h>\n'
                                 '#include "cad/kernel/low/low.h"\n'
                                 '#include "high.h"\n'
                                 '#include <vector>\n'),
}


def check(files):
    with tempfile.TemporaryDirectory() as root:
        for relative, text in {"cmake/include_rules.txt": RULES, **files}.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


class IncludeRules(unittest.TestCase):
    def test_a_header_of_a_higher_floor_is_refused_in_either_form(self):
        for form in ("<cad/kernel/high/high.h>", '"cad/kernel/high/high.h"'):
            with self.subTest(form=form):
                status, out = check({**ALLOWED, "cad/kernel/low/up.cpp": f"#include {form}\n"})
                self.assertEqual(status, 1, out)
                self.assertIn("cad/kernel/low/up.cpp:1: includes cad/kernel/high/high.h, which the "
                              "line of cad/kernel/low does not allow", out)
                self.assertIn("1 not allowed", out)

    def test_what_the_line_allows_passes_in_either_form(self):
        status, out = check(ALLOWED)
        self.assertEqual(status, 0, out)
        # The two includes of the lower floor and the own folder's; <vector> is not counted.
        self.assertIn("3 includes checked, 0 not allowed", out)


    def test_an_include_through_a_macro_is_refused_but_freetypes_header_names(self):
        macro = ('#define HIGH "cad/kernel/high/high.h"\n'
                 '#include HIGH\n')
        status, out = check({**ALLOWED, "cad/kernel/low/up.cpp": macro})
        self.assertEqual(status, 1, out)
        self.assertIn("cad/kernel/low/up.cpp:2: includes what the macro HIGH names", out)
        # FreeType's names stand for its own headers once <ft2build.h> defines them.
        freetype = "#include <ft2build.h>\n#include FT_FREETYPE_H\n"
        status, out = check({**ALLOWED, "cad/kernel/low/font.cpp": freetype})
        self.assertEqual(status, 0, out)
        status, out = check({**ALLOWED, "cad/kernel/low/font.cpp": "#include FT_FREETYPE_H\n"})
        self.assertEqual(status, 1, out)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The package check reports exactly the gaps of a fixture: an unknown program (of a script or a
build COMMAND), a missing file and a file of an unlisted package, in the build files and in the
sources; the build's own executables, builtins, functions,
case patterns, quoted text, base packages and listed packages pass."""
import os
import subprocess
import sys

checker = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
fixture = os.path.join(here, "fixture")
result = subprocess.run([sys.executable, checker, "--root", fixture,
                         "--lists", os.path.join(fixture, "packages.txt"),
                         "--scripts", os.path.join(fixture, "calls.sh"),
                         "--build-files", os.path.join(fixture, "files.cmake"),
                         "--sources", os.path.join(fixture, "reads.py")],
                        capture_output=True, text=True)
problems = sorted(line for line in result.stdout.splitlines() if "checked against" not in line)
expected = sorted([
    "check-packages: calls.sh:12: program hmi-no-such-program is not installed (missing from the lists?)",
    "check-packages: files.cmake:2: file /usr/share/hmi-no-such-file.txt does not exist (missing from the lists?)",
    "check-packages: files.cmake:3: file: /usr/share/doc/socat/copyright comes from socat, which the lists do not name",
    "check-packages: files.cmake:7: program hmi-no-such-tool is not installed (missing from the lists?)",
    "check-packages: reads.py:6: file /usr/share/hmi-no-such-data.txt does not exist (missing from the lists?)",
    "check-packages: reads.py:7: file: /usr/share/doc/socat/copyright comes from socat, which the lists do not name",
])
failed = False
if result.returncode != 1:
    print(f"exit status {result.returncode}, expected 1")
    failed = True
if problems != expected:
    print("reported:\n  " + "\n  ".join(problems) + "\nexpected:\n  " + "\n  ".join(expected))
    failed = True
sys.exit(1 if failed else 0)

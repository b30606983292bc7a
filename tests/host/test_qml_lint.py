#!/usr/bin/env python3
"""The QML check reports each fault of its fixtures (tests/host/lint) once, at its place, and
passes the sound file, which uses what the check must accept (context properties, inline
components, delegates' names, QtQml types, enumerations of the painted items' base type)."""
import os
import subprocess
import sys

checker, types_dir, host_main = sys.argv[1:4]
lint = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lint")
expected = {
    "Syntax.qml": "syntax: ",
    "UnknownType.qml": "type Lable is provided by no import",
    "ItemProperty.qml": 'Property "txet" not found on type "LabelInput"',
    "UnqualifiedName.qml": "hmiHostControler is no property, id or context property",
    "ControllerMember.qml": ":4: the controller has no member getCurrentSorce",
    "ControllerSignal.qml": ":7: the controller has no member srcChangeOk",
}
files = sorted(os.listdir(lint))
result = subprocess.run([sys.executable, checker, "--types", types_dir, "--host-main", host_main]
                        + [os.path.join(lint, f) for f in files], capture_output=True, text=True)
reported = [line for line in result.stdout.splitlines() if not line.endswith(" problems")]
failures = []
if result.returncode != 1:
    failures.append(f"exit status {result.returncode}, expected 1")
for name in files:
    lines = [line for line in reported if f"/{name}" in line]
    want = expected.get(name)
    if want is None and lines:
        failures.append(f"{name} is sound but was reported: {lines}")
    elif want is not None and (len(lines) != 1 or want not in lines[0]):
        failures.append(f"{name}: expected one report with '{want}', got {lines}")
missing = set(expected) - set(files)
if missing:
    failures.append(f"fixtures missing: {sorted(missing)}")
print("\n".join(failures) if failures else f"{len(files)} fixtures reported as expected")
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""Runs scenarios through the Linux and the Windows scenario runner (the
latter under wine) and compares what they print and every file they leave in
the drives: the same transcript and the same bytes are expected.

    compare_hosts.py LINUX_RUNNER WINE_RUN... -- [COURSE SCENARIO | SCENARIO]...

WINE_RUN is the command that runs the Windows runner (cmake/wine-run.sh with
its wine and prefix, then mirvane-scenario.exe). A scenario may say in its
first lines which course it plays and what it changes in the course's
settings, relative to this repository:

    # course: examples/course
    # setting: showlogin=false

Those settings are added at the end of a copy of the course's mirvane.ini
(the last entry of a key wins). A COURSE given before a scenario is played
as it stands.

Only what must differ between the hosts is made alike before comparing: the
host paths of the course folder and of the temporary folder that stands for
the drives (their beginning, and the separators within them). Everything
else, including the line ends, must be byte for byte the same.
"""

import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def header_values(scenario, key):
    values = []
    with open(scenario, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"#\s*" + key + r":\s*(.*?)\s*$", line)
            if m:
                values.append(m.group(1))
            elif line.strip() and not line.startswith("#"):
                break
    return values


def prepared_course(scenario, work):
    """The course folder a scenario plays, with its settings added."""
    courses = header_values(scenario, "course")
    course = os.path.join(REPOSITORY, courses[0] if courses else "examples/course")
    settings = header_values(scenario, "setting")
    if not settings:
        return course
    copy = os.path.join(work, "course")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(course, copy)
    with open(os.path.join(copy, "mirvane.ini"), "ab") as ini:
        ini.write(b"\r\n" + b"".join(s.encode("cp1252") + b"\r\n" for s in settings))
    return copy


def run(command, course, scenario):
    # Into files, not pipes: wine's helper programs inherit the output and
    # stay a few seconds after the program, and a pipe would wait for them.
    with tempfile.TemporaryFile() as out_file, tempfile.TemporaryFile() as err_file:
        status = subprocess.run(command + ["--keep-drives", course, scenario],
                                stdout=out_file, stderr=err_file, cwd="/").returncode
        out_file.seek(0)
        err_file.seek(0)
        out = out_file.read().decode("utf-8", errors="surrogateescape")
        err = err_file.read()
    m = re.match(r"drives folder: (.*)\n", out)
    return status, out, (m.group(1) if m else None), err


def wine_to_unix(path, prefix):
    """A path under wine (C: is the prefix's drive_c, Z: is /) as a host path."""
    drive, rest = path[0].lower(), path[2:].replace("\\", "/")
    if drive == "z":
        return rest
    return os.path.join(prefix, "drive_" + drive) + rest


def alike(text, roots):
    """The transcript with each host path root replaced by its name and the
    separators after it, up to the end of the path, made "/"."""
    for root, name in roots:
        if not root:
            continue
        pattern = re.escape(root.rstrip("/\\")) + r"([^\s\"']*)"
        text = re.sub(pattern, lambda m: name + m.group(1).replace("\\", "/"), text)
    return text


def tree(root):
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = path
    return found


def compare(linux, wine_run, prefix, course, scenario, work):
    label = os.path.relpath(scenario, REPOSITORY)
    lin_status, lin_out, lin_drives, lin_err = run([linux], course, scenario)
    win_status, win_out, win_drives, win_err = run(wine_run, course, scenario)
    problems = []
    if lin_drives is None or win_drives is None:
        problems.append("a runner named no drives folder:\n" + lin_out + lin_err.decode() +
                        win_out + win_err.decode())
        return problems
    win_course = "\\\\?\\Z:" + course.replace("/", "\\")
    lin_text = alike(lin_out, [(lin_drives, "<drives>"), (course, "<course>")])
    win_text = alike(win_out, [(win_drives, "<drives>"), (win_course, "<course>"),
                               (win_course[4:], "<course>")])
    if lin_status != win_status:
        problems.append(f"exit status {lin_status} on Linux, {win_status} under wine")
    if lin_text != win_text:
        with open(os.path.join(work, "linux.txt"), "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(lin_text)
        with open(os.path.join(work, "windows.txt"), "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(win_text)
        diff = subprocess.run(["diff", "-u", "linux.txt", "windows.txt"], cwd=work,
                              stdout=subprocess.PIPE).stdout.decode("utf-8", errors="replace")
        problems.append("the transcripts differ:\n" + diff)
    lin_root = lin_drives
    win_root = wine_to_unix(win_drives, prefix)
    lin_tree, win_tree = tree(lin_root), tree(win_root)
    if sorted(lin_tree) != sorted(win_tree):
        problems.append("the drives hold other files:\n  Linux only: " +
                        ", ".join(sorted(set(lin_tree) - set(win_tree))) +
                        "\n  wine only: " + ", ".join(sorted(set(win_tree) - set(lin_tree))))
    files = 0
    for name in sorted(set(lin_tree) & set(win_tree)):
        a, b = lin_tree[name], win_tree[name]
        if os.path.isfile(a):
            files += 1
            if not filecmp.cmp(a, b, shallow=False):
                problems.append("other bytes in " + name)
    shutil.rmtree(lin_root, ignore_errors=True)
    shutil.rmtree(win_root, ignore_errors=True)
    state = "differs" if problems else "same"
    print(f"{state}: {label} ({lin_text.count(chr(10))} transcript lines, {files} files, "
          f"exit status {lin_status})")
    return problems


def main(argv):
    if "--" not in argv or len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    split = argv.index("--")
    linux, wine_run, items = os.path.abspath(argv[1]), argv[2:split], argv[split + 1:]
    wine_run = [os.path.abspath(a) if os.path.exists(a) else a for a in wine_run]
    # cmake/wine-run.sh WINE PREFIX PROGRAM, or wine itself with WINEPREFIX set.
    if os.path.basename(wine_run[0]) == "wine-run.sh" and len(wine_run) > 3:
        prefix = os.path.abspath(wine_run[2])
    else:
        prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    if not os.path.exists(linux):
        print(f"no Linux scenario runner at {linux}: build the debug preset first")
        return 77
    failed = 0
    work = tempfile.mkdtemp(prefix="mirvane-compare-")
    try:
        i = 0
        while i < len(items):
            if os.path.isdir(items[i]):
                course, scenario = os.path.abspath(items[i]), os.path.abspath(items[i + 1])
                i += 2
            else:
                scenario = os.path.abspath(items[i])
                course = prepared_course(scenario, work)
                i += 1
            problems = compare(linux, wine_run, prefix, os.path.abspath(course), scenario, work)
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
            failed += bool(problems)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    total = len([x for x in items if not os.path.isdir(x)])
    print(f"{total - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

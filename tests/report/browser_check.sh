#!/usr/bin/env bash
# The report and the issue report as people see them: a data folder made by
# the real player (the scenario runner on the sample course) and a record
# written by hand; the learners' HTML report and the issue page rendered by a
# headless Chromium, whose document must hold the names, scores and comments
# as text (escaped, never markup); the CSV files read back by Python's csv
# module and the JSON by its json module to the same values.
#
#   browser_check.sh BUILD_DIR SOURCE_DIR
# Exit status 77 (skipped) when chromium or python3 is missing.
set -euo pipefail
build="$1"
source="$2"
command -v python3 >/dev/null || { echo "no python3: skipped"; exit 77; }
browser="$(command -v chromium || command -v chromium-browser || true)"
[ -n "$browser" ] || { echo "no chromium: skipped"; exit 77; }

work="$(mktemp -d)"
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
cp -r "$source/examples/course" "$work/course"
printf '\r\ndatapath=%s/data/\r\n' "$work" >>"$work/course/mirvane.ini"
mkdir -p "$work/data"

# Ana walks the sample course and passes its test.
"$build/mirvane-scenario" "$work/course" "$source/examples/scenarios/sample-course.txt" >"$work/ana.txt"
# Bob reviews a screen with a comment full of markup, and fails the test.
cat >"$work/bob.scenario" <<'SCENARIO'
type frmLogin.txtId bob
type frmLogin.txtPwd pw
answer yes
click frmLogin.lblOk
navigate frmMain.wbContent javascript:openlobject(1,1)
navigate frmMain.wbContent javascript:lpoint_begin('0');
click frmMain.cmdReview
body frmReview.wbContent <P>Helo</P>
complete frmReview.wbContent l1o1p1.htm
type frmReview.txtReview "<b>Bold</b> & \"quoted\", here\r\n  second line"
body frmReview.wbContent <P>Hello</P>
close frmReview
navigate frmMain.wbContent javascript:openlobject(2,1)
navigate frmMain.wbContent javascript:lpoint_begin('2');
navigate frmMain.wbContent javascript:setscore(40);
answer ok
navigate frmMain.wbContent javascript:lobject_end("next");
answer yes
navigate frmMain.wbContent javascript:tracking.end_course()
SCENARIO
"$build/mirvane-scenario" "$work/course" "$work/bob.scenario" >"$work/bob.txt" || { cat "$work/bob.txt"; exit 1; }

data="$work/data/SAMPLE.coursedata"
python3 - "$data/tracking/zoe.tracking" <<'PYTHON'
import sys
def enc(text):
    out = ""
    for ch in text:
        try:
            code = ch.encode("cp1252")[0]
        except UnicodeEncodeError:
            code = ord(ch)
        out += str(code) + "%"
    return out
items = [("exists", "1"), ("name", 'Zoë <i>O\'Neil</i> & "Co", Ltd'), ("l1", "2"),
         ("o1_1", "2"), ("o1_2", "1"), ("score2_1", "73"), ("rawscore", "73"),
         ("startdatetime", "not a date <x>")]
with open(sys.argv[1], "wb") as f:
    f.write(b"".join(b"\r" + (enc(k) + "^" + enc(v)).encode("ascii") for k, v in items) + b"\r\n")
PYTHON

out="$work/out"
mkdir -p "$out"
"$build/mirvane-report" "$data" --csv "$out/learners.csv" --html "$out/learners.html" --json "$out/learners.json"
issue_html="$(ls "$data"/issues/*.html)"
issue_csv="$(ls "$data"/issues/*.csv)"

dump() { "$browser" --headless --no-sandbox --disable-gpu --dump-dom "file://$1" 2>/dev/null; }
dump "$out/learners.html" >"$work/learners.dom"
dump "$issue_html" >"$work/issues.dom"

python3 - "$work" "$out" "$issue_csv" <<'PYTHON'
import csv, json, sys
work, out, issue_csv = sys.argv[1:4]
dom = open(work + "/learners.dom", encoding="utf-8").read()
issues = open(work + "/issues.dom", encoding="utf-8").read()
def check(ok, what):
    if not ok:
        sys.exit("FAILED: " + what)
# The browser built a document from the page: the rows are there, the
# learner's name is text (its markup escaped), the sorting script ran nothing wrong.
check("<td>ana</td>" in dom, "ana's row in the rendered report")
check("<td>bob</td>" in dom, "bob's row")
check("Zoë &lt;i&gt;O'Neil&lt;/i&gt; &amp; \"Co\", Ltd" in dom, "zoe's name escaped")
check("<i>O'Neil</i>" not in dom, "no markup from a name")
check('<td class="passed">passed</td>' in dom and '<td class="failed">failed</td>' in dom, "results")
check('<td class="n">100</td>' in dom and '<td class="n">40</td>' in dom and '<td class="n">73</td>' in dom, "scores")
check("not a date &lt;x&gt;" in dom, "a text that is no date, as it stands")
check(dom.count("<svg") >= 2, "the two charts")
check("rev\\bob" in issues, "the reviewer in the issue page")
check("&lt;b&gt;Bold&lt;/b&gt; &amp; \"quoted\", here\nsecond line" in issues, "the comment escaped, lines kept")
check("<b>Bold</b>" not in issues, "no markup from a comment")
check('class="edit"' in issues and "Media content modified." in issues, "the edit note")

with open(out + "/learners.csv", encoding="utf-8-sig", newline="") as f:
    rows = {r["id"]: r for r in csv.DictReader(f)}
check(set(rows) == {"ana", "bob", "zoe"}, "csv learners: %s" % sorted(rows))
check(rows["zoe"]["name"] == 'Zoë <i>O\'Neil</i> & "Co", Ltd', "csv name")
check(rows["zoe"]["first_login"] == "not a date <x>", "csv raw date")
check((rows["ana"]["course_score"], rows["ana"]["result"]) == ("100", "passed"), "csv ana")
check((rows["bob"]["course_score"], rows["bob"]["result"]) == ("40", "failed"), "csv bob")
check((rows["zoe"]["course_score"], rows["zoe"]["o1_2"]) == ("73", "begun"), "csv zoe")
check(rows["ana"]["first_login"] == "2026-12-11 09:30:15", "csv date")
report = json.load(open(out + "/learners.json", encoding="utf-8"))
learners = {l["id"]: l for l in report["courses"][0]["learners"]}
check(learners["zoe"]["name"] == rows["zoe"]["name"], "json name")
check(learners["bob"]["scores"] == {"o2_1": 40}, "json scores")
with open(issue_csv, encoding="utf-8-sig", newline="") as f:
    issue_rows = list(csv.DictReader(f))
check(len(issue_rows) == 1, "one issue")
check(issue_rows[0]["userid"] == "rev\\bob", "issue csv reviewer")
check(issue_rows[0]["description"].startswith('<b>Bold</b> & "quoted", here\r\nsecond line'), "issue csv text")
print("rendered and read back: learners", sorted(rows), "and", len(issue_rows), "issue")
PYTHON

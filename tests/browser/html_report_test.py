"""gobreport html in a real browser: headless Chromium driven by Selenium, every page opened
by its file:// URL as a reader opens it. On the demo archive and on a hostile one, every page
loads with no console error and no request outside the report's folder, every link and image
resolves, and archive texts stay text; the member table sorts and filters; on an archive of
100,000 members the index holds one page of rows and the filter finds the last member.

Run by ctest: html_report_test.py GOBREPORT DEMO.GOB"""
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

GOBREPORT = ""
DEMO = ""
WORK = ""
DRIVER = None


def build_gob(members):
    """A GOB archive of (name bytes, content bytes) members, in order."""
    body = bytearray()
    entries = []
    for name, content in members:
        entries.append(struct.pack("<ii", 8 + len(body), len(content)) + name[:13].ljust(13, b"\0"))
        body += content
    directory = struct.pack("<i", len(members)) + b"".join(entries)
    return b"GOB\n" + struct.pack("<i", 8 + len(body)) + bytes(body) + directory


HOSTILE_TITLE = "<img src=x onerror=window.pwned=1>"


def hostile_members():
    lev = (b"LEV 2.1\nLEVELNAME EVIL\nPALETTE EVIL.PAL\nTEXTURES 1\n"
           b"  TEXTURE: <b>x</b>.BM\nNUMSECTORS 0\n")
    long_text = b"".join(b"LINE %d: </pre><script>window.pwned=2</script>\n" % i for i in range(1, 4501))
    return [
        (b"JEDI.LVL", b"LEVELS 1\n" + HOSTILE_TITLE.encode() + b", EVIL\n"),
        (b"EVIL.LEV", lev),
        (b"EVIL.O", b"O 1.1\n# <script>window.pwned=3</script>\nOBJECTS 0\n"),
        (b"<I>.TXT", b"<i>italic?</i> & \"quotes\" 'single'\r\nsecond line\r\n"),
        (b"\"&'%2F.TXT", b"quotes in a name\n"),
        (b"../../E.TXT", b"a name that climbs\n"),
        (b"\x01\x1b[31m.TXT", b"control bytes \x07\x1b[2J in a line\n"),
        (b"\x80\xe9\xff.TXT", b"upper half \x80\x99\xe9\n"),
        (b"#1", b"a name that reads as a row\n"),
        (b"", b"a member of no name\n"),
        (b"<I>.TXT", b"the same name again\n"),
        (b"LONG.TXT", long_text),
        (b"WIDE.TXT", b"x" * 200000 + b"<b>end</b>\n"),
        (b"<B>.BM", b"BM \x1e\x00\x00\xff\xff\xff\xff<script>"),
        (b"EMPTY.TXT", b""),
        (b"<S>.3DO", HOSTILE_MODEL),
        (b"<V>.VUE", b'vue 1\ntransform "<b>id</b>" 1 0 0 0 1 0 0 0 1 10 20 -5\n'
                     b'transform "<b>id</b>" 1 0 0 0 1 0 0 0 1 30 40 -5\n'),
        (b"BAD.WAX", b"\x00\x01\x10\x00" + b"\xff" * 16),
        (b"BAD.PAL", b"<script>\x00"),
        (b"BAD.VOC", b"Creative Voice File\x1a<b>\x00"),
        (b"BAD.GMD", b"MIDI\x00\x00\x00\x04<i>"),
        (b"ZERO.3DO", b"3DO 1.2\x00"),
    ]


# Markup in every name a 3D object holds.
HOSTILE_MODEL = b"""3DO 1.2
3DONAME <svg/onload=window.pwned=4>
OBJECTS 1
VERTICES 3
POLYGONS 1
PALETTE <P>.PAL
TEXTURES 1
 TEXTURE: <T>.BM
OBJECT "<img src=x onerror=window.pwned=5>"
TEXTURE 0
VERTICES 3
 0: 0.0 0.0 0.0
 1: 1.0 0.0 0.0
 2: 0.0 1.0 0.0
TRIANGLES 1
 0: 0 1 2 32 FLAT
"""


def run_html(archive, out, *extra):
    result = subprocess.run([GOBREPORT, "html", archive, "-o", out, *extra],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError("gobreport html failed (%d): %s" % (result.returncode, result.stderr))
    return result


def start_browser():
    options = webdriver.ChromeOptions()
    for flag in ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1280,1000",
                 "--user-data-dir=" + os.path.join(WORK, "profile")]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    return webdriver.Chrome(service=service, options=options)


def file_url(path):
    return "file://" + urllib.parse.quote(os.path.abspath(path))


class Visit:
    """One page loaded: its console messages and the URLs it asked for."""

    def __init__(self, path):
        DRIVER.get_log("browser")
        DRIVER.get_log("performance")
        DRIVER.get(file_url(path))
        DRIVER.execute_script("return document.readyState")
        self.console = DRIVER.get_log("browser")
        self.requests = []
        for entry in DRIVER.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            # Only what a report page asked for: the browser's own start page asks too.
            if (message["method"] == "Network.requestWillBeSent" and
                    message["params"].get("documentURL", "").startswith("file://")):
                self.requests.append(message["params"]["request"]["url"])


def ids_of(path, cache={}):
    if path not in cache:
        with open(path, encoding="utf-8") as f:
            cache[path] = set(re.findall(r'\bid="([^"]+)"', f.read()))
    return cache[path]


class ReportChecks(unittest.TestCase):
    """Checks of every page of one report folder."""

    def check_every_page(self, folder):
        folder = os.path.realpath(folder)
        prefix = file_url(folder) + "/"
        pages = [os.path.join(folder, "index.html"), os.path.join(folder, "checks.html")]
        pages += sorted(os.path.join(folder, "m", f) for f in os.listdir(os.path.join(folder, "m"))
                        if f.endswith(".html"))
        if os.path.isdir(os.path.join(folder, "l")):  # the level pages
            pages += sorted(os.path.join(folder, "l", f) for f in os.listdir(os.path.join(folder, "l"))
                            if f.endswith(".html"))
        for page in pages:
            with open(page, encoding="utf-8") as f:
                text = f.read()
            self.assertIn("Content-Security-Policy", text, page)
            self.assertNotRegex(text, r"<[^>]*\sstyle=", page)
            visit = Visit(page)
            errors = [m for m in visit.console if m["level"] in ("SEVERE", "WARNING")]
            self.assertEqual(errors, [], page)
            for url in visit.requests:
                # The browser's own media controls draw their icons from data: URLs; the
                # policy refuses any the page itself would ask for, and the console says so.
                if url.startswith("data:"):
                    continue
                self.assertTrue(url.startswith(prefix), "%s asked for %s" % (page, url))
            self.assertIsNone(DRIVER.execute_script("return window.pwned"), page)
            links = DRIVER.execute_script(
                "return Array.from(document.querySelectorAll('a[href]'), a => a.href)")
            for link in links:
                self.assertTrue(link.startswith(prefix), "%s links outside: %s" % (page, link))
                target, _, fragment = link.partition("#")
                path = urllib.parse.unquote(target[len("file://"):])
                self.assertTrue(os.path.isfile(path), "%s links to %s" % (page, link))
                if fragment and path.endswith(".html"):
                    self.assertIn(urllib.parse.unquote(fragment), ids_of(path), "%s: %s" % (page, link))
            images = DRIVER.execute_script(
                "return Array.from(document.images, i => [i.src, i.complete, i.naturalWidth])")
            for src, complete, width in images:
                self.assertTrue(complete and width > 0, "%s: image %s" % (page, src))
            audio = DRIVER.execute_script(
                "return Array.from(document.querySelectorAll('audio'), a => a.currentSrc || a.src)")
            for src in audio:
                duration = DRIVER.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "const a = document.querySelector('audio[src=\"' + arguments[0] + '\"]')"
                    " || document.querySelector('audio');"
                    "if (a.readyState >= 1) done(a.duration); else {"
                    " a.addEventListener('loadedmetadata', () => done(a.duration));"
                    " a.addEventListener('error', () => done(-1)); a.load(); }",
                    src.rsplit("/", 1)[-1])
                self.assertGreater(duration, 0, "%s: audio %s" % (page, src))
        return pages

    def table_rows(self):
        return DRIVER.execute_script(
            "return Array.from(document.querySelectorAll('#members tbody tr'),"
            " tr => Array.from(tr.cells, c => c.textContent))")

    def sort_by(self, key):
        DRIVER.find_element(By.CSS_SELECTOR, "#members th[data-key='%s'] button" % key).click()

    def type_filter(self, text):
        box = DRIVER.find_element(By.ID, "filter")
        box.clear()
        if text:
            box.send_keys(text)
        else:  # clear() sends no input event
            DRIVER.execute_script("arguments[0].dispatchEvent(new Event('input'))", box)


def number(text):
    return int(text.replace(",", ""))


class DemoReport(ReportChecks):
    @classmethod
    def setUpClass(cls):
        cls.folder = os.path.join(WORK, "demo")
        run_html(DEMO, cls.folder)

    def test_every_page_loads_and_resolves(self):
        pages = self.check_every_page(self.folder)
        self.assertGreaterEqual(len(pages), 47)

    def test_sorting_and_filter_change_the_rows(self):
        Visit(os.path.join(self.folder, "index.html"))
        count = DRIVER.execute_script("return window.GOB_MEMBERS.name.length")
        rows = self.table_rows()
        self.assertEqual([number(r[0]) for r in rows], list(range(1, count + 1)))
        self.sort_by("size")
        sizes = [number(r[3]) for r in self.table_rows()]
        self.assertEqual(sizes, sorted(sizes))
        self.sort_by("size")
        sizes = [number(r[3]) for r in self.table_rows()]
        self.assertEqual(sizes, sorted(sizes, reverse=True))
        self.sort_by("name")
        names = [r[1].lower() for r in self.table_rows()]
        self.assertEqual(names, sorted(names))
        self.type_filter("wax")
        rows = self.table_rows()
        self.assertEqual(sorted(r[1] for r in rows),
                         ["DROID.WAX", "OFFICER.WAX", "RAIDER.WAX", "TROOPER.WAX"])
        self.assertIn("4 of %d" % count, DRIVER.find_element(By.ID, "shown").text)
        self.type_filter("no such member")
        self.assertEqual(self.table_rows(), [])
        self.type_filter("")
        self.assertEqual(len(self.table_rows()), count)

    def test_the_address_keeps_the_tables_state(self):
        index = os.path.join(self.folder, "index.html")
        Visit(index)
        self.type_filter("WAX")
        self.sort_by("size")
        self.sort_by("size")
        self.assertTrue(DRIVER.current_url.endswith("#filter=WAX&sort=size&order=down"), DRIVER.current_url)
        DRIVER.get(file_url(index) + "#filter=wax&sort=size&order=down")
        rows = self.table_rows()
        self.assertEqual(len(rows), 4)
        sizes = [number(r[3]) for r in rows]
        self.assertEqual(sizes, sorted(sizes, reverse=True))
        self.assertEqual(DRIVER.find_element(By.ID, "filter").get_attribute("value"), "wax")

    def test_line_anchor_of_a_finding(self):
        Visit(os.path.join(self.folder, "checks.html"))
        link = DRIVER.find_element(By.PARTIAL_LINK_TEXT, "OUTPOST.INF:80")
        link.click()
        target = DRIVER.execute_script("return document.querySelector(':target').textContent")
        self.assertIn("lfit1", target)
        self.assertTrue(target.startswith("80"))


class HostileReport(ReportChecks):
    @classmethod
    def setUpClass(cls):
        cls.archive = os.path.join(WORK, "HOSTILE.GOB")
        with open(cls.archive, "wb") as f:
            f.write(build_gob(hostile_members()))
        cls.folder = os.path.join(WORK, "hostile")
        run_html(cls.archive, cls.folder)

    def test_every_page_loads_and_resolves(self):
        self.check_every_page(self.folder)

    def test_names_and_titles_stay_text(self):
        Visit(os.path.join(self.folder, "index.html"))
        self.assertEqual(DRIVER.execute_script("return document.querySelectorAll('img').length"), 0)
        levels = DRIVER.find_element(By.CSS_SELECTOR, "table.levels tbody").text
        self.assertIn(HOSTILE_TITLE, levels)
        names = [r[1] for r in self.table_rows()]
        self.assertIn("<I>.TXT", names)
        self.assertIn("\"&'%2F.TXT", names)
        self.assertIn("../../E.TXT", names)
        self.assertIn("\u263a\u2190[31m.TXT", names)  # control bytes drawn as their glyphs
        self.assertEqual(names.count("<I>.TXT"), 2)
        self.type_filter("<i>")
        self.assertEqual([r[0] for r in self.table_rows()], ["4", "11"])
        Visit(os.path.join(self.folder, "m", "4.html"))
        self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text, "<I>.TXT")
        self.assertIn("<i>italic?</i> & \"quotes\" 'single'",
                      DRIVER.find_element(By.ID, "L1").text)
        self.assertEqual(DRIVER.execute_script("return document.querySelectorAll('i, b').length"), 0)

    def visit_member(self, name):
        with open(os.path.join(self.folder, "members.js"), encoding="utf-8") as f:
            names = json.loads(f.read().split('"name": ', 1)[1].split("],", 1)[0] + "]")
        Visit(os.path.join(self.folder, "m", "%d.html" % (names.index(name) + 1)))

    def test_members_that_do_not_decode_say_why(self):
        for name in ["BAD.WAX", "BAD.PAL", "BAD.VOC", "BAD.GMD", "<B>.BM", "ZERO.3DO"]:
            self.visit_member(name)
            problem = DRIVER.find_element(By.CSS_SELECTOR, ".problem").text
            self.assertTrue(problem.startswith("This member does not decode: "), name + ": " + problem)
        Visit(os.path.join(self.folder, "textures.html"))
        self.assertIn("<B>.BM", DRIVER.find_element(By.CSS_SELECTOR, ".gallery").text)

    def test_names_inside_assets_stay_text(self):
        self.visit_member("<S>.3DO")
        self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text, "<S>.3DO")
        body = DRIVER.find_element(By.TAG_NAME, "main").text
        for text in ["<svg/onload=window.pwned=4>", "<img src=x onerror=window.pwned=5>", "<T>.BM"]:
            self.assertIn(text, body)
        self.assertEqual(DRIVER.execute_script("return document.querySelectorAll('main svg').length"), 3)
        self.visit_member("<V>.VUE")
        self.assertIn("<b>id</b>", DRIVER.find_element(By.TAG_NAME, "table").text)
        self.assertEqual(DRIVER.execute_script("return document.querySelectorAll('b, img').length"), 0)

    def test_long_members_are_paged_with_their_line_numbers(self):
        row = "12"
        Visit(os.path.join(self.folder, "m", row + "-2.html"))
        first = DRIVER.find_element(By.ID, "L2001").text
        self.assertTrue(first.startswith("2001LINE 2001: </pre>"), first)
        self.assertEqual(DRIVER.execute_script("return document.querySelectorAll('.source .l').length"), 2000)
        self.assertEqual(DRIVER.execute_script("return document.scripts.length"), 0)
        Visit(os.path.join(self.folder, "m", row + "-3.html"))
        self.assertEqual(DRIVER.execute_script("return document.querySelectorAll('.source .l').length"), 500)
        wide = Visit(os.path.join(self.folder, "m", "13.html"))
        self.assertTrue(DRIVER.find_element(By.ID, "L1").text.endswith("<b>end</b>"))
        del wide

    def test_force_replaces_only_a_report(self):
        again = subprocess.run([GOBREPORT, "html", self.archive, "-o", self.folder],
                               capture_output=True, text=True)
        self.assertEqual(again.returncode, 1)
        self.assertIn("already exists", again.stderr)
        plain = os.path.join(WORK, "plain")
        os.makedirs(plain, exist_ok=True)
        with open(os.path.join(plain, "keep.txt"), "w") as f:
            f.write("mine")
        refused = subprocess.run([GOBREPORT, "html", self.archive, "-o", plain, "--force"],
                                 capture_output=True, text=True)
        self.assertEqual(refused.returncode, 1)
        self.assertTrue(os.path.isfile(os.path.join(plain, "keep.txt")))
        run_html(self.archive, self.folder, "--force")
        self.assertEqual(sorted(f for f in os.listdir(WORK) if ".gobreport-" in f), [])


class HundredThousandMembers(ReportChecks):
    COUNT = 100000

    @classmethod
    def setUpClass(cls):
        members = [(b"F%06d.TXT" % i, b"line %d\n" % i) for i in range(1, cls.COUNT)]
        members.append((b"LASTONE.TXT", b"the last member\n"))
        cls.archive = os.path.join(WORK, "BIG.GOB")
        with open(cls.archive, "wb") as f:
            f.write(build_gob(members))
        cls.folder = os.path.join(WORK, "big")
        run_html(cls.archive, cls.folder)

    def test_an_ending_signal_leaves_nothing_behind(self):
        target = os.path.join(WORK, "interrupted")
        writer = subprocess.Popen([GOBREPORT, "html", self.archive, "-o", target],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while not [f for f in os.listdir(WORK) if f.startswith(".interrupted.gobreport-")]:
            self.assertLess(time.monotonic(), deadline, "the report folder was never begun")
            time.sleep(0.01)
        writer.send_signal(signal.SIGTERM)
        self.assertEqual(writer.wait(timeout=60), -signal.SIGTERM)
        self.assertFalse(os.path.exists(target))
        self.assertEqual([f for f in os.listdir(WORK) if ".gobreport-" in f], [])

    def document_rows(self):
        return DRIVER.execute_script("return document.querySelectorAll('tr').length")

    def test_the_index_holds_a_page_of_rows_and_the_filter_finds_the_last(self):
        visit = Visit(os.path.join(self.folder, "index.html"))
        self.assertEqual([m for m in visit.console if m["level"] == "SEVERE"], [])
        self.assertLessEqual(self.document_rows(), 300)
        self.assertIn("100,000 members", DRIVER.find_element(By.ID, "shown").text)
        self.type_filter("lastone")
        rows = self.table_rows()
        self.assertEqual(rows, [["100000", "LASTONE.TXT", "TXT", rows[0][3], rows[0][4]]])
        link = DRIVER.find_element(By.CSS_SELECTOR, "#members tbody a").get_attribute("href")
        self.assertTrue(link.endswith("/m/100000.html"))
        self.type_filter("F0999")
        self.assertEqual(len(self.table_rows()), 100)
        self.assertIn("100 of 100,000", DRIVER.find_element(By.ID, "shown").text)
        self.type_filter("")
        self.sort_by("row")  # descending: the last member first
        self.assertEqual(self.table_rows()[0][1], "LASTONE.TXT")
        DRIVER.find_element(By.ID, "last").click()
        self.assertEqual(self.table_rows()[-1][0], "1")
        self.assertLessEqual(self.document_rows(), 300)


def main():
    global GOBREPORT, DEMO, WORK, DRIVER
    if len(sys.argv) < 3:
        sys.exit("usage: html_report_test.py GOBREPORT DEMO.GOB")
    GOBREPORT, DEMO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    WORK = tempfile.mkdtemp(prefix="gobhtml-")
    try:
        DRIVER = start_browser()
        try:
            program = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False, verbosity=2)
        finally:
            DRIVER.quit()
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()

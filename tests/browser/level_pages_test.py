"""The level pages of gobreport html in a real browser (the harness of html_report_test.py):
on the demo, the map's places show their facts on hover and focus, a finding's link
highlights its place and a chosen place lists its findings, the layer and difficulty
switches hide what they should, zoom changes the view, and the SVG holds real text. A level
of more walls than the budget gets its walls and objects as pictures whose facts still show.

Run by ctest: level_pages_test.py GOBREPORT DEMO.GOB [--screenshot FILE]"""
import os
import shutil
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import html_report_test as harness  # noqa: E402

SCREENSHOT = ""


def driver():
    return harness.DRIVER


def js(script, *args):
    return driver().execute_script(script, *args)


def grid_level(columns, rows):
    """A level of columns x rows square rooms in one layer, each adjoined to its neighbours,
    with an object in every room; its .LEV, .O and .INF texts."""
    lev = ["LEV 2.1", "LEVELNAME GRID", "PALETTE GRID.PAL", "TEXTURES 1", " TEXTURE: W.BM",
           "NUMSECTORS %d" % (columns * rows)]
    for r in range(rows):
        for c in range(columns):
            s = r * columns + c
            x, z = c * 10, r * 10
            neighbours = [s - columns if r > 0 else -1, s + 1 if c + 1 < columns else -1,
                          s + columns if r + 1 < rows else -1, s - 1 if c > 0 else -1]
            lev += ["SECTOR %d" % s, " NAME room%d" % s, " FLOOR ALTITUDE %d.00" % (s % 7),
                    " CEILING ALTITUDE -16.00", " LAYER 0", " VERTICES 4",
                    "  X: %d.00 Z: %d.00" % (x, z), "  X: %d.00 Z: %d.00" % (x + 10, z),
                    "  X: %d.00 Z: %d.00" % (x + 10, z + 10), "  X: %d.00 Z: %d.00" % (x, z + 10),
                    " WALLS 4"]
            mirrors = [2, 3, 0, 1]
            for w, (a, b) in enumerate([(0, 1), (1, 2), (2, 3), (3, 0)]):
                n = neighbours[w]
                lev.append("  WALL LEFT: %d RIGHT: %d MID: 0 0 0 0 ADJOIN: %d MIRROR: %d WALK: %d FLAGS: 0 0 0"
                           % (a, b, n, mirrors[w] if n >= 0 else -1, n))
    count = columns * rows
    obj = ["O 1.1", "LEVELNAME GRID", "PODS 0", "SPRS 0", "FMES 0", "SOUNDS 0", "OBJECTS %d" % count]
    for s in range(count):
        x, z = (s % columns) * 10 + 5, (s // columns) * 10 + 5
        obj += ["CLASS: SPIRIT DATA: 0 X: %d.00 Y: 0.00 Z: %d.00 PCH: 0 YAW: 0 ROL: 0 DIFF: %d"
                % (x, z, 1 + s % 3), " SEQ", "  LOGIC: %s" % ("PLAYER" if s == 0 else "TROOP"), " SEQEND"]
    inf = ["INF 1.0", "LEVELNAME GRID", "ITEMS 0"]
    return ["\n".join(t).encode() + b"\n" for t in (lev, obj, inf)]


class DemoLevelPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = os.path.join(harness.WORK, "levels")
        harness.run_html(harness.DEMO, cls.folder)
        cls.page = os.path.join(cls.folder, "l", "1.html")

    def setUp(self):
        self.visit = harness.Visit(self.page)
        errors = [m for m in self.visit.console if m["level"] in ("SEVERE", "WARNING")]
        self.assertEqual(errors, [])

    def tip(self):
        return driver().find_element(By.ID, "tip")

    def test_hover_and_focus_show_a_place_s_facts(self):
        chasm = driver().find_element(By.CSS_SELECTOR, "#map path.sector[data-name='chasm']")
        ActionChains(driver()).move_to_element(chasm).perform()
        WebDriverWait(driver(), 5).until(lambda d: "chasm" in self.tip().text)  # the next frame
        self.assertTrue(self.tip().is_displayed())
        self.assertIn("\u201cchasm\u201d", self.tip().text)
        self.assertIn("Floor", self.tip().text)
        js("document.getElementById('o5').focus()")
        self.assertIn("TROOP", self.tip().text)
        self.assertIn("Object 5", self.tip().text)
        js("document.getElementById('w2-0').focus()")
        self.assertIn("Wall 0 of sector 2", self.tip().text)

    def test_a_finding_link_highlights_its_place_and_a_place_lists_its_findings(self):
        link = driver().find_element(By.CSS_SELECTOR, "#findings a.place")
        place = link.get_attribute("href").rsplit("#", 1)[1]
        self.assertEqual(place, "w2-2")
        self.assertIn("flagged", driver().find_element(By.ID, place).get_attribute("class"))
        before = js("return document.getElementById('map').getAttribute('viewBox')")
        link.click()
        self.assertIn("hl", driver().find_element(By.ID, place).get_attribute("class").split())
        self.assertNotEqual(js("return document.getElementById('map').getAttribute('viewBox')"), before)
        item = driver().find_element(By.CSS_SELECTOR, "#findings li[data-place='%s']" % place)
        self.assertIn("hl", item.get_attribute("class"))
        # The sector of that wall, chosen, lists the finding too.
        js("document.getElementById('s2').dispatchEvent(new MouseEvent('click', {bubbles: true}))")
        listed = driver().find_element(By.ID, "here-list").text
        self.assertIn("inf-place", listed)
        js("document.getElementById('s0').dispatchEvent(new MouseEvent('click', {bubbles: true}))")
        self.assertIn("No findings here", driver().find_element(By.ID, "here-list").text)

    def test_the_page_opened_at_a_place_highlights_it(self):
        driver().get(harness.file_url(self.page) + "#w2-2")
        self.assertIn("hl", driver().find_element(By.ID, "w2-2").get_attribute("class").split())

    def test_layer_and_difficulty_switches_hide_what_they_should(self):
        reactor = driver().find_element(By.CSS_SELECTOR, "path.sector[data-name='reactor']")
        self.assertEqual(reactor.get_attribute("data-layer"), "-1")
        other = driver().find_element(By.CSS_SELECTOR, "path.sector[data-layer='0']")
        self.assertTrue(reactor.is_displayed())
        driver().find_element(By.CSS_SELECTOR, "#map-tools input[data-layer='-1']").click()
        self.assertFalse(reactor.is_displayed())
        self.assertTrue(other.is_displayed())
        hidden_walls = js("return Array.from(document.querySelectorAll('#walls .wall[data-s=\"%s\"]'),"
                          " w => w.getBoundingClientRect().width).every(w => w === 0)"
                          % reactor.get_attribute("data-i"))
        self.assertTrue(hidden_walls)

        def shown(mask):
            return [c.is_displayed() for c in
                    driver().find_elements(By.CSS_SELECTOR, "g.diff[data-mask='%d'] circle" % mask)]
        self.assertTrue(all(shown(4)) and all(shown(7)))
        driver().find_element(By.CSS_SELECTOR, "#map-tools input[data-mask='4']").click()  # hard off
        self.assertFalse(any(shown(4)))
        self.assertTrue(all(shown(6)) and all(shown(7)) and all(shown(1)))
        driver().find_element(By.CSS_SELECTOR, "#map-tools input[data-mask='2']").click()  # medium off
        self.assertFalse(any(shown(6)))
        self.assertTrue(all(shown(7)) and all(shown(1)))
        driver().find_element(By.ID, "show-labels").click()
        self.assertFalse(driver().find_element(By.CSS_SELECTOR, "#labels text").is_displayed())

    def test_zoom_and_real_text(self):
        width = js("return document.getElementById('map').viewBox.baseVal.width")
        driver().find_element(By.ID, "zoom-in").click()
        self.assertLess(js("return document.getElementById('map').viewBox.baseVal.width"), width)
        driver().find_element(By.ID, "zoom-fit").click()
        self.assertEqual(js("return document.getElementById('map').viewBox.baseVal.width"), width)
        labels = js("return Array.from(document.querySelectorAll('#map text'), t => t.textContent)")
        self.assertIn("chasm", labels)
        self.assertIn("upper_hall", labels)
        self.assertEqual(js("return document.querySelectorAll('#map image').length"), 0)

    def test_statistics_tables(self):
        stats = driver().find_element(By.CSS_SELECTOR, "section.level-stats").text
        self.assertIn("Objects per logic", stats)
        self.assertIn("STORM1", stats)
        self.assertIn("Supply Outpost", driver().find_element(By.TAG_NAME, "h1").text)

    def test_screenshot(self):
        if not SCREENSHOT:
            self.skipTest("no screenshot asked for")
        driver().set_window_size(1280, 1000)
        harness.Visit(self.page)
        js("document.getElementById('s2').dispatchEvent(new MouseEvent('click', {bubbles: true}))")
        chasm = driver().find_element(By.CSS_SELECTOR, "#map path.sector[data-name='chasm']")
        ActionChains(driver()).move_to_element(chasm).perform()
        WebDriverWait(driver(), 5).until(lambda d: "chasm" in d.find_element(By.ID, "tip").text)
        driver().save_screenshot(SCREENSHOT)


class PictureLevelPage(unittest.TestCase):
    """A level of 9,000 rooms: 36,000 walls and 9,000 objects, past the budget."""

    @classmethod
    def setUpClass(cls):
        lev, obj, inf = grid_level(100, 90)
        cls.archive = os.path.join(harness.WORK, "GRID.GOB")
        with open(cls.archive, "wb") as f:
            f.write(harness.build_gob([(b"JEDI.LVL", b"LEVELS 1\nGrid, GRID\n"), (b"GRID.LEV", lev),
                                       (b"GRID.O", obj), (b"GRID.INF", inf)]))
        cls.folder = os.path.join(harness.WORK, "grid")
        harness.run_html(cls.archive, cls.folder)

    def test_walls_and_objects_as_pictures_with_their_facts(self):
        page = os.path.join(self.folder, "l", "1.html")
        visit = harness.Visit(page)
        errors = [m for m in visit.console if m["level"] in ("SEVERE", "WARNING")]
        self.assertEqual(errors, [])
        prefix = harness.file_url(os.path.realpath(self.folder)) + "/"
        for url in visit.requests:
            self.assertTrue(url.startswith(prefix), url)
        self.assertEqual(js("return document.querySelectorAll('#map path.sector').length"), 9000)
        self.assertEqual(js("return document.querySelectorAll('#map .wall, #map circle.obj').length"), 0)
        pictures = js("return Array.from(document.querySelectorAll('#map image'), i => i.getAttribute('href'))")
        self.assertEqual(len(pictures), 4)  # the walls of layer 0, the objects at each difficulty
        for href in pictures:
            self.assertTrue(os.path.getsize(os.path.join(self.folder, "l", href)) > 0, href)
        self.assertEqual(js("return window.gobLevelData.objects.length"), 9000)
        # Room 0's object, at (5, 5), found in the data under the pointer.
        js("const r = document.getElementById('s0'); r.focus();")
        ActionChains(driver()).move_to_element(driver().find_element(By.ID, "zoom-in")).perform()
        for _ in range(12):
            driver().find_element(By.ID, "zoom-in").click()
        js("const svg = document.getElementById('map'); const box = svg.viewBox.baseVal;"
           "box.x = 5 - box.width / 2; box.y = -5 - box.height / 2;"
           "svg.setAttribute('viewBox', [box.x, box.y, box.width, box.height].join(' '));")
        frame = driver().find_element(By.ID, "map-frame")
        ActionChains(driver()).move_to_element(frame).perform()
        tip = driver().find_element(By.ID, "tip")
        WebDriverWait(driver(), 5).until(lambda d: "Object" in tip.text)  # the next frame
        self.assertTrue(tip.is_displayed())
        self.assertIn("Object 0: SPIRIT", tip.text)
        self.assertIn("PLAYER", tip.text)


def main():
    global SCREENSHOT
    args = sys.argv[1:]
    if "--screenshot" in args:
        at = args.index("--screenshot")
        SCREENSHOT = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    if len(args) < 2:
        sys.exit("usage: level_pages_test.py GOBREPORT DEMO.GOB [--screenshot FILE]")
    harness.GOBREPORT, harness.DEMO = os.path.abspath(args[0]), os.path.abspath(args[1])
    harness.WORK = tempfile.mkdtemp(prefix="goblevels-")
    try:
        harness.DRIVER = harness.start_browser()
        try:
            program = unittest.main(argv=[sys.argv[0]] + args[2:], exit=False, verbosity=2)
        finally:
            harness.DRIVER.quit()
    finally:
        shutil.rmtree(harness.WORK, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()

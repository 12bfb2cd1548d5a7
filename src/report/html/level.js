// A level page's map: facts of a place in a tooltip on hover or focus, zoom and pan, the
// layer, difficulty, name and object switches, a finding's link highlighting its place, and a
// chosen place listing its findings. Archive texts reach the page only as textContent.
"use strict";
(function () {
  const svg = document.getElementById("map");
  if (!svg) return;
  const NS = "http://www.w3.org/2000/svg";
  const frame = document.getElementById("map-frame");
  const tip = document.getElementById("tip");
  const data = window.gobLevelData || null;
  const box = svg.viewBox.baseVal;
  const home = { x: box.x, y: box.y, w: box.width, h: box.height };
  let view = Object.assign({}, home);
  const Difficulties = ["", "Easy", "Medium", "Easy, Medium", "Hard", "Easy, Hard", "Medium, Hard", "every"];

  // ---- view ----
  function unitsPerPixel() {
    const r = svg.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return 1;
    return Math.max(view.w / r.width, view.h / r.height);
  }
  // Names show once a room of the level's typical size is wide enough on the screen for one.
  const room = Number(svg.dataset.room || 0);
  const labels = document.getElementById("labels");
  function apply() {
    svg.setAttribute("viewBox", view.x + " " + view.y + " " + view.w + " " + view.h);
    const u = unitsPerPixel();
    svg.style.setProperty("--u", String(u));
    labels.classList.toggle("dense", room > 0 && room / u < 36);
  }
  function levelPoint(clientX, clientY) {
    const m = svg.getScreenCTM();
    if (!m) return { x: 0, y: 0 };
    const p = new DOMPoint(clientX, clientY).matrixTransform(m.inverse());
    return { x: p.x, y: p.y };
  }
  function zoom(factor, cx, cy) {
    const w = Math.min(Math.max(view.w * factor, home.w / 2000), home.w * 4);
    const f = w / view.w;
    if (cx === undefined) {
      cx = view.x + view.w / 2;
      cy = view.y + view.h / 2;
    }
    view = { x: cx - (cx - view.x) * f, y: cy - (cy - view.y) * f, w: view.w * f, h: view.h * f };
    apply();
  }
  function centreOn(r) {
    const w = Math.max(r.width, r.height, home.w / 200) * 3;
    const h = w * (home.h / home.w);
    view = { x: r.x + r.width / 2 - w / 2, y: r.y + r.height / 2 - h / 2, w: w, h: h };
    apply();
  }
  frame.addEventListener("wheel", function (e) {
    e.preventDefault();
    const p = levelPoint(e.clientX, e.clientY);
    zoom(e.deltaY < 0 ? 1 / 1.25 : 1.25, p.x, p.y);
  }, { passive: false });
  let drag = null;
  frame.addEventListener("pointerdown", function (e) {
    if (e.button !== 0) return;
    drag = { x: e.clientX, y: e.clientY, view: Object.assign({}, view), moved: false };
  });
  window.addEventListener("pointermove", function (e) {
    if (!drag) return;
    const dx = e.clientX - drag.x, dy = e.clientY - drag.y;
    if (!drag.moved && Math.abs(dx) + Math.abs(dy) < 4) return;
    if (!drag.moved) frame.setPointerCapture(e.pointerId);
    drag.moved = true;
    frame.classList.add("dragging");
    const u = unitsPerPixel();
    view = { x: drag.view.x - dx * u, y: drag.view.y - dy * u, w: view.w, h: view.h };
    apply();
  });
  window.addEventListener("pointerup", function () {
    frame.classList.remove("dragging");
    setTimeout(function () { drag = null; }, 0);
  });
  document.getElementById("zoom-in").addEventListener("click", function () { zoom(1 / 1.5); });
  document.getElementById("zoom-out").addEventListener("click", function () { zoom(1.5); });
  document.getElementById("zoom-fit").addEventListener("click", function () {
    view = Object.assign({}, home);
    apply();
  });
  frame.addEventListener("keydown", function (e) {
    const u = unitsPerPixel() * 60;
    const moves = { ArrowLeft: [-u, 0], ArrowRight: [u, 0], ArrowUp: [0, -u], ArrowDown: [0, u] };
    if (e.key === "+" || e.key === "=") zoom(1 / 1.5);
    else if (e.key === "-") zoom(1.5);
    else if (moves[e.key] && e.shiftKey) {
      view.x += moves[e.key][0];
      view.y += moves[e.key][1];
      apply();
    } else if (e.key === "Enter" || e.key === " ") {
      if (placeOf(e.target)) choose(e.target);
    } else return;
    e.preventDefault();
  });
  window.addEventListener("resize", apply);

  // ---- facts ----
  function placeOf(el) {
    return el && el.id && /^[swo]\d/.test(el.id) ? el : null;
  }
  function wallFacts(s, w, adjoin, mirror, walk, flags, line, inf) {
    const rows = [["Adjoin", adjoin >= 0 ? "sector " + adjoin + (mirror >= 0 ? ", wall " + mirror : "") : "none"]];
    if (walk !== undefined) rows.push(["Walk", walk >= 0 ? "sector " + walk : "none"]);
    if (flags) rows.push(["Flags", flags]);
    if (inf) rows.push(["INF", inf]);
    rows.push(["Line", String(line)]);
    return { title: "Wall " + w + " of sector " + s + sectorName(s), rows: rows };
  }
  function sectorName(s) {
    const el = document.getElementById("s" + s);
    return el && el.dataset.name ? " \u201c" + el.dataset.name + "\u201d" : "";
  }
  function objectFacts(i, cls, logic, diff, mask, x, y, z, yaw, line) {
    return {
      title: "Object " + i + ": " + cls,
      rows: [["Logic", logic || "none"], ["Difficulty", diff + " (" + Difficulties[mask] + ")"],
             ["Position", x + ", " + y + ", " + z], ["Yaw", String(yaw)], ["Line", String(line)]],
    };
  }
  function factsOf(el) {
    const d = el.dataset;
    if (el.id[0] === "s") {
      const rows = [["Layer", d.layer], ["Floor", d.floor], ["Ceiling", d.ceiling], ["Second", d.second],
                    ["Flags", d.flags], ["Ambient", d.ambient], ["Walls", d.walls]];
      if (d.inf) rows.push(["INF", d.inf]);
      rows.push(["Line", d.line]);
      return { title: "Sector " + d.i + (d.name ? " \u201c" + d.name + "\u201d" : ""), rows: rows };
    }
    if (el.id[0] === "w")
      return wallFacts(d.s, d.w, Number(d.adjoin), Number(d.mirror), Number(d.walk), d.flags, d.line, d.inf);
    const mask = Number(el.parentNode.dataset.mask || 7);
    return objectFacts(d.i, d.class, d.logic, d.diff, mask, d.x, d.y, d.z, d.yaw, d.line);
  }
  function findingsOf(id) {
    const all = document.querySelectorAll("#findings li[data-place]");
    return Array.prototype.filter.call(all, function (li) {
      const p = li.dataset.place;
      return p === id || (id[0] === "s" && p.indexOf("w" + id.slice(1) + "-") === 0);
    });
  }
  function fillFacts(target, facts, count) {
    target.textContent = "";
    const title = document.createElement("strong");
    title.textContent = facts.title;
    target.appendChild(title);
    const dl = document.createElement("dl");
    const rows = facts.rows.slice();
    if (count > 0) rows.push(["Findings", String(count)]);
    rows.forEach(function (r) {
      const dt = document.createElement("dt");
      dt.textContent = r[0];
      const dd = document.createElement("dd");
      dd.textContent = r[1];
      dl.appendChild(dt);
      dl.appendChild(dd);
    });
    target.appendChild(dl);
  }
  function showTip(facts, id, x, y) {
    fillFacts(tip, facts, findingsOf(id).length);
    tip.hidden = false;
    const w = tip.offsetWidth, h = tip.offsetHeight;
    tip.style.left = Math.max(4, Math.min(x + 14, window.innerWidth - w - 4)) + "px";
    tip.style.top = Math.max(4, Math.min(y + 14, window.innerHeight - h - 4)) + "px";
  }
  function hideTip() { tip.hidden = true; }

  // Walls and objects drawn as pictures: the nearest within a few pixels, from the data file.
  const picked = (function () {
    if (!data) return null;
    const walls = data.walls, objects = data.objects;
    return function (x, z, reach) {
      let best = null, bestD = reach * reach;
      for (let i = 0; i < objects.length; ++i) {
        const o = objects[i];
        if (!visibleMask(o[5]) || objectsHidden()) continue;
        const dx = o[0] - x, dz = o[1] - z, dd = dx * dx + dz * dz;
        if (dd <= bestD) { bestD = dd; best = { object: o }; }
      }
      if (best) return best;
      bestD = (reach / 2) * (reach / 2);
      for (let i = 0; i < walls.length; i += 9) {
        const ax = walls[i], az = walls[i + 1], bx = walls[i + 2], bz = walls[i + 3];
        const vx = bx - ax, vz = bz - az, len = vx * vx + vz * vz;
        let t = len > 0 ? ((x - ax) * vx + (z - az) * vz) / len : 0;
        t = Math.max(0, Math.min(1, t));
        const dx = ax + t * vx - x, dz = az + t * vz - z, dd = dx * dx + dz * dz;
        if (dd <= bestD) { bestD = dd; best = { wall: i }; }
      }
      return best;
    };
  })();
  function pickedFacts(p) {
    if (p.object) {
      const o = p.object;
      return { id: "o" + o[4], facts: objectFacts(o[4], o[9], o[10], o[6], o[5], o[0], o[2], o[1], o[3], o[7]) };
    }
    const w = data.walls, i = p.wall, id = "w" + w[i + 4] + "-" + w[i + 5];
    return { id: id, facts: wallFacts(w[i + 4], w[i + 5], w[i + 6], w[i + 7], undefined, "", w[i + 8], data.wallInf[id]) };
  }

  // Once a frame at most: a search of the pictures' data takes a few milliseconds.
  let pending = null;
  svg.addEventListener("pointermove", function (e) {
    if (pending === null) requestAnimationFrame(function () {
      const last = pending;
      pending = null;
      hover(last);
    });
    pending = e;
  });
  function hover(e) {
    if (drag && drag.moved) return;
    if (picked) {
      const p = levelPoint(e.clientX, e.clientY);
      const hit = picked(p.x, -p.y, unitsPerPixel() * 8);
      if (hit) {
        const f = pickedFacts(hit);
        showTip(f.facts, f.id, e.clientX, e.clientY);
        return;
      }
    }
    const el = placeOf(e.target);
    if (el) showTip(factsOf(el), el.id, e.clientX, e.clientY);
    else hideTip();
  }
  svg.addEventListener("pointerleave", function () {
    pending = null;
    hideTip();
  });
  svg.addEventListener("focusin", function (e) {
    const el = placeOf(e.target);
    if (!el) return;
    const r = el.getBoundingClientRect();
    showTip(factsOf(el), el.id, r.left + r.width / 2, r.top + r.height / 2);
  });
  svg.addEventListener("focusout", hideTip);

  // ---- the chosen place and its findings ----
  const hereWhat = document.getElementById("here-what");
  const hereList = document.getElementById("here-list");
  let chosen = null;
  function choose(el, facts, id) {
    if (chosen) chosen.classList.remove("chosen");
    chosen = el;
    if (el) {
      el.classList.add("chosen");
      facts = factsOf(el);
      id = el.id;
    }
    fillFacts(hereWhat, facts, 0);
    hereList.textContent = "";
    const found = findingsOf(id);
    if (found.length === 0) {
      const li = document.createElement("li");
      li.className = "note";
      li.textContent = "No findings here.";
      hereList.appendChild(li);
    }
    found.forEach(function (li) { hereList.appendChild(li.cloneNode(true)); });
  }
  svg.addEventListener("click", function (e) {
    if (drag && drag.moved) return;
    if (picked) {
      const p = levelPoint(e.clientX, e.clientY);
      const hit = picked(p.x, -p.y, unitsPerPixel() * 8);
      if (hit) {
        const f = pickedFacts(hit);
        choose(null, f.facts, f.id);
        return;
      }
    }
    const el = placeOf(e.target);
    if (el) choose(el);
  });

  // ---- a finding's place ----
  let marked = [];
  function unmark() {
    marked.forEach(function (m) {
      if (m.classList.contains("hl-mark")) m.remove();
      else m.classList.remove("hl");
    });
    marked = [];
  }
  function markFromData(id) {
    if (!data) return null;
    const mark = document.createElementNS(NS, "circle");
    mark.setAttribute("class", "hl-mark");
    const u = unitsPerPixel();
    if (id[0] === "o") {
      const o = data.objects.find(function (o) { return "o" + o[4] === id; });
      if (!o) return null;
      mark.setAttribute("cx", o[0]);
      mark.setAttribute("cy", -o[1]);
    } else {
      const w = data.walls;
      let i = 0;
      while (i < w.length && "w" + w[i + 4] + "-" + w[i + 5] !== id) i += 9;
      if (i >= w.length) return null;
      mark.setAttribute("cx", (w[i] + w[i + 2]) / 2);
      mark.setAttribute("cy", -(w[i + 1] + w[i + 3]) / 2);
    }
    mark.setAttribute("r", u * 14);
    svg.appendChild(mark);
    return mark;
  }
  function highlight(id, scroll) {
    unmark();
    const el = document.getElementById(id);
    const target = el && svg.contains(el) ? el : markFromData(id);
    if (!target) return false;
    if (target === el) el.classList.add("hl");
    marked.push(target);
    const r = target.getBBox();
    centreOn({ x: r.x, y: r.y, width: r.width, height: r.height });
    if (target.classList.contains("hl-mark")) target.setAttribute("r", unitsPerPixel() * 14);
    findingsOf(id).forEach(function (li) {
      if (li.dataset.place === id) { li.classList.add("hl"); marked.push(li); }
    });
    if (scroll) frame.scrollIntoView({ block: "center" });
    return true;
  }
  function fromHash() {
    const id = decodeURIComponent(location.hash.slice(1));
    if (/^[swo]\d+(-\d+)?$/.test(id)) highlight(id, true);
  }
  document.addEventListener("click", function (e) {
    const a = e.target.closest && e.target.closest("a.place");
    if (!a) return;
    e.preventDefault();
    const id = a.getAttribute("href").slice(1);
    history.replaceState(null, "", "#" + id);
    highlight(id, true);
  });
  window.addEventListener("hashchange", fromHash);

  // ---- switches ----
  function visibleMask(mask) {
    let on = 0;
    document.querySelectorAll("#map-tools input[data-mask]").forEach(function (i) {
      if (i.checked) on |= Number(i.dataset.mask);
    });
    return (Number(mask) & on) !== 0;
  }
  function objectsHidden() { return !document.getElementById("show-objects").checked; }
  function update() {
    const hiddenLayers = {};
    document.querySelectorAll("#map-tools input[data-layer]").forEach(function (i) {
      if (!i.checked) hiddenLayers[i.dataset.layer] = true;
    });
    svg.querySelectorAll("g.layer").forEach(function (g) {
      g.classList.toggle("off", !!hiddenLayers[g.dataset.layer]);
    });
    svg.querySelectorAll("g.diff").forEach(function (g) {
      g.classList.toggle("off", !visibleMask(g.dataset.mask));
    });
    labels.classList.toggle("off", !document.getElementById("show-labels").checked);
    document.getElementById("objects").classList.toggle("off", objectsHidden());
  }
  document.getElementById("map-tools").addEventListener("change", update);

  update();
  apply();
  fromHash();
})();

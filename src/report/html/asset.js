// Pictures and sprites of a member page: the zoom buttons scale every picture of the page
// by whole steps (never smoothed, see report.css), and each animation shows its frames in
// turn at its rate. The frames are SVG images or HTML images; one is shown at a time.
"use strict";
(function () {
  const zoomable = Array.from(document.querySelectorAll("[data-width][data-height]"));
  const buttons = Array.from(document.querySelectorAll(".zoom button[data-zoom]"));
  function zoom(factor) {
    for (const el of zoomable) {
      el.setAttribute("width", String(Number(el.dataset.width) * factor));
      el.setAttribute("height", String(Number(el.dataset.height) * factor));
    }
    for (const b of buttons) b.setAttribute("aria-pressed", String(Number(b.dataset.zoom) === factor));
  }
  for (const b of buttons) b.addEventListener("click", () => zoom(Number(b.dataset.zoom)));
  const pressed = buttons.find((b) => b.getAttribute("aria-pressed") === "true");
  if (pressed) zoom(Number(pressed.dataset.zoom));

  const still = window.matchMedia("(prefers-reduced-motion: reduce)").matches;
  const animations = Array.from(document.querySelectorAll(".anim[data-rate]"));
  const toggle = document.getElementById("play");
  let playing = !still;
  function show(frames, i) {
    frames.forEach((f, k) => {
      if (f instanceof SVGElement) f.setAttribute("visibility", k === i ? "visible" : "hidden");
      else f.hidden = k !== i;
    });
  }
  for (const a of animations) {
    const frames = Array.from(a.querySelectorAll("[data-frame]"));
    const rate = Number(a.dataset.rate);
    if (frames.length < 2) continue;
    let i = 0;
    show(frames, 0);
    window.setInterval(() => {
      if (!playing) return;
      i = (i + 1) % frames.length;
      show(frames, i);
    }, 1000 / (rate > 0 ? Math.min(rate, 60) : 1));
  }
  if (toggle) {
    toggle.hidden = animations.length === 0;
    const label = () => { toggle.textContent = playing ? "Pause" : "Play"; };
    label();
    toggle.addEventListener("click", () => { playing = !playing; label(); });
  }
})();

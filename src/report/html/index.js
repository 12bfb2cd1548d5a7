// The member table of the index: every member is in members.js; the document holds one page
// of rows at a time, whatever the archive's size. Sorting and the filter work over all.
"use strict";
(function () {
  const data = window.GOB_MEMBERS;
  const table = document.getElementById("members");
  if (!data || !table) return;
  const PageRows = 100;
  const count = data.name.length;
  const body = table.tBodies[0];
  const filter = document.getElementById("filter");
  const shownText = document.getElementById("shown");
  const pageText = document.getElementById("page");
  const lowerNames = data.name.map((n) => n.toLowerCase());
  const lowerTypes = data.type.map((t) => t.toLowerCase());
  const text = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

  let sortKey = "row";
  let ascending = true;
  let order = Array.from({ length: count }, (_, i) => i);
  let rows = order;
  let page = 0;

  const keyOf = {
    row: (i) => i,
    size: (i) => data.size[i],
    offset: (i) => data.offset[i],
  };
  function compare(key) {
    if (key === "name") return (a, b) => text(lowerNames[a], lowerNames[b]) || a - b;
    if (key === "type") {
      return (a, b) => text(lowerTypes[a], lowerTypes[b]) ||
        text(lowerNames[a], lowerNames[b]) || a - b;
    }
    const k = keyOf[key];
    return (a, b) => k(a) - k(b) || a - b;
  }

  function sortRows() {
    order = Array.from({ length: count }, (_, i) => i);
    order.sort(compare(sortKey));
    if (!ascending) order.reverse();
  }

  function filterRows() {
    const wanted = filter.value.trim().toLowerCase();
    rows = wanted ? order.filter((i) => lowerNames[i].includes(wanted)) : order;
  }

  function cell(tr, text, className, href) {
    const td = document.createElement("td");
    if (className) td.className = className;
    if (href) {
      const a = document.createElement("a");
      a.href = href;
      a.textContent = text;
      td.appendChild(a);
    } else {
      td.textContent = text;
    }
    tr.appendChild(td);
  }

  // The table's state lives in the address (#filter=wax&sort=size&order=down&page=2), so a
  // link to the report can show a sorted, filtered page of it.
  function saveState() {
    const state = new URLSearchParams();
    if (filter.value) state.set("filter", filter.value);
    if (sortKey !== "row") state.set("sort", sortKey);
    if (!ascending) state.set("order", "down");
    if (page > 0) state.set("page", String(page + 1));
    const hash = state.toString();
    history.replaceState(null, "", hash ? "#" + hash : location.pathname + location.search);
  }
  function loadState() {
    const state = new URLSearchParams(location.hash.slice(1));
    filter.value = state.get("filter") || "";
    const key = state.get("sort");
    sortKey = key && (key in keyOf || key === "name" || key === "type") ? key : "row";
    ascending = state.get("order") !== "down";
    page = Math.max(0, (Number(state.get("page")) || 1) - 1);
  }

  function render() {
    const pages = Math.max(1, Math.ceil(rows.length / PageRows));
    page = Math.min(Math.max(page, 0), pages - 1);
    const first = page * PageRows;
    const last = Math.min(rows.length, first + PageRows);
    const fragment = document.createDocumentFragment();
    for (let r = first; r < last; ++r) {
      const i = rows[r];
      const href = "m/" + (i + 1) + ".html";
      const tr = document.createElement("tr");
      cell(tr, String(i + 1), "num", href);
      if (data.name[i]) cell(tr, data.name[i], "", href);
      else cell(tr, "(no name)", "note", href);
      cell(tr, data.type[i], "", "");
      cell(tr, data.size[i].toLocaleString("en"), "num", "");
      cell(tr, data.offset[i].toLocaleString("en"), "num", "");
      fragment.appendChild(tr);
    }
    body.replaceChildren(fragment);
    shownText.textContent = rows.length === count
      ? count.toLocaleString("en") + " members"
      : rows.length.toLocaleString("en") + " of " + count.toLocaleString("en") + " members";
    pageText.textContent = rows.length === 0 ? "No member matches"
      : "Rows " + (first + 1).toLocaleString("en") + " to " + last.toLocaleString("en") +
        ", page " + (page + 1) + " of " + pages;
    document.getElementById("first").disabled = page === 0;
    document.getElementById("prev").disabled = page === 0;
    document.getElementById("next").disabled = page >= pages - 1;
    document.getElementById("last").disabled = page >= pages - 1;
    for (const th of table.tHead.rows[0].cells) {
      if (th.dataset.key === sortKey) th.setAttribute("aria-sort", ascending ? "ascending" : "descending");
      else th.removeAttribute("aria-sort");
    }
    saveState();
  }

  for (const th of table.tHead.rows[0].cells) {
    th.querySelector("button").addEventListener("click", () => {
      if (th.dataset.key === sortKey) ascending = !ascending;
      else { sortKey = th.dataset.key; ascending = true; }
      sortRows();
      filterRows();
      page = 0;
      render();
    });
  }
  filter.addEventListener("input", () => { filterRows(); page = 0; render(); });
  document.getElementById("first").addEventListener("click", () => { page = 0; render(); });
  document.getElementById("prev").addEventListener("click", () => { page -= 1; render(); });
  document.getElementById("next").addEventListener("click", () => { page += 1; render(); });
  document.getElementById("last").addEventListener("click", () => { page = Infinity; render(); });
  function showState() {
    loadState();
    sortRows();
    filterRows();
    render();
  }
  window.addEventListener("hashchange", showState);
  showState();
})();

// ferrox-trace page. The model (the decoded records, the selection, the search, the plot's range) is
// kept apart from the drawing (table rows, memory panel, plot, hot spots); only visible rows are drawn.
// The data format is described in tracetool/view_page.h.
"use strict";

// ---------------------------------------------------------------- the model

const REGISTERS = ["EA", "PC", "A", "B", "X", "Y", "U", "S", "DP", "CC"];
const WORD_REGISTERS = new Set(["EA", "PC", "X", "Y", "U", "S"]);
const CELLS_FOLLOW = 1 << 10;
const GROUPS_FOLLOW = 1 << 11;

function hex(value, digits) {
  return value.toString(16).padStart(digits, "0");
}

function base64ToBytes(text) {
  const binary = atob(text.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Every record's instruction number and registers in typed arrays; the cell changes indexed by address.
function decodeRecords(bytes, meta) {
  const n = meta.records;
  const trace = {
    meta,
    count: n,
    instruction: new Int32Array(n),
    registers: {},
    instructions: meta.instructions.map(([address, code, description, source, cycles]) => ({
      address, code, description, source, cycles, mnemonic: description.split(" ")[0],
    })),
    totalCycles: new Float64Array(n),  // the cycles of the records up to and including each
    groups: meta.groups.map(([title, register, ...runs]) => ({ title, register, runs })),
    groupCount: { record: [], value: [] },  // how many groups each record shows, from where it changes
    groupPlaces: [],  // per place in the list of groups: from which record on it shows which group
  };
  for (const name of REGISTERS) trace.registers[name] = WORD_REGISTERS.has(name) ? new Uint16Array(n) : new Uint8Array(n);
  const changeRecord = new Int32Array(meta.cells);
  const changeAddress = new Uint16Array(meta.cells);
  const changeValue = new Uint8Array(meta.cells);
  const current = new Array(REGISTERS.length).fill(0);
  let p = 0;
  let changes = 0;
  const varint = () => {
    let value = 0;
    let shift = 0;
    for (;;) {
      const b = bytes[p++];
      value += (b & 0x7f) * 2 ** shift;
      if (b < 0x80) return value;
      shift += 7;
    }
  };
  for (let i = 0; i < n; i++) {
    trace.instruction[i] = varint();
    const mask = varint();
    for (let r = 0; r < REGISTERS.length; r++) {
      if (!(mask & (1 << r))) continue;
      if (WORD_REGISTERS.has(REGISTERS[r])) {
        current[r] = (bytes[p] << 8) | bytes[p + 1];
        p += 2;
      } else {
        current[r] = bytes[p++];
      }
    }
    for (let r = 0; r < REGISTERS.length; r++) trace.registers[REGISTERS[r]][i] = current[r];
    if (mask & CELLS_FOLLOW) {
      for (let k = varint(); k > 0; k--, changes++, p += 3) {
        changeRecord[changes] = i;
        changeAddress[changes] = (bytes[p] << 8) | bytes[p + 1];
        changeValue[changes] = bytes[p + 2];
      }
    }
    if (mask & GROUPS_FOLLOW) decodeGroups(trace, i, varint);
  }
  trace.cells = indexCellChanges(changeRecord, changeAddress, changeValue, changes);
  let total = 0;
  for (let i = 0; i < n; i++) {
    total += trace.instructions[trace.instruction[i]].cycles || 0;
    trace.totalCycles[i] = total;
  }
  return trace;
}

// Record i's change of groups: their count, then the places that now show another group.
function decodeGroups(trace, i, varint) {
  const count = varint();
  const changed = varint();
  const { groupCount, groupPlaces } = trace;
  if (groupCount.value.length === 0 || groupCount.value[groupCount.value.length - 1] !== count) {
    groupCount.record.push(i);
    groupCount.value.push(count);
  }
  for (let place = 0; place < count; place++) {
    if (((changed >> place) & 1) === 0) continue;
    if (!groupPlaces[place]) groupPlaces[place] = { record: [], value: [] };
    groupPlaces[place].record.push(i);
    groupPlaces[place].value.push(varint());
  }
}

// The value of a list of changes ({record, value}, in record order) at record i: the latest at or
// before it.
function valueAt(changes, i) {
  let lo = 0;
  let hi = changes.record.length - 1;
  let found = -1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    if (changes.record[mid] <= i) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return found < 0 ? undefined : changes.value[found];
}

// The changes grouped by address (in record order within each): those of address a are
// record[start[a]] .. record[start[a + 1] - 1].
function indexCellChanges(changeRecord, changeAddress, changeValue, count) {
  const start = new Int32Array(0x10001);
  for (let k = 0; k < count; k++) start[changeAddress[k] + 1]++;
  for (let a = 0; a < 0x10000; a++) start[a + 1] += start[a];
  const next = start.slice(0, 0x10000);
  const record = new Int32Array(count);
  const value = new Uint8Array(count);
  for (let k = 0; k < count; k++) {
    const at = next[changeAddress[k]]++;
    record[at] = changeRecord[k];
    value[at] = changeValue[k];
  }
  return { start, record, value };
}

// Where in the cell index the value of `address` shown at record i is: the latest change at or before
// i, or -1 when the log never showed it until then.
function cellChangeAt(trace, address, i) {
  const { start, record } = trace.cells;
  let lo = start[address];
  let hi = start[address + 1] - 1;
  let found = -1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    if (record[mid] <= i) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return found;
}

function cellAt(trace, address, i) {
  const k = cellChangeAt(trace, address, i);
  if (k < 0) return { value: null, changed: false };
  const changed = trace.cells.record[k] === i && k > trace.cells.start[address];
  return { value: trace.cells.value[k], changed };
}

// The groups of cells that record i shows, as the log reader found them: title, addresses, and the
// address of the register the group is shown around (-1 for none).
function shownGroups(trace, i) {
  const count = valueAt(trace.groupCount, i) || 0;
  const groups = [];
  for (let place = 0; place < count; place++) {
    const { title, register, runs } = trace.groups[valueAt(trace.groupPlaces[place], i)];
    const at = register ? trace.registers[register][i] : 0;
    const addresses = [];
    for (let k = 0; k < runs.length; k += 2) for (let n = 0; n < runs[k + 1]; n++) addresses.push(at + runs[k] + n);
    groups.push([register ? title + hex(at, 4) : title, addresses, register ? at : -1]);
  }
  return groups;
}

function instructionOf(trace, i) {
  return trace.instructions[trace.instruction[i]];
}

// Whether record i shows the memory cell at `address` in one of its groups.
function showsCell(trace, i, address) {
  const count = valueAt(trace.groupCount, i) || 0;
  for (let place = 0; place < count; place++) {
    const { register, runs } = trace.groups[valueAt(trace.groupPlaces[place], i)];
    const at = register ? trace.registers[register][i] : 0;
    for (let k = 0; k < runs.length; k += 2) {
      const first = at + runs[k];
      if (address >= first && address < first + runs[k + 1]) return true;
    }
  }
  return false;
}

// A record matches "X=1029" when the register holds that value; "mem[1039]" when it shows that memory
// cell, "mem[1039]=08" or "1039=08" when it shows the cell with that value; otherwise when the text of
// its instruction (address, code, description, source line) contains the query.
function recordMatcher(trace, query) {
  const q = query.trim().toLowerCase();
  const register = /^(ea|pc|a|b|d|x|y|u|s|dp|cc)\s*=\s*([0-9a-f]{1,6})$/.exec(q);
  if (register) {
    const want = parseInt(register[2], 16);
    const values = seriesValues(trace, register[1].toUpperCase());
    return (i) => values[i] === want;
  }
  const cell = /^mem\[([0-9a-f]{1,4})\](?:\s*=\s*([0-9a-f]{1,2}))?$/.exec(q) ||
    /^([0-9a-f]{4})\s*=\s*([0-9a-f]{1,2})$/.exec(q);
  if (cell) {
    const address = parseInt(cell[1], 16);
    const want = cell[2] === undefined ? null : parseInt(cell[2], 16);
    return (i) => showsCell(trace, i, address) && (want === null || cellAt(trace, address, i).value === want);
  }
  const matching = trace.instructions.map((ins) =>
    `${hex(ins.address, 4)}  ${ins.code}  ${ins.description}  ${ins.source}`.toLowerCase().includes(q));
  return (i) => matching[trace.instruction[i]];
}

// The first matching record after `from`, going round to the start; -1 when none matches.
function findNext(trace, query, from) {
  const matches = recordMatcher(trace, query);
  for (let k = 1; k <= trace.count; k++) {
    const i = (from + k) % trace.count;
    if (matches(i)) return i;
  }
  return -1;
}

// Records per address and per mnemonic, busiest first, each with the first record that has it.
function hotSpots(trace) {
  const perInstruction = new Float64Array(trace.instructions.length);
  const firstOf = new Int32Array(trace.instructions.length).fill(-1);
  for (let i = 0; i < trace.count; i++) {
    const k = trace.instruction[i];
    perInstruction[k]++;
    if (firstOf[k] < 0) firstOf[k] = i;
  }
  const gather = (keyOf) => {
    const spots = new Map();
    trace.instructions.forEach((ins, k) => {
      const key = keyOf(ins);
      const spot = spots.get(key) || { key, count: 0, first: firstOf[k], source: ins.source };
      spot.count += perInstruction[k];
      if (firstOf[k] >= 0 && (spot.first < 0 || firstOf[k] < spot.first)) spot.first = firstOf[k];
      spots.set(key, spot);
    });
    return [...spots.values()].filter((s) => s.count > 0).sort((a, b) => b.count - a.count);
  };
  return {
    addresses: gather((ins) => ins.address).slice(0, 20),
    mnemonics: gather((ins) => ins.mnemonic),
  };
}

// The values of a plotted series per record: a register, D, or a watched cell "mem[1039]".
function seriesValues(trace, name) {
  if (trace.registers[name]) return trace.registers[name];
  const values = new Int32Array(trace.count);
  if (name === "D") {
    const { A, B } = trace.registers;
    for (let i = 0; i < trace.count; i++) values[i] = (A[i] << 8) | B[i];
    return values;
  }
  const address = parseInt(/^mem\[([0-9a-f]{4})\]$/.exec(name)[1], 16);
  const { start, record, value } = trace.cells;
  let k = start[address];
  let current = -1;
  for (let i = 0; i < trace.count; i++) {
    while (k < start[address + 1] && record[k] <= i) current = value[k++];
    values[i] = current;
  }
  return values;
}

function loadTrace() {
  const metaText = document.getElementById("trace-meta").textContent.trim();
  if (!metaText) return null;
  const meta = JSON.parse(metaText);
  const bytes = base64ToBytes(document.getElementById("trace-records").textContent);
  return decodeRecords(bytes, meta);
}

const state = {
  trace: null,
  selected: 0,
  first: 0,  // the first row drawn
  plot: { series: "A", lo: 0, hi: 0, values: null, drag: null },
};

// ---------------------------------------------------------------- the drawing

const ROW_HEIGHT = 20;
const MAX_SCROLL_HEIGHT = 8e6;  // browsers cap an element's height; past it one pixel is several rows
const element = (id) => document.getElementById(id);

function visibleRowCount() {
  const scroller = element("records-scroller");
  return Math.max(1, Math.floor(scroller.clientHeight / ROW_HEIGHT) - 1);
}

// The table stays in view (it is sticky); the spacer below it makes the scroll range. Their heights
// add up to the same total whatever rows are drawn, so a scroll position always means the same row.
function sizeSpacer() {
  const table = element("records");
  const height = Math.min(state.trace.count * ROW_HEIGHT, MAX_SCROLL_HEIGHT);
  element("records-spacer").style.height = `${Math.max(0, height - table.offsetHeight)}px`;
}

// Scrolls to where state.first is.
function placeScroll() {
  const scroller = element("records-scroller");
  const room = scroller.scrollHeight - scroller.clientHeight;
  const last = lastFirstRow();
  scroller.scrollTop = last > 0 ? (state.first / last) * room : 0;
}

function scrollFraction() {
  const scroller = element("records-scroller");
  const room = scroller.scrollHeight - scroller.clientHeight;
  return room > 0 ? scroller.scrollTop / room : 0;
}

function lastFirstRow() {
  return Math.max(0, state.trace.count - visibleRowCount());
}

function makeRows(count) {
  const body = element("rows");
  if (body.rows.length === count) return;
  while (body.rows.length < count) {
    const row = body.insertRow();
    for (let c = 0; c < 17; c++) row.insertCell();
    row.cells[0].className = "number";
    row.cells[15].className = "number";
    row.cells[16].className = "number";
    for (let f = 0; f < 8; f++) row.cells[14].appendChild(document.createElement("span"));
  }
  while (body.rows.length > count) body.deleteRow(-1);
  sizeSpacer();
}

function setCell(cell, text, changed) {
  if (cell.textContent !== text) cell.textContent = text;
  cell.classList.toggle("changed", changed);
}

function drawRow(row, i) {
  const trace = state.trace;
  const ins = instructionOf(trace, i);
  row.dataset.record = i;
  row.classList.toggle("selected", i === state.selected);
  const c = row.cells;
  setCell(c[0], String(i + 1), false);
  setCell(c[1], hex(ins.address, 4), false);
  setCell(c[2], ins.source, false);
  c[2].title = ins.source;
  setCell(c[3], ins.code, false);
  setCell(c[4], ins.description, false);
  const regs = trace.registers;
  for (let r = 0; r < 9; r++) {
    const name = REGISTERS[r];
    const values = regs[name];
    const digits = name === "EA" ? 6 : WORD_REGISTERS.has(name) ? 4 : 2;
    setCell(c[5 + r], hex(values[i], digits), i > 0 && values[i] !== values[i - 1]);
  }
  const cc = regs.CC[i];
  const changedFlags = i > 0 ? cc ^ regs.CC[i - 1] : 0;
  for (let f = 0; f < 8; f++) {
    const bit = 7 - f;
    setCell(c[14].children[f], String((cc >> bit) & 1), ((changedFlags >> bit) & 1) === 1);
  }
  setCell(c[15], ins.cycles === null ? "" : String(ins.cycles), false);
  setCell(c[16], String(trace.totalCycles[i]), false);
}

function drawTable() {
  const shown = Math.min(visibleRowCount(), state.trace.count);
  makeRows(shown);
  const body = element("rows");
  for (let k = 0; k < shown; k++) drawRow(body.rows[k], state.first + k);
}

function onScroll() {
  state.first = Math.round(scrollFraction() * lastFirstRow());
  drawTable();
}

// Brings row i into the drawn rows and scrolls there.
function revealRow(i) {
  const shown = visibleRowCount();
  if (i >= state.first && i < state.first + shown) return;
  state.first = Math.min(lastFirstRow(), Math.max(0, i - Math.floor(shown / 3)));
  placeScroll();
}

function drawMemory() {
  const trace = state.trace;
  const i = state.selected;
  element("memory-title").textContent = `memory at record ${i + 1}`;
  const panel = element("memory");
  panel.textContent = "";
  for (const [title, addresses, register] of shownGroups(trace, i)) {
    const heading = document.createElement("h3");
    heading.textContent = title;
    const grid = document.createElement("div");
    grid.className = "cells";
    for (const address of addresses) {
      const { value, changed } = cellAt(trace, address, i);
      const cell = document.createElement("span");
      cell.className = "cell" + (changed ? " changed" : "") + (address === register ? " register" : "");
      cell.innerHTML = `<span class="address">${hex(address, 4)}</span> ${value === null ? "--" : hex(value, 2)}`;
      grid.appendChild(cell);
    }
    panel.append(heading, grid);
  }
}

function plotGeometry() {
  const canvas = element("plot");
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const margin = { left: 48 * ratio, right: 8 * ratio, top: 8 * ratio, bottom: 18 * ratio };
  return { canvas, ratio, width, height, margin, plotWidth: width - margin.left - margin.right,
           plotHeight: height - margin.top - margin.bottom };
}

// The record under a horizontal position of the canvas, in CSS pixels.
function recordAtX(x) {
  const g = plotGeometry();
  const { lo, hi } = state.plot;
  const fraction = (x * g.ratio - g.margin.left) / g.plotWidth;
  return Math.min(hi, Math.max(lo, lo + Math.floor(fraction * (hi - lo + 1))));
}

function drawPlot() {
  const g = plotGeometry();
  const ctx = g.canvas.getContext("2d");
  const { lo, hi, values, series, drag } = state.plot;
  const count = hi - lo + 1;
  ctx.clearRect(0, 0, g.width, g.height);
  let min = Infinity;
  let max = -Infinity;
  for (let i = lo; i <= hi; i++) {
    if (values[i] < 0) continue;  // a watched cell before the log first shows it
    if (values[i] < min) min = values[i];
    if (values[i] > max) max = values[i];
  }
  if (min > max) min = max = 0;
  const span = max - min || 1;
  const x = (i) => g.margin.left + ((i - lo + 0.5) / count) * g.plotWidth;
  const y = (v) => g.margin.top + g.plotHeight - ((v - min) / span) * g.plotHeight;
  const digits = series === "EA" || WORD_REGISTERS.has(series) || series === "D" ? 4 : 2;

  ctx.font = `${11 * g.ratio}px ui-monospace, monospace`;
  ctx.fillStyle = "#666";
  ctx.fillText(hex(max, digits), 4 * g.ratio, g.margin.top + 10 * g.ratio);
  ctx.fillText(hex(min, digits), 4 * g.ratio, g.margin.top + g.plotHeight);
  ctx.fillText(`record ${lo + 1}`, g.margin.left, g.height - 4 * g.ratio);
  const last = `record ${hi + 1}`;
  ctx.fillText(last, g.width - g.margin.right - ctx.measureText(last).width, g.height - 4 * g.ratio);
  ctx.strokeStyle = "#d8d8d8";
  ctx.strokeRect(g.margin.left, g.margin.top, g.plotWidth, g.plotHeight);

  // One column of pixels holds one record or the lowest and highest values of several.
  ctx.strokeStyle = "#2f6fdf";
  ctx.fillStyle = "#2f6fdf";
  ctx.lineWidth = g.ratio;
  ctx.beginPath();
  const columns = Math.max(1, Math.floor(g.plotWidth));
  if (count <= columns) {
    let drawing = false;
    for (let i = lo; i <= hi; i++) {
      if (values[i] < 0) {
        drawing = false;
        continue;
      }
      if (drawing) ctx.lineTo(x(i), y(values[i - 1]));
      drawing ? ctx.lineTo(x(i), y(values[i])) : ctx.moveTo(x(i), y(values[i]));
      drawing = true;
    }
    ctx.stroke();
    if (count <= columns / 4) for (let i = lo; i <= hi; i++) if (values[i] >= 0) ctx.fillRect(x(i) - 1.5 * g.ratio, y(values[i]) - 1.5 * g.ratio, 3 * g.ratio, 3 * g.ratio);
  } else {
    for (let c = 0; c < columns; c++) {
      const from = lo + Math.floor((c * count) / columns);
      const to = Math.max(from, lo + Math.floor(((c + 1) * count) / columns) - 1);
      let low = Infinity;
      let high = -Infinity;
      for (let i = from; i <= to; i++) {
        if (values[i] < 0) continue;
        low = Math.min(low, values[i]);
        high = Math.max(high, values[i]);
      }
      if (low > high) continue;
      const px = g.margin.left + c + 0.5;
      ctx.moveTo(px, y(high));
      ctx.lineTo(px, y(low) + 1);
    }
    ctx.stroke();
  }

  const s = state.selected;
  if (s >= lo && s <= hi) {
    ctx.strokeStyle = "#d03030";
    ctx.beginPath();
    ctx.moveTo(x(s), g.margin.top);
    ctx.lineTo(x(s), g.margin.top + g.plotHeight);
    ctx.stroke();
  }
  if (drag) {
    ctx.fillStyle = "rgba(47, 111, 223, 0.15)";
    const from = Math.min(drag.from, drag.to) * g.ratio;
    ctx.fillRect(from, g.margin.top, Math.abs(drag.to - drag.from) * g.ratio, g.plotHeight);
  }
  element("plot-caption").textContent =
    `${series} over records ${lo + 1} to ${hi + 1}: ${count} points, ${hex(min, digits)} to ${hex(max, digits)}`;
}

function fillSeriesChoice() {
  const select = element("plot-series");
  const names = ["A", "B", "D", "X", "Y", "U", "S"];
  for (const address of new Set(state.trace.meta.watch)) names.push(`mem[${hex(address, 4)}]`);
  for (const name of names) select.add(new Option(name, name));
  select.value = state.plot.series;
}

function choosePlotSeries(name) {
  state.plot.series = name;
  state.plot.values = seriesValues(state.trace, name);
  drawPlot();
}

function drawHotSpots() {
  const spots = hotSpots(state.trace);
  const fill = (id, list, label) => {
    const box = element(id);
    box.textContent = "";
    const most = list.length ? list[0].count : 1;
    for (const spot of list) {
      const button = document.createElement("button");
      button.type = "button";
      button.title = `${label(spot)}: first at record ${spot.first + 1}`;
      const text = document.createElement("span");
      text.className = "label";
      text.textContent = label(spot);
      const bar = document.createElement("span");
      bar.className = "bar";
      bar.style.width = `${(100 * spot.count) / most}%`;
      button.append(text, bar);
      button.addEventListener("click", () => select(spot.first));
      box.appendChild(button);
    }
  };
  fill("hot-addresses", spots.addresses, (s) => `${hex(s.key, 4)} ${String(s.count).padStart(7)}  ${s.source}`);
  fill("hot-mnemonics", spots.mnemonics, (s) => `${s.key.padEnd(6)} ${String(s.count).padStart(7)}`);
}

function drawSummary() {
  const { meta, count } = state.trace;
  document.title = `${meta.title} - ferrox-trace`;
  element("title").textContent = meta.title;
  let text = `${count} ${count === 1 ? "record" : "records"}, ${meta.cycles} ${meta.cycles === 1 ? "cycle" : "cycles"}`;
  if (meta.cut) text += ` (the log was cut in the middle of record ${count + 1}; the ${count} whole records are shown)`;
  element("summary").textContent = text;
}

function select(i) {
  state.selected = Math.min(state.trace.count - 1, Math.max(0, i));
  revealRow(state.selected);
  drawTable();
  drawMemory();
  drawPlot();
}

// ---------------------------------------------------------------- the events

function onSearch(event) {
  event.preventDefault();
  const query = element("search").value;
  if (!query.trim()) return;
  const found = findNext(state.trace, query, state.selected);
  element("search-result").textContent = found < 0 ? "not found" : `record ${found + 1}`;
  if (found >= 0) select(found);
}

function onJump(event) {
  event.preventDefault();
  const n = parseInt(element("jump").value, 10);
  if (n >= 1 && n <= state.trace.count) select(n - 1);
}

function onKey(event) {
  const page = visibleRowCount();
  const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page, Home: -Infinity, End: Infinity };
  if (!(event.key in moves)) return;
  event.preventDefault();
  const to = state.selected + moves[event.key];
  select(Number.isFinite(to) ? to : to > 0 ? state.trace.count - 1 : 0);
}

function onRowClick(event) {
  const row = event.target.closest("tr");
  if (row && row.dataset.record !== undefined) select(Number(row.dataset.record));
}

function plotX(event) {
  return event.clientX - element("plot").getBoundingClientRect().left;
}

function onPlotDown(event) {
  state.plot.drag = { from: plotX(event), to: plotX(event) };
}

function onPlotMove(event) {
  if (!state.plot.drag) return;
  state.plot.drag.to = plotX(event);
  drawPlot();
}

// A drag zooms to the records under it; a click selects the record under it.
function onPlotUp(event) {
  const drag = state.plot.drag;
  if (!drag) return;
  state.plot.drag = null;
  drag.to = plotX(event);
  if (Math.abs(drag.to - drag.from) < 4) {
    select(recordAtX(drag.to));
    return;
  }
  const a = recordAtX(Math.min(drag.from, drag.to));
  const b = recordAtX(Math.max(drag.from, drag.to));
  state.plot.lo = a;
  state.plot.hi = Math.max(b, a);
  drawPlot();
}

function onPlotWhole() {
  state.plot.lo = 0;
  state.plot.hi = state.trace.count - 1;
  drawPlot();
}

function wireEvents() {
  element("search-form").addEventListener("submit", onSearch);
  element("jump-form").addEventListener("submit", onJump);
  const scroller = element("records-scroller");
  scroller.addEventListener("scroll", onScroll);
  scroller.addEventListener("keydown", onKey);
  element("rows").addEventListener("click", onRowClick);
  element("plot-series").addEventListener("change", (event) => choosePlotSeries(event.target.value));
  element("plot-whole").addEventListener("click", onPlotWhole);
  const canvas = element("plot");
  canvas.addEventListener("mousedown", onPlotDown);
  canvas.addEventListener("mousemove", onPlotMove);
  window.addEventListener("mouseup", onPlotUp);
  window.addEventListener("resize", () => {
    state.first = Math.min(state.first, lastFirstRow());
    drawTable();
    placeScroll();
    drawPlot();
  });
}

function main() {
  state.trace = loadTrace();
  if (!state.trace || state.trace.count === 0) {
    if (state.trace) drawSummary();
    return;
  }
  state.plot.hi = state.trace.count - 1;
  state.plot.values = seriesValues(state.trace, state.plot.series);
  drawSummary();
  fillSeriesChoice();
  wireEvents();
  drawHotSpots();
  select(0);
}

main();

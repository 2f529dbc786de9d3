// The ferrox page: files (kept in localStorage), the editor, the terminal and the trace viewer. The
// board, the assembler and the trace tool run in a worker (worker.js) made from the module built by
// make web; this page only moves files and text between them and the user.
import { EditorView, basicSetup } from "codemirror";
import { EditorState } from "@codemirror/state";
import { setDiagnostics, lintGutter } from "@codemirror/lint";
import { Terminal } from "@xterm/xterm";
import { FitAddon } from "@xterm/addon-fit";
import { asm6809 } from "./asm_language.js";
import assets from "ferrox-assets";

const kStoreKey = "ferrox.files";
const kCurrentKey = "ferrox.current";
const $ = (id) => document.getElementById(id);

// ---- files ----------------------------------------------------------------------------------------

let files = {};  // name -> text
function loadFiles() {
  try { files = JSON.parse(localStorage.getItem(kStoreKey)) || null; } catch (e) { files = null; }
  if (!files) files = { ...assets.files };
}
function saveFiles() {
  try {
    localStorage.setItem(kStoreKey, JSON.stringify(files));
  } catch (e) {
    // Over the browser's quota (long logs): keep everything but the logs between visits.
    const small = Object.fromEntries(Object.entries(files).filter(([n]) => !n.endsWith(".log")));
    try { localStorage.setItem(kStoreKey, JSON.stringify(small)); } catch (e2) { /* nothing kept */ }
  }
}
const extension = (name) => name.slice(name.lastIndexOf(".") + 1).toLowerCase();

function addFiles(changed) {
  const names = Object.keys(changed);
  if (!names.length) return;
  Object.assign(files, changed);
  for (const n of names) synced.set(n, changed[n]);
  saveFiles();
  showFileList();
  if (names.includes(current)) openFile(current, true);
  for (const n of names) if (extension(n) === "log") openLog(n);
}

function showFileList() {
  const list = $("file-list");
  list.textContent = "";
  for (const name of Object.keys(files).sort()) {
    const item = document.createElement("li");
    item.textContent = name;
    item.dataset.name = name;
    if (name === current) item.className = "current";
    item.onclick = () => openFile(name);
    list.appendChild(item);
  }
  const logs = Object.keys(files).filter((n) => extension(n) === "log").sort();
  for (const id of ["log-a", "log-b"]) {
    const select = $(id);
    const was = select.value;
    select.textContent = "";
    for (const n of logs) select.add(new Option(n, n));
    if (logs.includes(was)) select.value = was;
  }
}

// ---- editor ---------------------------------------------------------------------------------------

let current = null;
const editor = new EditorView({ parent: $("editor") });
function editorState(text, name) {
  return EditorState.create({
    doc: text,
    extensions: [
      basicSetup, lintGutter(),
      ["asm", "inc"].includes(extension(name)) ? asm6809 : [],
      EditorView.updateListener.of((u) => {
        if (u.docChanged && current) { files[current] = u.state.doc.toString(); scheduleSave(); }
      }),
    ],
  });
}
let saveTimer = 0;
function scheduleSave() { clearTimeout(saveTimer); saveTimer = setTimeout(saveFiles, 300); }

function openFile(name, keepPlace) {
  if (!(name in files)) return;
  const place = keepPlace && name === current ? editor.state.selection : null;
  current = name;
  localStorage.setItem(kCurrentKey, name);
  editor.setState(editorState(files[name], name));
  if (place && place.main.head <= editor.state.doc.length) editor.dispatch({ selection: place });
  $("current-name").textContent = name;
  showFileList();
}

function goToLine(name, line) {
  if (name !== current) openFile(name);
  const doc = editor.state.doc;
  const at = doc.line(Math.max(1, Math.min(line, doc.lines)));
  editor.dispatch({ selection: { anchor: at.from, head: at.to }, scrollIntoView: true });
  editor.focus();
}

// ---- the worker -----------------------------------------------------------------------------------

const worker = new Worker(URL.createObjectURL(new Blob([assets.workerSource], { type: "text/javascript" })));
const synced = new Map();  // what the worker has of each file
const waiting = new Map();  // request id -> resolve
let nextId = 1;

function syncFiles() {
  const changed = {};
  for (const [name, text] of Object.entries(files)) if (synced.get(name) !== text) changed[name] = text;
  for (const name of [...synced.keys()]) {
    if (!(name in files) && name !== "kernrom.obj") { synced.delete(name); worker.postMessage({ op: "remove", name }); }
  }
  if (!synced.has("kernrom.obj")) changed["kernrom.obj"] = assets.kernrom;
  for (const [n, t] of Object.entries(changed)) synced.set(n, t);
  if (Object.keys(changed).length) worker.postMessage({ op: "files", files: changed });
}

function request(message) {
  syncFiles();
  const id = nextId++;
  worker.postMessage({ ...message, id });
  return new Promise((resolve) => waiting.set(id, resolve));
}

let boardState = "ended";
worker.onmessage = (e) => {
  const m = e.data;
  if (m.op === "ready") { document.body.dataset.ready = "1"; startSession(); }
  else if (m.op === "output") term.write(m.text);
  else if (m.op === "program") {
    // Stop is the ABORT key of a running program; at the prompt there is nothing to stop.
    $("stop").disabled = !m.running;
    document.body.dataset.program = m.running ? "running" : "none";
  } else if (m.op === "state") {
    boardState = m.state;
    document.body.dataset.board = m.state;
    addFiles(m.files);
    if (m.state === "ended") term.write("\r\n[ferrox has ended: press Enter or Restart for a new session]\r\n");
  } else if (m.op === "result") {
    if (m.files) addFiles(m.files);
    waiting.get(m.id)(m);
    waiting.delete(m.id);
  }
};

// ---- the terminal: a line at a time, echoed here, as a terminal in line mode ------------------------

const term = new Terminal({ convertEol: true, cursorBlink: true, fontSize: 14, scrollback: 5000 });
const fit = new FitAddon();
term.loadAddon(fit);
term.open($("terminal"));
fit.fit();
new ResizeObserver(() => fit.fit()).observe($("terminal"));
$("terminal").addEventListener("click", () => term.focus());  // also a click beside the rows
let typed = "";

function startSession() {
  syncFiles();
  typed = "";
  worker.postMessage({ op: "start" });
}

function interrupt() {
  if (boardState === "ended") return;
  worker.postMessage({ op: "interrupt" });
}

term.onData((data) => {
  for (const ch of data) {
    if (ch === "\r") {
      term.write("\r\n");
      if (boardState === "ended") { startSession(); continue; }
      syncFiles();
      worker.postMessage({ op: "line", text: typed + "\n" });
      typed = "";
    } else if (ch === "\x7f" || ch === "\b") {
      if (typed) { typed = typed.slice(0, -1); term.write("\b \b"); }
    } else if (ch === "\x03") {
      term.write("^C\r\n");
      typed = "";
      interrupt();
    } else if (ch >= " ") {
      typed += ch;
      term.write(ch);
    }
  }
});

// ---- assemble -------------------------------------------------------------------------------------

async function assemble() {
  if (!current || !["asm"].includes(extension(current))) { showMessages([], "open an .asm file to assemble"); return; }
  const name = current;
  const result = await request({ op: "asm", args: [name] });
  const found = [];
  for (const line of result.text.split("\n")) {
    const m = /^(.+?):(\d+): (error|warning): (.*)$/.exec(line);
    if (m) found.push({ file: m[1], line: Number(m[2]), severity: m[3], message: m[4], text: line });
    else if (line.trim()) found.push({ text: line });
  }
  showMessages(found, result.status === 0 ? `${name}: assembled` : `${name}: not assembled`);
  if (current === name) {
    const doc = editor.state.doc;
    const here = found.filter((f) => f.file === name && f.line <= doc.lines).map((f) => {
      const l = doc.line(f.line);
      return { from: l.from, to: l.to, severity: f.severity, message: f.message };
    });
    editor.dispatch(setDiagnostics(editor.state, here));
  }
}

function showMessages(found, heading) {
  const box = $("messages");
  box.textContent = "";
  const title = document.createElement("div");
  title.className = "heading";
  title.textContent = heading;
  box.appendChild(title);
  for (const f of found) {
    const row = document.createElement(f.file ? "a" : "div");
    row.textContent = f.text;
    if (f.file) {
      row.href = "#";
      row.className = `diagnostic ${f.severity}`;
      row.dataset.line = f.line;
      row.onclick = (e) => { e.preventDefault(); goToLine(f.file, f.line); };
    }
    box.appendChild(row);
  }
}

// ---- trace ----------------------------------------------------------------------------------------

let viewedPage = "";  // the viewer's page as shown, for a tab of its own
async function openLog(name) {
  const result = await request({ op: "view", args: ["view", name, "-o", "/tmp/view.html"] });
  $("trace-panel").hidden = false;
  $("log-a").value = name;
  if (result.status !== 0) { $("trace-text").textContent = result.text; return; }
  viewedPage = result.html;
  $("viewer").srcdoc = result.html;
  $("viewer").dataset.log = name;
}

// The viewer's table has more columns than the panel beside the terminal has room for: it can take the
// whole page, or a tab of its own.
function toggleWideViewer() {
  const wide = document.body.classList.toggle("trace-wide");
  $("wide").textContent = wide ? "Beside the terminal" : "Full width";
  $("wide").setAttribute("aria-pressed", String(wide));
}

function viewerInTab() {
  if (!viewedPage) return;
  const url = URL.createObjectURL(new Blob([viewedPage], { type: "text/html" }));
  window.open(url, "_blank");
  setTimeout(() => URL.revokeObjectURL(url), 60000);  // the tab has read it long before
}

async function traceText(args) {
  const result = await request({ op: "trace", args });
  $("trace-text").textContent = result.text;
}

// ---- files: new, upload, download, delete -----------------------------------------------------------

function newFile() {
  const name = prompt("name of the new file", "prog.asm");
  if (!name || !/^[\w.-]+$/.test(name)) return;
  if (!(name in files)) files[name] = "";
  saveFiles();
  openFile(name);
}

function upload(list) {
  let left = list.length;
  for (const file of list) {
    file.text().then((text) => {
      files[file.name] = text;
      if (--left === 0) { saveFiles(); showFileList(); openFile(file.name); }
    });
  }
}

function download() {
  if (!current) return;
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([files[current]], { type: "application/octet-stream" }));
  link.download = current;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The examples as the page brought them (sources, watch lists, their .obj and .lst, board.inc): those
// deleted come back; those changed are replaced only when the user agrees.
function restoreExamples() {
  const names = Object.keys(assets.files);
  const missing = names.filter((n) => !(n in files));
  const changed = names.filter((n) => n in files && files[n] !== assets.files[n]);
  let restore = missing;
  if (changed.length && confirm(`replace your changed ${changed.join(", ")} with the originals too?`)) restore = names;
  for (const n of restore) files[n] = assets.files[n];
  saveFiles();
  showFileList();
  if (restore.includes(current)) openFile(current);
  else if (!current && restore.length) openFile(restore.filter((n) => extension(n) === "asm").sort()[0] || restore[0]);
  const kept = changed.filter((n) => !restore.includes(n));
  showMessages([], (restore.length ? `examples restored: ${restore.join(", ")}` : "no example was missing") +
                   (kept.length ? `; kept your changed ${kept.join(", ")}` : ""));
}

function removeCurrent() {
  if (!current || !confirm(`delete ${current}?`)) return;
  delete files[current];
  saveFiles();
  current = null;
  const first = Object.keys(files).sort()[0];
  if (first) openFile(first); else showFileList();
}

// ---- benchmark: make bench's mix in this browser --------------------------------------------------

async function benchmark() {
  $("bench-result").textContent = "running make bench's mix...";
  const query = new URLSearchParams(location.search);
  const steps = Number(query.get("steps")) || 50000000;
  const runs = Number(query.get("runs")) || 5;
  const result = await request({ op: "bench", steps, runs, files: assets.bench });
  const text = result.mips > 0 ? `mix: ${result.mips.toFixed(1)} million instructions per second (${steps} per program, median of ${runs} runs)`
                               : `the benchmark failed: ${result.text || "a program did not find its answer"}`;
  $("bench-result").textContent = text;
  document.body.dataset.mips = String(result.mips);
}

// ---- start ----------------------------------------------------------------------------------------

$("assemble").onclick = assemble;
$("stop").onclick = interrupt;
$("restart").onclick = () => { term.reset(); startSession(); };
$("new").onclick = newFile;
$("upload").onclick = () => $("upload-input").click();
$("upload-input").onchange = (e) => upload(e.target.files);
$("download").onclick = download;
$("delete").onclick = removeCurrent;
$("view").onclick = () => $("log-a").value && openLog($("log-a").value);
$("stats").onclick = () => $("log-a").value && traceText(["stats", $("log-a").value]);
$("diff").onclick = () => $("log-a").value && $("log-b").value &&
  traceText(["diff", $("log-a").value, $("log-b").value, ...($("no-monitor-cells").checked ? ["--no-monitor-cells"] : [])]);
$("wide").onclick = toggleWideViewer;
$("view-tab").onclick = viewerInTab;
$("restore").onclick = restoreExamples;
$("bench").onclick = benchmark;
document.addEventListener("keydown", (e) => {
  if ((e.ctrlKey || e.metaKey) && e.key === "Enter") { e.preventDefault(); assemble(); }
});

loadFiles();
saveFiles();
const last = localStorage.getItem(kCurrentKey);
openFile(last && last in files ? last : Object.keys(files).filter((n) => extension(n) === "asm").sort()[0]);
term.focus();
if (location.hash === "#bench") benchmark();
// For the browser test, and for anyone at the console.
window.ferroxPage = {
  files: () => files, goToLine, openFile, term,
  setText: (text) => editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text } }),
  cursorLine: () => editor.state.doc.lineAt(editor.state.selection.main.head).number,
  editorText: () => editor.state.doc.toString(),
};

// The board's worker: the WebAssembly module (the same simulator, assembler and trace tool as the
// native programs) and the files it works on. The session runs in slices of about 15 ms; between them
// the worker takes the page's messages (a typed line, Stop), so an endless loop never holds it. When
// the board waits for a line the worker runs nothing until the page sends one.
/* global createFerrox */
const kFolder = "/files";
const kSliceMilliseconds = 15;

let M = null;
let state = "ended";  // running | waiting | ended
let slice = 100000;   // instructions per slice, adjusted to the time a slice takes
const known = new Map();  // name -> text as the page and the worker last agreed on it
const stamps = new Map();  // name -> modification time and size when last read
const decoder = new TextDecoder();

function post(message) { self.postMessage(message); }

function writeFiles(files) {
  for (const [name, text] of Object.entries(files)) {
    if (known.get(name) === text) continue;
    M.FS.writeFile(`${kFolder}/${name}`, text);
    known.set(name, text);
  }
}

// Files the module wrote or changed since the page last heard of them.
function changedFiles() {
  const changed = {};
  for (const name of M.FS.readdir(kFolder)) {
    if (name === "." || name === ".." || name.endsWith(".part")) continue;
    const path = `${kFolder}/${name}`;
    const stat = M.FS.stat(path);
    if (!M.FS.isFile(stat.mode)) continue;
    // Only what was written since the last look is read: a long log is read once.
    const stamp = `${stat.mtime.getTime()}/${stat.size}`;
    if (stamps.get(name) === stamp) continue;
    stamps.set(name, stamp);
    const text = decoder.decode(M.FS.readFile(path));
    if (known.get(name) !== text) { known.set(name, text); changed[name] = text; }
  }
  return changed;
}

function flushOutput() {
  const text = M.UTF8ToString(M._ferrox_take_output());
  if (text) post({ op: "output", text });
}

// Whether a user program runs (the page's Stop is for it alone), told to the page when it changes.
let program = false;
function noteProgram() {
  const running = M._ferrox_program_running() !== 0;
  if (running !== program) { program = running; post({ op: "program", running }); }
}

function setState(next) {
  noteProgram();
  if (next === state) return;
  state = next;
  const files = next === "running" ? {} : changedFiles();
  post({ op: "state", state, files });
}

// A zero-delay turn of the event loop (setTimeout would wait at least 4 ms once nested).
// A new session leaves the old one's pending turn behind: each turn carries its session's number.
let session = 0;
const channel = new MessageChannel();
channel.port1.onmessage = (e) => { if (e.data === session) pump(); };
function yieldThenPump() { channel.port2.postMessage(session); }

function pump() {
  if (state !== "running") return;
  const start = performance.now();
  const result = M._ferrox_run(slice);
  const took = performance.now() - start;
  flushOutput();
  noteProgram();
  if (result === 0) {
    if (took < kSliceMilliseconds / 2) slice = Math.min(slice * 2, 1 << 28);
    else if (took > kSliceMilliseconds * 2) slice = Math.max(1000, slice >> 1);
    yieldThenPump();
  } else {
    setState(result === 1 ? "waiting" : "ended");
  }
}

function run() {
  if (state === "running") return;
  state = "running";
  post({ op: "state", state, files: {} });
  pump();
}

function callTool(fn, args) {
  const text = M.ccall(fn, "string", ["string"], [args.join("\n")]);
  return { text, status: M._ferrox_status(), files: changedFiles() };
}

const handlers = {
  files(m) { writeFiles(m.files); },
  remove(m) {
    known.delete(m.name);
    try { M.FS.unlink(`${kFolder}/${m.name}`); } catch (e) { /* never written */ }
  },
  start() {
    session += 1;
    flushOutput();
    if (M._ferrox_start() === 2) { flushOutput(); state = "running"; setState("ended"); return; }
    state = "waiting";
    run();
  },
  line(m) {
    M.ccall("ferrox_type_line", null, ["string"], [m.text]);
    if (state === "waiting") run();
  },
  interrupt() {
    M._ferrox_interrupt();
    if (state === "waiting") run();
  },
  asm(m) { post({ op: "result", id: m.id, ...callTool("ferrox_asm", m.args) }); },
  trace(m) { post({ op: "result", id: m.id, ...callTool("ferrox_trace", m.args) }); },
  view(m) {
    const result = callTool("ferrox_trace", m.args);
    let html = "";
    try { html = M.FS.readFile(m.args[m.args.length - 1], { encoding: "utf8" }); } catch (e) { /* not written */ }
    post({ op: "result", id: m.id, ...result, html });
  },
  // make bench's mix: its programs assembled in a folder of their own, away from the page's files.
  bench(m) {
    M.FS.mkdirTree("/bench");
    M.FS.chdir("/bench");
    let text = "";
    for (const [name, body] of Object.entries(m.files)) M.FS.writeFile(name, body);
    for (const name of Object.keys(m.files).filter((n) => n.endsWith(".asm"))) {
      text += M.ccall("ferrox_asm", "string", ["string"], [name]);
    }
    const mips = M._ferrox_bench_mix(m.steps, m.runs);
    M.FS.chdir(kFolder);
    post({ op: "result", id: m.id, mips, text });
  },
};

const pending = [];
self.onmessage = (e) => { if (M) handlers[e.data.op](e.data); else pending.push(e.data); };

createFerrox({ print: () => {}, printErr: () => {} }).then((module) => {
  M = module;
  M.FS.mkdir(kFolder);
  M.FS.chdir(kFolder);
  post({ op: "ready" });
  for (const m of pending) handlers[m.op](m);
});

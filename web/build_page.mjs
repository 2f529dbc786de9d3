// Writes the page of make web: build/web/index.html, ferrox.js (the page, the terminal and editor
// components, the worker with the WebAssembly module embedded, the preloaded files) and ferrox.css.
//   node web/build_page.mjs MODULE.js KERNROM.obj OUTPUT_FOLDER
import * as esbuild from "esbuild";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.dirname(here);
const [moduleFile, kernromFile, output] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, "utf8");
const filesOf = (folder, pattern) =>
  Object.fromEntries(fs.readdirSync(folder).filter((n) => pattern.test(n)).sort().map((n) => [n, read(path.join(folder, n))]));

// The examples' .obj and .lst, made by the module itself as the page's Assemble makes them, so that
// `S hello.obj` works before anything is assembled, and the files are what Assemble would write.
async function assembled(sources) {
  const createFerrox = createRequire(import.meta.url)(path.resolve(moduleFile));
  const M = await createFerrox({ print: () => {}, printErr: () => {} });
  M.FS.mkdir("/files");
  M.FS.chdir("/files");
  for (const [name, text] of Object.entries(sources)) M.FS.writeFile(name, text);
  const made = {};
  for (const name of Object.keys(sources).filter((n) => n.endsWith(".asm"))) {
    const text = M.ccall("ferrox_asm", "string", ["string"], [name]);
    if (M._ferrox_status() !== 0) throw new Error(`${name} does not assemble:\n${text}`);
    const base = name.slice(0, -".asm".length);
    for (const ext of [".obj", ".lst"]) made[base + ext] = M.FS.readFile(base + ext, { encoding: "utf8" });
  }
  return made;
}

// The run folder as the native build makes it: the examples, their watch lists and board.inc.
const sources = { ...filesOf(path.join(root, "examples"), /\.(asm|lim)$/), "board.inc": read(path.join(root, "rom/board.inc")) };
const assets = {
  files: { ...sources, ...(await assembled(sources)) },
  kernrom: read(kernromFile),
  bench: { ...filesOf(path.join(root, "bench/programs"), /\.(asm|inc)$/), "board.inc": read(path.join(root, "rom/board.inc")) },
  workerSource: `${read(moduleFile)}\n${read(path.join(here, "page/worker.js"))}`,
};

fs.mkdirSync(output, { recursive: true });
const generated = path.resolve(output, "..", "web-assets.json");
fs.writeFileSync(generated, JSON.stringify(assets));
await esbuild.build({
  entryPoints: [path.join(here, "page/app.js")],
  bundle: true,
  minify: true,
  format: "iife",
  target: "es2020",
  alias: { "ferrox-assets": generated },
  loader: { ".json": "json" },
  outfile: path.join(output, "ferrox.js"),
  logLevel: "warning",
});
fs.rmSync(generated);
fs.writeFileSync(path.join(output, "ferrox.css"),
  `${read(path.join(here, "node_modules/@xterm/xterm/css/xterm.css"))}\n${read(path.join(here, "page/style.css"))}`);
fs.copyFileSync(path.join(here, "page/index.html"), path.join(output, "index.html"));

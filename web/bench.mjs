// make bench-web: make bench's mix in headless Chromium (the page's benchmark mode) and in the native
// ferrox-program-bench, one after the other in the same sitting, and their ratio.
//   node web/bench.mjs build/web/index.html build/release/ferrox-program-bench [STEPS] [RUNS]
import puppeteer from "puppeteer-core";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const [pageFile, nativeBench, steps = "50000000", runs = "5"] = process.argv.slice(2);

const nativeText = execFileSync(path.resolve(nativeBench), [steps, "1000", runs], { encoding: "utf8" });
const nativeMix = Number(/^mix\s+([\d.]+)/m.exec(nativeText)[1]);

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ferrox-chromium-"));
const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--no-first-run"],
});
const page = await browser.newPage();
await page.goto(`file://${path.resolve(pageFile)}?steps=${steps}&runs=${runs}#bench`);
await page.waitForFunction(() => document.body.dataset.mips !== undefined, { timeout: 600000, polling: 500 });
const browserMix = Number(await page.evaluate(() => document.body.dataset.mips));
const version = await browser.version();
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });

console.log(`make bench's mix, ${steps} instructions per program, median of ${runs} runs`);
console.log(`  native (ferrox-program-bench): ${nativeMix.toFixed(1)} million instructions per second`);
console.log(`  ${version} (make web):  ${browserMix.toFixed(1)} million instructions per second`);
console.log(`  browser / native: ${(browserMix / nativeMix).toFixed(2)}`);

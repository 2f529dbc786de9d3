// The page of make web in headless Chromium, opened from the disk with the network off: the examples
// ready to load, the editor, the assembler, the terminal running ferrox, the debugger, Stop (for a
// running program only), a traced run in the viewer (beside the terminal, full width, in a tab), the
// examples restored, and the files kept across a reload.
//   node web/test/page_test.mjs build/web/index.html FERROX FERROX_TRACE RUN_FOLDER
// FERROX, FERROX_TRACE and RUN_FOLDER are the native programs and run folder: the traced run's log is
// checked against the native ferrox's log of the same run.
import puppeteer from "puppeteer-core";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const [pageFile, ferrox, ferroxTrace, runFolder] = process.argv.slice(2).map((a) => path.resolve(a));
const examples = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../examples");
const kTimeout = 30000;

const numberProgram = `        INCLUDE "board.inc"
* reads a decimal number and prints it plus one, in hexadecimal
        ORG     USERRAM
START   LDX     #ASK
        JSR     PUTS
        CLR     VALUE
        CLR     VALUE+1
NEXT    JSR     GETCH
        CMPA    #$0D
        BEQ     NEXT
        CMPA    #$0A
        BEQ     DONE
        SUBA    #$30
        STA     DIGIT
        LDD     VALUE           value * 10 = value * 2 + value * 8
        LSLB
        ROLA
        STD     VALUE
        LSLB
        ROLA
        LSLB
        ROLA
        ADDD    VALUE
        ADDB    DIGIT
        ADCA    #0
        STD     VALUE
        BRA     NEXT
DONE    LDD     VALUE
        ADDD    #1
        JSR     PUTHEX4
        JSR     PUTNL
        RTS
ASK     FCC     "number? "
        FCB     0
VALUE   RMB     2
DIGIT   RMB     1
        END     START
`;
const loopProgram = `        ORG     $1000
SPIN    BRA     SPIN
        END     SPIN
`;
const badProgram = `        ORG     $1000
START   LDA     #1
        LDQ     #2
        RTS
        END     START
`;

// The records the native ferrox writes for S sum.obj, L, g 1000; its log is kept as native.log.
const nativeLog = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "ferrox-native-log-")), "native.log");
function nativeRecordCount() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "ferrox-native-"));
  for (const name of ["kernrom.obj", "sum.obj", "sum.lst", "sum.lim"]) fs.copyFileSync(path.join(runFolder, name), path.join(folder, name));
  execFileSync(ferrox, [], { cwd: folder, input: "S sum.obj\nL\ng 1000\nQ\n" });
  const stats = execFileSync(ferroxTrace, ["stats", "sum.log"], { cwd: folder, encoding: "utf8" });
  fs.copyFileSync(path.join(folder, "sum.log"), nativeLog);
  fs.rmSync(folder, { recursive: true, force: true });
  const m = /(\d+) records/.exec(stats);
  assert.ok(m, `no record count in: ${stats}`);
  return Number(m[1]);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ferrox-chromium-"));
const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  userDataDir: profile,
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--no-first-run", "--disable-quic"],
});
let failed = false;
try {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  let answer = "";  // what the next prompt is answered with
  let agree = true;  // the answer to the next question (confirm)
  page.on("dialog", (d) => (d.type() === "confirm" && !agree ? d.dismiss() : d.accept(answer || d.defaultValue())));
  // The network is off: nothing may be asked of it, from the page or its worker.
  await page.setOfflineMode(true);
  const requests = [];
  page.on("request", (r) => { if (!/^(file|blob|data|about):/.test(r.url())) requests.push(r.url()); });

  const url = `file://${path.resolve(pageFile)}`;
  const started = Date.now();
  await page.goto(url);
  const idle = () => page.waitForFunction(() => document.body.dataset.board === "waiting", { timeout: kTimeout });
  await idle();
  console.log(`page ready, monitor at its prompt, in ${Date.now() - started} ms`);

  const screen = () => page.evaluate(() => {
    const buffer = window.ferroxPage.term.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
    return lines.join("\n");
  });
  const screenHas = (text) => page.waitForFunction((t) => {
    const buffer = window.ferroxPage.term.buffer.active;
    for (let i = 0; i < buffer.length; ++i) if (buffer.getLine(i).translateToString(true).includes(t)) return true;
    return false;
  }, { timeout: kTimeout }, text).catch(async (e) => { throw new Error(`terminal never showed "${text}":\n${await screen()}`); });
  const typeLine = async (line) => {
    await page.click("#terminal");
    await page.keyboard.type(line);
    await page.keyboard.press("Enter");
  };
  const newFile = async (name, text) => {
    answer = name;
    await page.click("#new");
    await page.waitForFunction((n) => document.getElementById("current-name").textContent === n, {}, name);
    await page.evaluate((t) => window.ferroxPage.setText(t), text);
  };
  const assemble = async (name) => {
    await page.evaluate((n) => window.ferroxPage.openFile(n), name);
    await page.click("#assemble");
    await page.waitForFunction((n) => document.querySelector("#messages .heading")?.textContent.startsWith(`${n}:`),
                               { timeout: kTimeout }, name);
    return page.$eval("#messages .heading", (e) => e.textContent);
  };

  const stopDisabled = () => page.$eval("#stop", (e) => e.disabled);
  const stopIs = (disabled) => page.waitForFunction((d) => document.getElementById("stop").disabled === d, { timeout: kTimeout }, disabled)
    .catch(() => { throw new Error(`Stop never became ${disabled ? "disabled" : "enabled"}`); });
  // At the prompt there is nothing to stop.
  assert.equal(await stopDisabled(), true, "Stop is enabled at the prompt");

  // The examples come assembled: S loads one before anything is assembled.
  const shipped = await page.evaluate(() => ({ ...window.ferroxPage.files() }));
  for (const name of ["hello", "sum", "key", "delay"]) {
    assert.match(shipped[`${name}.obj`] || "", /^@1000 [0-9a-f]+\n[^]*E\n$/, `${name}.obj missing from the start`);
    assert.ok(shipped[`${name}.lst`], `${name}.lst missing from the start`);
  }
  await typeLine("S hello.obj");
  await idle();
  await typeLine("g 1000");
  await screenHas("hello, 6809!");
  await idle();
  // Assemble writes them again, the same.
  assert.equal(await assemble("hello.asm"), "hello.asm: assembled");
  const reassembled = await page.evaluate(() => window.ferroxPage.files());
  assert.equal(reassembled["hello.obj"], shipped["hello.obj"]);
  assert.equal(reassembled["hello.lst"], shipped["hello.lst"]);
  await typeLine("S hello.obj");
  await idle();
  await typeLine("g 1000");
  await screenHas("hello, 6809!");
  await idle();
  assert.equal(await stopDisabled(), true, "Stop is enabled at the prompt after a run");

  // A program that reads a typed number.
  await newFile("number.asm", numberProgram);
  assert.equal(await assemble("number.asm"), "number.asm: assembled");
  await typeLine("S number.obj");
  await idle();
  await typeLine("g 1000");
  await screenHas("number? ");
  await idle();
  // The program waits for its line: it runs, so Stop can stop it; and nothing said the input ended.
  await stopIs(false);
  await typeLine("41");
  await screenHas("002a");
  await idle();
  await stopIs(true);
  assert.ok(!(await screen()).includes("Input ended"), `a false end of input:\n${await screen()}`);

  // A breakpoint by name, then a single step.
  assert.equal(await assemble("sum.asm"), "sum.asm: assembled");
  await typeLine("S sum.obj");
  await idle();
  await typeLine("b NEXT");
  await idle();
  await typeLine("g 1000");
  await screenHas("brk pc=100c");
  await screenHas("sum.asm:12  NEXT    LDA     ,X+");
  await idle();
  await typeLine("t");
  await screenHas("stp pc=100e");
  await idle();
  await typeLine("k");
  await idle();
  await typeLine("R");
  await idle();

  // L and a traced run: the log joins the files and opens in the viewer with the native run's records.
  await typeLine("S sum.obj");
  await idle();
  await typeLine("L");
  await idle();
  await typeLine("g 1000");
  await screenHas("087f");
  await page.waitForFunction(() => document.getElementById("viewer").dataset.log === "sum.log", { timeout: kTimeout });
  const viewer = await (await page.$("#viewer")).contentFrame();
  await viewer.waitForFunction(() => /\d+ records?/.test(document.getElementById("summary").textContent), { timeout: kTimeout });
  const summary = await viewer.$eval("#summary", (e) => e.textContent);
  const expected = nativeRecordCount();
  assert.match(summary, new RegExp(`^${expected} records, \\d+ cycles$`));
  await page.click("#stats");
  await page.waitForFunction((n) => document.getElementById("trace-text").textContent.includes(`${n} records`), { timeout: kTimeout }, expected);
  await page.select("#log-b", "sum.log");
  await page.click("#diff");
  await page.waitForFunction((n) => document.getElementById("trace-text").textContent.includes(`the logs are the same: ${n} records`),
                             { timeout: kTimeout }, expected);

  // The native run's log beside the page's: the same run of the same program, typed at another point of
  // a new session, so the monitor's own cells differ; Diff leaves them out unless told otherwise.
  await page.click("#restart");
  await idle();
  for (const line of ["S sum.obj", "d 1000", "L"]) {
    await typeLine(line);
    await idle();
  }
  await page.evaluate(() => { document.getElementById("viewer").dataset.log = ""; });
  await typeLine("g 1000");
  await page.waitForFunction(() => document.getElementById("viewer").dataset.log === "sum.log", { timeout: kTimeout });
  await (await page.$("#upload-input")).uploadFile(nativeLog);
  await page.waitForFunction(() => [...document.getElementById("log-b").options].some((o) => o.value === "native.log"), { timeout: kTimeout });
  await page.select("#log-a", "sum.log");
  await page.select("#log-b", "native.log");
  await page.click("#diff");
  await page.waitForFunction((n) => document.getElementById("trace-text").textContent.endsWith(`B: native.log\nthe logs are the same: ${n} records\n`),
                             { timeout: kTimeout }, expected)
    .catch(async () => { throw new Error(`diff without the monitor's cells: ${await page.$eval("#trace-text", (e) => e.textContent)}`); });
  await page.click("#no-monitor-cells");
  await page.click("#diff");
  await page.waitForFunction(() => document.getElementById("trace-text").textContent.endsWith("; --no-monitor-cells leaves them out\n"),
                             { timeout: kTimeout })
    .catch(async () => { throw new Error(`diff with the monitor's cells: ${await page.$eval("#trace-text", (e) => e.textContent)}`); });
  await page.click("#no-monitor-cells");

  // Every column of the viewer's table is reachable: beside the terminal it scrolls sideways, no column
  // squeezed below its heading; full width, the viewer takes the page's width; a tab of its own shows it.
  const columns = () => viewer.evaluate(() => {
    const scroller = document.getElementById("records-scroller");
    const squeezed = [...document.querySelectorAll("#records th")].filter((th) => th.scrollWidth > th.clientWidth + 1 || th.clientWidth < 20)
      .map((th) => th.textContent);
    scroller.scrollLeft = scroller.scrollWidth;
    const last = document.querySelector("#records th:last-child").getBoundingClientRect();
    const box = scroller.getBoundingClientRect();
    const reached = last.right <= box.right + 1 && last.left >= box.left;
    scroller.scrollLeft = 0;
    return { squeezed, reached, count: document.querySelectorAll("#records th").length, width: document.documentElement.clientWidth };
  });
  let seen = await columns();
  assert.equal(seen.count, 17);
  assert.deepEqual(seen.squeezed, [], "columns squeezed beside the terminal");
  assert.ok(seen.reached, "the last column cannot be reached beside the terminal");
  const pageWidth = await page.evaluate(() => document.documentElement.clientWidth);
  assert.ok(seen.width < pageWidth * 0.7, `the viewer beside the terminal is ${seen.width} of ${pageWidth} pixels`);
  await page.click("#wide");
  await page.waitForFunction(() => document.getElementById("viewer").getBoundingClientRect().width > document.documentElement.clientWidth * 0.95,
                             { timeout: kTimeout });
  assert.equal(await page.$eval("#terminal", (e) => e.getBoundingClientRect().width), 0, "the terminal still beside the viewer");
  seen = await columns();
  assert.deepEqual(seen.squeezed, [], "columns squeezed full width");
  assert.ok(seen.reached, "the last column cannot be reached full width");
  await page.click("#wide");
  await page.waitForFunction(() => document.getElementById("terminal").getBoundingClientRect().width > 100, { timeout: kTimeout });
  const tabOpened = new Promise((resolve) => browser.once("targetcreated", (t) => resolve(t)));
  await page.click("#view-tab");
  const tab = await (await tabOpened).page();
  await tab.waitForFunction((n) => document.getElementById("summary")?.textContent.startsWith(`${n} records`), { timeout: kTimeout }, expected);
  await tab.close();

  // An endless loop: the page stays responsive, and Stop gives the prompt back.
  await newFile("spin.asm", loopProgram);
  assert.equal(await assemble("spin.asm"), "spin.asm: assembled");
  await typeLine("S spin.obj");
  await idle();
  await typeLine("g 1000");
  await page.waitForFunction(() => document.body.dataset.board === "running", { timeout: kTimeout });
  await stopIs(false);
  await new Promise((r) => setTimeout(r, 500));
  const answered = Date.now();
  assert.equal(await page.evaluate(() => document.body.dataset.board), "running");
  assert.ok(Date.now() - answered < 1000, "the page did not answer while the board ran");
  await page.click("#stop");
  await idle();
  await screenHas("pc=1000");
  await stopIs(true);

  // A syntax error: its message links to its line, and the link selects that line in the editor.
  await newFile("bad.asm", badProgram);
  assert.equal(await assemble("bad.asm"), "bad.asm: not assembled");
  const link = await page.$("#messages a.diagnostic.error");
  assert.ok(link, "no link to the error");
  assert.equal(await link.evaluate((e) => e.dataset.line), "3");
  assert.match(await link.evaluate((e) => e.textContent), /^bad\.asm:3: error: /);
  await page.evaluate(() => window.ferroxPage.openFile("hello.asm"));
  await link.click();
  assert.equal(await page.evaluate(() => window.ferroxPage.cursorLine()), 3);
  assert.equal(await page.$eval("#current-name", (e) => e.textContent), "bad.asm");

  // Q ends the session; Enter starts a new one.
  await typeLine("Q");
  await page.waitForFunction(() => document.body.dataset.board === "ended", { timeout: kTimeout });
  await page.click("#terminal");
  await page.keyboard.press("Enter");
  await idle();
  // Ctrl-C at the prompt says how to quit, as on a terminal, and the session goes on.
  await page.keyboard.down("Control");
  await page.keyboard.press("c");
  await page.keyboard.up("Control");
  await screenHas("Ctrl-C stops a running program");
  await idle();
  assert.equal(await page.evaluate(() => document.body.dataset.board), "waiting", "Ctrl-C at the prompt ended the session");
  await page.click("#restart");
  await idle();

  // Restore examples: a deleted example comes back; a changed one is replaced only when the user agrees.
  const original = (name) => fs.readFileSync(path.join(examples, name), "utf8");
  await page.evaluate(() => window.ferroxPage.openFile("hello.asm"));
  await page.click("#delete");
  assert.ok(!(await page.evaluate(() => "hello.asm" in window.ferroxPage.files())), "hello.asm not deleted");
  await page.evaluate(() => window.ferroxPage.openFile("sum.asm"));
  await page.evaluate(() => window.ferroxPage.setText("* mine\n"));
  agree = false;
  await page.click("#restore");
  agree = true;
  let kept = await page.evaluate(() => window.ferroxPage.files());
  assert.equal(kept["hello.asm"], original("hello.asm"));
  assert.equal(kept["hello.obj"], shipped["hello.obj"]);
  assert.equal(kept["sum.asm"], "* mine\n", "a changed example replaced without asking");
  await page.click("#restore");
  kept = await page.evaluate(() => window.ferroxPage.files());
  assert.equal(kept["sum.asm"], original("sum.asm"));
  assert.equal(await page.evaluate(() => window.ferroxPage.editorText()), original("sum.asm"), "the editor shows the old text");
  assert.ok(kept["number.asm"], "a file of the user's own lost in the restore");

  // The files are still there after a reload.
  await new Promise((r) => setTimeout(r, 400));
  await page.reload();
  await idle();
  const names = await page.evaluate(() => Object.keys(window.ferroxPage.files()));
  for (const name of ["number.asm", "spin.asm", "bad.asm", "hello.obj", "sum.log"]) assert.ok(names.includes(name), `${name} lost in the reload`);
  assert.equal(await page.evaluate(() => window.ferroxPage.files()["spin.asm"]), loopProgram);

  assert.deepEqual(errors, []);
  assert.deepEqual(requests, []);
  console.log("the page passed");
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(path.dirname(nativeLog), { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);

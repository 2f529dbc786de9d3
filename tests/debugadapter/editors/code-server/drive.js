// VS Code (code-server) in headless Chromium, used as a student uses it: open sum.asm, F9 on NEXT's line,
// F5, and the editor paused there with the registers and flags in VARIABLES; continue round the loop and
// reverse continue back; then a breakpoint on the JSR, continue, step over it, step back, continue to the
// end; then key.asm, which reads the line typed in the debug console. Every check reads what the workbench
// shows.
//   node --experimental-websocket drive.js DEVTOOLS_PORT WORKBENCH_URL SCREENSHOT.png
const { connect, sleep } = require('./cdp.js');

const [port, url, screenshotFile] = process.argv.slice(2);
const t0 = Date.now();
const say = (...words) => console.log(`${((Date.now() - t0) / 1000).toFixed(1)}s`, ...words);

const { rowsOf, lineCentre, notifications, openFromExplorer } = require('./workbench.js');

// The line of the editor's current-statement marker (the arrow in the gutter), by the line numbers beside it.
const pausedLine = `(() => {
  const mark = document.querySelector('.editor-instance .codicon-debug-stackframe, .editor-instance .codicon-debug-stackframe-focused');
  if (!mark) return null;
  const y = mark.getBoundingClientRect().y;
  const number = [...document.querySelectorAll('.editor-instance .line-numbers')].find((e) => Math.abs(e.getBoundingClientRect().y - y) < 4);
  return number ? Number(number.textContent) : null;
})()`;
const callStack = `${rowsOf('.debug-call-stack')}.map((e) => e.textContent.trim()).join(' | ')`;
const variables = `${rowsOf('.debug-variables')}.map((e) => e.textContent.trim()).join(' | ')`;
const debugConsole = `[...document.querySelectorAll('.repl .monaco-list-row')].map((e) => e.textContent).join('\\n')`;
const toolbarShown = `(() => { const t = document.querySelector('.debug-toolbar'); return !!t && getComputedStyle(t).display !== 'none'; })()`;
const toolbarButton = (label) => `(() => {
  const b = [...document.querySelectorAll('.debug-toolbar .action-item .action-label')].find((e) => (e.getAttribute('aria-label') || '').startsWith(${JSON.stringify(label)}));
  if (!b) return null;
  const r = b.getBoundingClientRect();
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
})()`;

// F9 on a line (clicked first); a key that arrives while the workbench is still busy is lost, so it is
// pressed again until the gutter shows the change.
async function toggleBreakpoint(c, text) {
  const count = `document.querySelectorAll('.editor-instance .codicon-debug-breakpoint').length`;
  const before = await c.evaluate(count);
  for (let attempt = 0; attempt < 5; attempt++) {
    await c.click(await c.waitFor(`the line ${text}`, lineCentre(text)));
    await sleep(300);
    await c.key('F9', 'F9', 120);
    const changed = await c.waitFor('the breakpoint in the gutter', `${count} !== ${before}`, 2000).catch(() => false);
    if (changed) return;
  }
  throw new Error(`F9 on ${text} changed no breakpoint`);
}

let page;  // for the account of a failure

// Folds or unfolds a pane of the Run and Debug view by a click on its header.
async function setPane(c, name, expanded) {
  const header = await c.waitFor(`the ${name} pane`, `(() => {
    const h = [...document.querySelectorAll('.debug-viewlet .pane-header')]
      .find((e) => e.textContent.trim().toLowerCase().startsWith(${JSON.stringify(name.toLowerCase())}));
    if (!h) return null;
    const b = h.getBoundingClientRect();
    return { expanded: h.getAttribute('aria-expanded') === 'true', x: b.x + 60, y: b.y + b.height / 2 };
  })()`);
  if (header.expanded === expanded) return;
  await c.click(header);
  await sleep(300);
}

// Opens a scope of VARIABLES (Registers opens by itself) by a click on it.
async function openScope(c, name) {
  const row = await c.waitFor(`the ${name} scope`, `(() => {
    const r = ${rowsOf('.debug-variables')}.find((e) => e.textContent.trim() === ${JSON.stringify(name)});
    if (!r) return null;
    const b = r.getBoundingClientRect();
    return { expanded: r.getAttribute('aria-expanded') === 'true', x: b.x + 60, y: b.y + b.height / 2 };
  })()`);
  if (row.expanded) return;
  await c.click(row);
  await sleep(300);
}

async function main() {
  const c = await connect(port);
  page = c;
  await c.send('Page.enable');
  await c.send('Runtime.enable');
  await c.send('Emulation.setDeviceMetricsOverride', { width: 1400, height: 1000, deviceScaleFactor: 1, mobile: false });
  await c.send('Page.navigate', { url });

  const language = await openFromExplorer(c, 'sum.asm');
  say('sum.asm open, language:', language);

  await toggleBreakpoint(c, 'NEXT');
  say('breakpoint on NEXT');
  await c.key('F5', 'F5', 116);
  const stack = await c.waitFor('the stop on NEXT', `(() => { const s = ${callStack}; return /^START/.test(s) && ${pausedLine} === 12 ? s : null; })()`, 30000);
  say('paused on line 12; call stack:', stack);
  // Room for every register and flag at once, as a user makes it: the other panes folded (the call
  // stack's header still says why the program stopped), the Flags and Names scopes opened.
  for (const pane of ['Watch', 'Call Stack', 'Breakpoints']) await setPane(c, pane, false);
  for (const scope of ['Flags', 'Names']) await openScope(c, scope);
  const shown = await c.waitFor('A, B, X and the flags in VARIABLES', `(() => {
    const rows = ${rowsOf('.debug-variables')}.map((e) => e.textContent.trim());
    const has = (name) => rows.some((r) => new RegExp('^' + name + ' =').test(r));
    return ['A', 'B', 'X', 'E', 'F', 'H', 'I', 'N', 'Z', 'V', 'C', 'TOTAL'].every(has) ? rows : null;
  })()`);
  say('VARIABLES:', shown.join(' | '));
  // The first entry is next: X at TABLE, B the count, A and Z from the CLRA.
  for (const row of ['A =$00', 'B =$10', 'X =$1029', 'Z =true', 'C =false'])
    if (!shown.includes(row)) throw new Error(`VARIABLES shows no ${row}`);
  await c.key('Escape', 'Escape', 27);
  await sleep(800);
  await c.screenshot(screenshotFile);
  say('screenshot', screenshotFile);

  // Once round the loop and back: the second entry is next, then reverse continue to the first again.
  const registers = `${rowsOf('.debug-variables')}.map((e) => e.textContent.trim()).filter((r) => /^[ABX] =/.test(r)).join(' ')`;
  await c.key('F5', 'F5', 116);
  await c.waitFor('the second stop on NEXT', `${registers} === 'A =$00 B =$0f X =$102a' && ${pausedLine} === 12`, 20000);
  say('continued to NEXT again:', await c.evaluate(registers));
  await c.click(await c.waitFor('the Reverse button', toolbarButton('Reverse'), 5000));
  await c.waitFor('the first stop again', `${registers} === 'A =$00 B =$10 X =$1029' && ${pausedLine} === 12`, 20000);
  say('reverse continue to the first stop:', await c.evaluate(registers));

  // Off NEXT, onto the JSR that prints the total, and continue there.
  await toggleBreakpoint(c, 'NEXT');
  await toggleBreakpoint(c, 'JSR PUTHEX4');
  await c.key('F5', 'F5', 116);
  await c.waitFor('the stop on the JSR', `${pausedLine} === 21`, 20000);
  say('paused on line 21 (JSR PUTHEX4)');
  await c.key('F10', 'F10', 121);
  await c.waitFor('the step over the JSR', `${pausedLine} === 22`, 20000);
  const printed = await c.waitFor("the program's output in the debug console", `(() => { const t = ${debugConsole}; return /087f/i.test(t) ? t : null; })()`, 10000);
  say('stepped over the JSR to line 22; debug console:', JSON.stringify(printed));
  await c.click(await c.waitFor('the Step Back button', toolbarButton('Step Back'), 5000));
  await c.waitFor('the step back', `${pausedLine} === 21`, 20000);
  const after = await c.evaluate(debugConsole);
  if (!/087f/i.test(after)) throw new Error('the output printed before the step back is gone: ' + JSON.stringify(after));
  say('stepped back to line 21; the output stays');
  await c.key('F5', 'F5', 116);
  await c.waitFor('the end of the session', `!${toolbarShown}`, 20000);
  say('ended; debug console:', JSON.stringify(await c.evaluate(debugConsole)));

  // A program that reads a line: it asks in the debug console, and what is typed there is its line.
  await c.key('p', 'KeyP', 80, 2);
  await c.waitFor('quick open', `!!document.querySelector('.quick-input-widget input')`, 5000);
  await c.send('Input.insertText', { text: 'key.asm' });
  await c.waitFor('key.asm in quick open', `[...document.querySelectorAll('.quick-input-list .monaco-list-row')].some((e) => e.textContent.includes('key.asm'))`, 5000);
  await c.key('Enter', 'Enter', 13);
  await c.waitFor('key.asm in the editor', `document.querySelector('.tab.active')?.textContent.includes('key.asm')`);
  await sleep(500);
  await c.key('F5', 'F5', 116);
  await c.waitFor('the question in the debug console', `/press a key: /.test(${debugConsole})`, 20000);
  const input = await c.waitFor('the debug console input', `(() => {
    const e = document.querySelector('.repl-input-wrapper');
    if (!e) return null;
    const b = e.getBoundingClientRect();
    return { x: b.x + 40, y: b.y + b.height / 2 };
  })()`);
  await c.click(input);
  await sleep(300);
  await c.send('Input.insertText', { text: 'q' });
  await c.key('Enter', 'Enter', 13);
  const answer = await c.waitFor("the program's answer", `(() => { const t = ${debugConsole}; return /you pressed q, code 71/.test(t) ? t : null; })()`, 20000);
  await c.waitFor('the end of the session', `!${toolbarShown}`, 20000);
  say('key.asm read q from the debug console:', JSON.stringify(answer));
  const problems = await c.evaluate(notifications);
  if (problems) say('notifications:', problems);
  c.close();
}

// A failure says what the workbench showed then, and leaves its picture beside the screenshot.
main().then(() => process.exit(0), async (e) => {
  console.error('FAILED:', e.message);
  if (page) {
    for (const [what, expression] of [['notifications', notifications], ['call stack', callStack],
      ['variables', variables], ['debug console', debugConsole], ['current line', pausedLine]])
      console.error(`  ${what}:`, JSON.stringify(await page.evaluate(expression).catch((x) => x.message)));
    await page.screenshot(screenshotFile.replace(/\.png$/, '-failed.png')).catch(() => {});
  }
  process.exit(1);
});

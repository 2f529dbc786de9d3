// The language client of the VS Code extension in VS Code itself (code-server in headless Chromium, the
// harness of tests/debugadapter/editors/code-server/), as a student uses it on sum.asm: hover over an LDA
// shows the instruction's description text and cycles; F12 on NEXT in BNE NEXT goes to NEXT's line; a
// mnemonic misspelt as LDAX gets ferrox-asm's error, as a squiggle on its line and in the Problems panel.
// Every check reads what the workbench shows.
//   node --experimental-websocket vscode_drive.js DEVTOOLS_PORT WORKBENCH_URL SCREENSHOT.png
const path = require('node:path');
const harness = path.join(__dirname, '../../debugadapter/editors/code-server');
const { connect, sleep } = require(path.join(harness, 'cdp.js'));
const { lineWith, wordOn, cursorLine, notifications, openFromExplorer } = require(path.join(harness, 'workbench.js'));

const [port, url, screenshotFile] = process.argv.slice(2);
const t0 = Date.now();
const say = (...words) => console.log(`${((Date.now() - t0) / 1000).toFixed(1)}s`, ...words);

const hoverText = `[...document.querySelectorAll('.monaco-hover:not(.hidden) .monaco-hover-content')].map((e) => e.textContent).join(' ')`;
const problems = `[...document.querySelectorAll('.markers-panel .monaco-list-row')].map((e) => e.textContent.trim()).join(' | ')`;
// The top of each error squiggle in the editor, and of a line.
const squiggles = `[...document.querySelectorAll('.editor-instance .squiggly-error')].map((e) => Math.round(e.getBoundingClientRect().y))`;
const lineTop = (words) => `(() => { const l = ${lineWith(words)}; return l ? Math.round(l.getBoundingClientRect().y) : null; })()`;

// The mouse over a word until the hover shows what is asked (the server may still be reading the file
// when the first hover asks).
async function hoverUntil(c, words, word, shows) {
  const at = await c.waitFor(`${word} on the line ${words}`, wordOn(words, word));
  for (let attempt = 0; attempt < 10; attempt++) {
    await c.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 5, y: 5 });
    await sleep(200);
    for (let k = 0; k < 3; k++) {
      await c.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: at.x + k, y: at.y });
      await sleep(100);
    }
    const text = await c.waitFor(`the hover over ${word}`, `(() => { const t = ${hoverText}; return ${JSON.stringify(shows)}.every((s) => t.includes(s)) ? t : null; })()`, 3000).catch(() => null);
    if (text) return text;
  }
  throw new Error(`the hover over ${word} never showed ${shows.join(', ')}; it showed: ${await c.evaluate(hoverText)}`);
}

let page;  // for the account of a failure

async function main() {
  const c = await connect(port);
  page = c;
  await c.send('Page.enable');
  await c.send('Runtime.enable');
  await c.send('Emulation.setDeviceMetricsOverride', { width: 1400, height: 1000, deviceScaleFactor: 1, mobile: false });
  await c.send('Page.navigate', { url });
  say('sum.asm open, language:', await openFromExplorer(c, 'sum.asm'));

  // 1. Hover over the LDA of NEXT's line: ferrox-asm's hover for lda ,X+ as it was assembled.
  const hover = await hoverUntil(c, 'NEXT LDA', 'LDA',
    ['lda ,X+ (Indexed (Non Ind.) Auto Inc +1)', '4+2 cycles (2 for the indexed form)', 'opcode a6']);
  say('hover over LDA:', JSON.stringify(hover));
  await c.screenshot(screenshotFile);
  // The file as it is assembles cleanly (board.inc found): no error marked yet.
  const before = await c.evaluate(squiggles);
  if (before.length) throw new Error(`sum.asm has error squiggles before any change: ${before}`);
  await c.key('Escape', 'Escape', 27);
  await c.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 5, y: 5 });

  // 2. F12 on NEXT in BNE NEXT: the cursor goes to line 12, where NEXT is defined. A key that arrives
  // while the workbench is busy is lost, so it is pressed again while the cursor stays.
  let moved = null;
  for (let attempt = 0; attempt < 5 && !moved; attempt++) {
    await c.click(await c.waitFor('NEXT in BNE NEXT', wordOn('BNE NEXT', 'NEXT')));
    await c.waitFor('the cursor on line 19', `${cursorLine} === 19`, 3000);
    await sleep(300);
    await c.key('F12', 'F12', 123);
    moved = await c.waitFor('the cursor on NEXT\'s line', `${cursorLine} === 12`, 3000).catch(() => null);
  }
  if (!moved) throw new Error(`F12 on NEXT left the cursor on line ${await c.evaluate(cursorLine)}`);
  say('F12 on NEXT in BNE NEXT: cursor on line 12');

  // 3. LDA TOTAL misspelt LDAX TOTAL: ferrox-asm's error, squiggled on that line and in the Problems panel
  // (its row: the message, the source, the position).
  await c.click(await c.waitFor('LDA TOTAL', wordOn('LDA TOTAL', 'LDA', true)));
  await sleep(300);
  await c.send('Input.insertText', { text: 'X' });
  await c.waitFor('the typo in the editor', `!!${lineWith('LDAX TOTAL')}`, 5000);
  const top = await c.evaluate(lineTop('LDAX TOTAL'));
  await c.waitFor('an error squiggle on the LDAX line', `${squiggles}.some((y) => Math.abs(y - ${top}) < 6)`, 20000);
  say('error squiggle on the LDAX line');
  await c.key('M', 'KeyM', 77, 2 | 8);  // Ctrl+Shift+M: the Problems panel
  const listed = await c.waitFor("ferrox-asm's message in the Problems panel",
    `(() => { const t = ${problems}; return t.includes(${JSON.stringify("unknown mnemonic 'LDAX'ferrox-asm[Ln 15, Col 9]")}) ? t : null; })()`, 10000);
  say('Problems:', JSON.stringify(listed));
  const shown = await c.evaluate(notifications);
  if (shown) say('notifications:', shown);
  c.close();
}

// A failure says what the workbench showed then, and leaves its picture beside the screenshot.
main().then(() => process.exit(0), async (e) => {
  console.error('FAILED:', e.message);
  if (page) {
    for (const [what, expression] of [['notifications', notifications], ['hover', hoverText], ['problems', problems],
      ['cursor line', cursorLine], ['squiggles', squiggles]])
      console.error(`  ${what}:`, JSON.stringify(await page.evaluate(expression).catch((x) => x.message)));
    await page.screenshot(screenshotFile.replace(/\.png$/, '-failed.png')).catch(() => {});
  }
  process.exit(1);
});

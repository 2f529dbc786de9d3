// What the code-server tests read from VS Code's workbench and do in it as a user would: find a line of
// the editor, a word on it, open a file from the explorer. Page-side parts are source text for
// Runtime.evaluate.
const { sleep } = require('./cdp.js');

const rowsOf = (selector) => `[...document.querySelectorAll(${JSON.stringify(selector + ' .monaco-list-row')})]`;

// The editor's line that starts with these words (spaces as any white space), as an expression.
const lineWith = (words) => `[...document.querySelectorAll('.editor-instance .view-line')]
    .find((e) => e.textContent.replace(/\\s+/g, ' ').trim().startsWith(${JSON.stringify(words)}))`;

// The centre of that line, a little into it.
const lineCentre = (words) => `(() => {
  const line = ${lineWith(words)};
  if (!line) return null;
  const b = line.getBoundingClientRect();
  return { x: b.x + 120, y: b.y + b.height / 2 };
})()`;

// A point inside a word of that line (in its second character, or just past its end with after = true).
const wordOn = (words, word, after = false) => `(() => {
  const line = ${lineWith(words)};
  if (!line) return null;
  const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
  for (let t = walker.nextNode(); t; t = walker.nextNode()) {
    const i = t.textContent.search(new RegExp('\\\\b' + ${JSON.stringify(word)} + '\\\\b'));
    if (i < 0) continue;
    const range = document.createRange();
    range.setStart(t, i);
    range.setEnd(t, i + ${JSON.stringify(word)}.length);
    const b = range.getBoundingClientRect();
    return { x: ${after} ? b.right : b.x + b.width / ${JSON.stringify(word)}.length * 1.5, y: b.y + b.height / 2 };
  }
  return null;
})()`;

// The cursor's line and column as the status bar shows them ("Ln 12, Col 9").
const cursorLine = `(() => {
  const item = [...document.querySelectorAll('.statusbar-item')].map((e) => e.textContent).find((s) => /^Ln \\d+, Col \\d+/.test(s.trim()));
  return item ? Number(/Ln (\\d+)/.exec(item)[1]) : null;
})()`;

const notifications = `[...document.querySelectorAll('.notification-list-item-message')].map((e) => e.textContent).join(' | ')`;

// Opens a file of the workspace by a click in the explorer, and waits until the extension has given it
// its language: keys sent before that are lost. Returns the status bar's language item.
async function openFromExplorer(c, name) {
  const row = await c.waitFor('the explorer', `(() => {
    const r = ${rowsOf('.explorer-folders-view')}.find((e) => e.textContent.trim() === ${JSON.stringify(name)});
    if (!r) return null;
    const b = r.getBoundingClientRect();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  })()`, 60000);
  await c.click(row);
  await c.waitFor(`${name} in the editor`, `document.querySelector('.tab.active')?.textContent.includes(${JSON.stringify(name)})`);
  const language = await c.waitFor('the language in the status bar',
    `[...document.querySelectorAll('.statusbar-item')].map((e) => e.getAttribute('aria-label') || '').find((s) => /6809/.test(s))`);
  await sleep(500);
  return language;
}

module.exports = { rowsOf, lineWith, lineCentre, wordOn, cursorLine, notifications, openFromExplorer };

// ferrox --dap over stdio, driven by Microsoft's DAP test client (DebugClient of
// @vscode/debugadapter-testsupport) as an editor drives it: a whole session on examples/sum.asm, then
// a client that ends the adapter with SIGTERM and no disconnect (Emacs's dap-mode does).
// usage: node session.js FERROX EXAMPLES_FOLDER
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const [ferrox, examples] = process.argv.slice(2);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'ferrox-dapclient-'));
const program = path.join(folder, 'sum.asm');
fs.copyFileSync(path.join(examples, 'sum.asm'), program);

// Sends the request and waits for the stop it leads to (listening before sending: the event may come
// in the same read as the response).
async function stoppedAt(dc, send, reason, line) {
  const [event] = await Promise.all([dc.waitForEvent('stopped'), send()]);
  assert.strictEqual(event.body.reason, reason);
  const stack = await dc.stackTraceRequest({ threadId: 1 });
  assert.strictEqual(stack.body.stackFrames[0].line, line, JSON.stringify(stack.body.stackFrames[0]));
  return stack.body.stackFrames;
}

async function registers(dc, frameId) {
  const scopes = await dc.scopesRequest({ frameId });
  assert.deepStrictEqual(scopes.body.scopes.map(s => s.name), ['Registers', 'Flags', 'Names']);
  const vars = await dc.variablesRequest({ variablesReference: scopes.body.scopes[0].variablesReference });
  return Object.fromEntries(vars.body.variables.map(v => [v.name, v.value]));
}

async function wholeSession() {
  const dc = new DebugClient(ferrox, '--dap', 'ferrox', {}, true);
  dc.defaultTimeout = 10000;
  await dc.start();
  await Promise.all([
    dc.configurationSequence(),
    dc.launch({ program, stopOnEntry: true }),
    dc.assertStoppedLocation('entry', { path: program, line: 7 }),
  ]);
  const set = await dc.setBreakpointsRequest({ source: { path: program }, breakpoints: [{ line: 12 }] });
  assert.ok(set.body.breakpoints[0].verified);
  assert.strictEqual(set.body.breakpoints[0].line, 12);

  const frames = await stoppedAt(dc, () => dc.continueRequest({ threadId: 1 }), 'breakpoint', 12);
  assert.strictEqual(frames[0].name, 'START');
  let regs = await registers(dc, frames[0].id);
  assert.strictEqual(regs.X, '$1029');
  assert.strictEqual(regs.B, '$10');
  const watched = await dc.evaluateRequest({ expression: 'word(TOTAL)', context: 'watch', frameId: frames[0].id });
  assert.strictEqual(watched.body.result, '$00 (0)');

  await stoppedAt(dc, () => dc.nextRequest({ threadId: 1 }), 'step', 13);
  regs = await registers(dc, 0);
  assert.strictEqual(regs.X, '$102a');
  await stoppedAt(dc, () => dc.stepBackRequest({ threadId: 1 }), 'step', 12);
  regs = await registers(dc, 0);
  assert.strictEqual(regs.X, '$1029');

  await dc.setBreakpointsRequest({ source: { path: program }, breakpoints: [] });
  const ended = Promise.all([dc.assertOutput('stdout', '087f'), dc.waitForEvent('exited'), dc.waitForEvent('terminated')]);
  await dc.continueRequest({ threadId: 1 });
  const [, exited] = await ended;
  assert.strictEqual(exited.body.exitCode, 0);
  await dc.stop();
}

// A framed request, as a client writes it.
function frame(seq, command, args) {
  const body = JSON.stringify({ seq, type: 'request', command, arguments: args });
  return `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`;
}

async function killedWithoutDisconnect() {
  const log = path.join(folder, 'killed.log');
  const adapter = spawn(ferrox, ['--dap'], { stdio: ['pipe', 'pipe', 'inherit'] });
  let received = '';
  adapter.stdout.on('data', d => { received += d; });
  const exited = new Promise(resolve => adapter.on('exit', (code, signal) => resolve({ code, signal })));
  adapter.stdin.write(frame(1, 'initialize', { adapterID: 'ferrox' }));
  adapter.stdin.write(frame(2, 'launch', { program, log }));
  adapter.stdin.write(frame(3, 'setBreakpoints', { source: { path: program }, breakpoints: [{ line: 20 }] }));
  adapter.stdin.write(frame(4, 'configurationDone', {}));
  for (let t = 0; !received.includes('"reason":"breakpoint"') && t < 100; ++t) await new Promise(r => setTimeout(r, 50));
  assert.ok(received.includes('"reason":"breakpoint"'), received);
  adapter.kill('SIGTERM');  // stopped in the middle of the logged run
  const end = await Promise.race([exited, new Promise(r => setTimeout(() => r('still running'), 5000))]);
  assert.deepStrictEqual(end, { code: 0, signal: null });
  assert.ok(fs.statSync(log).size > 0, 'the log is written');
  assert.ok(!received.includes('"event":"exited"'), 'the program had not ended');
}

(async () => {
  const t0 = Date.now();
  await wholeSession();
  await killedWithoutDisconnect();
  fs.rmSync(folder, { recursive: true, force: true });
  console.log(`DebugClient session on sum.asm: OK in ${Date.now() - t0} ms`);
  process.exit(0);  // DebugClient.stop leaves a timer behind that would keep node up for seconds
})().catch(e => {
  console.error('FAIL', e);
  process.exit(1);
});

// The extension's problem matcher $ferrox-asm against what ferrox-asm really prints: each error and
// warning of a program (and of a file it includes) becomes a problem with its file, line, severity and
// message, and nothing else does.
//   node problem_matcher_test.mjs FERROX_ASM PACKAGE.json
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [ferroxAsm, manifest] = process.argv.slice(2).map((p) => resolve(p));
const matcher = JSON.parse(readFileSync(manifest, 'utf8')).contributes.problemMatchers.find((m) => m.name === 'ferrox-asm');
const pattern = new RegExp(matcher.pattern.regexp);

const work = mkdtempSync(join(tmpdir(), 'ferrox-matcher-'));
mkdirSync(join(work, 'sub'));
writeFileSync(join(work, 'sub', 'parts.inc'), '        LDA     #1\n        BAR\n');
writeFileSync(join(work, 'main.asm'), [
  '        ORG     $1000',
  'START   LDA     #$1234       too wide: a warning',
  '        INCLUDE "sub/parts.inc"',
  '        FOO',
  '        LDX     NOWHERE',
  '        END     START',
  ''].join('\n'));

function printed(args) {
  try {
    execFileSync(ferroxAsm, args, { cwd: work, stdio: ['ignore', 'pipe', 'pipe'] });
    return '';
  } catch (e) {
    return e.stderr.toString();
  }
}

function problemsOf(text) {
  return text.split('\n').filter((l) => l !== '').flatMap((line) => {
    const m = pattern.exec(line);
    if (!m) return [];
    const p = matcher.pattern;
    return [{ file: m[p.file], line: Number(m[p.line]), severity: m[p.severity], message: m[p.message] }];
  });
}

const expected = [
  { file: 'main.asm', line: 2, severity: 'warning', message: /truncated to 8 bits/ },
  { file: 'sub/parts.inc', line: 2, severity: 'error', message: /^unknown mnemonic 'BAR'/ },
  { file: 'main.asm', line: 4, severity: 'error', message: /^unknown mnemonic 'FOO'$/ },
  { file: 'main.asm', line: 5, severity: 'error', message: /^undefined symbol 'NOWHERE'/ },
];

let failures = 0;
const fail = (why) => { console.log('FAIL: ' + why); failures++; };
const output = printed(['main.asm']);
const problems = problemsOf(output);
console.log(output);
if (problems.length !== expected.length) fail(`${problems.length} problems for ${expected.length} lines`);
for (const want of expected) {
  const found = problems.find((p) => p.file === want.file && p.line === want.line);
  if (!found) fail(`nothing at ${want.file}:${want.line}`);
  else if (found.severity !== want.severity || !want.message.test(found.message))
    fail(`${want.file}:${want.line} read as ${found.severity}: ${found.message}`);
}
// A line without a place (a file that cannot be opened) is no problem in a file.
const unplaced = printed(['missing.asm']);
if (!/cannot open/.test(unplaced)) fail('ferrox-asm did not say it cannot open missing.asm: ' + unplaced);
if (problemsOf(unplaced).length !== 0) fail('a line without a place became a problem: ' + unplaced);

rmSync(work, { recursive: true, force: true });
if (failures) process.exit(1);
console.log(`${problems.length} problems read as ferrox-asm wrote them`);

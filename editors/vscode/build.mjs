// Stages the extension for packing: the client bundled with its npm dependencies into one file
// (dist/extension.js, so that the .vsix needs no node_modules), the grammar that ferrox-vscode-grammar
// wrote from the instruction table, and the manifest. Then vsce packs the stage, offline.
//   node build.mjs GRAMMAR.json STAGE_FOLDER OUTPUT.vsix
import { build } from 'esbuild';
import { copyFileSync, mkdirSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [grammar, stage, vsix] = process.argv.slice(2).map((p) => resolve(p));
rmSync(stage, { recursive: true, force: true });
mkdirSync(join(stage, 'syntaxes'), { recursive: true });
await build({
  entryPoints: [join(here, 'src', 'extension.js')],
  bundle: true,
  platform: 'node',
  format: 'cjs',
  target: 'node18',
  external: ['vscode'],
  outfile: join(stage, 'dist', 'extension.js'),
  logLevel: 'warning',
});
for (const file of ['package.json', 'language-configuration.json', 'README.md'])
  copyFileSync(join(here, file), join(stage, file));
copyFileSync(grammar, join(stage, 'syntaxes', 'ferrox6809.tmLanguage.json'));
execFileSync(join(here, 'node_modules', '.bin', 'vsce'),
  ['package', '--no-dependencies', '--allow-missing-repository', '--skip-license', '--out', vsix], { cwd: stage, stdio: 'inherit' });

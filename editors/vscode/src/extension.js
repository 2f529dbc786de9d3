// The ferrox 6809 extension: the language client that starts ferrox-asm --lsp for 6809 sources, and the
// debugger (ferrox --dap, src/debugger.js) beside it.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');
const { registerDebugger } = require('./debugger');

let client;

// ferrox-asm's options from the settings, as the server reads them (under "ferrox").
function serverSettings() {
  const c = vscode.workspace.getConfiguration('ferrox');
  return {
    ferrox: {
      as9: c.get('as9'),
      includeFolders: c.get('includeFolders'),
      definitions: c.get('definitions'),
      warnings: c.get('warnings'),
    },
  };
}

function startLanguageClient(context) {
  const program = vscode.workspace.getConfiguration('ferrox').get('assembler') || 'ferrox-asm';
  const server = { command: program, args: ['--lsp'] };
  client = new LanguageClient('ferrox-asm', 'ferrox-asm', { run: server, debug: server }, {
    documentSelector: [{ language: 'ferrox6809' }],
    initializationOptions: serverSettings(),
    synchronize: { configurationSection: 'ferrox' },
  });
  context.subscriptions.push(vscode.workspace.onDidChangeConfiguration((e) => {
    if (e.affectsConfiguration('ferrox') && client) {
      client.sendNotification('workspace/didChangeConfiguration', { settings: serverSettings() });
    }
  }));
  return client.start();
}

function activate(context) {
  // The debugger first, and not hung on the language server: it works where ferrox-asm --lsp cannot
  // start (the client has shown its own error then).
  registerDebugger(context);
  return startLanguageClient(context).catch(() => undefined);
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };

// The ferrox 6809 extension: the language client that starts ferrox-asm --lsp for 6809 sources. A
// debugger (ferrox --dap) is contributed beside it in the same extension, under its own section.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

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
  return startLanguageClient(context);
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };

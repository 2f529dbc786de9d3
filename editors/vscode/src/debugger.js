// The debugger half of the extension: VS Code starts `ferrox --dap` (the setting ferrox.simulator names
// another ferrox) and speaks the Debug Adapter Protocol with it over standard input and output. F5 on a
// 6809 source without a launch.json debugs that source.
const vscode = require('vscode');

const LANGUAGE = 'ferrox6809';

function simulatorFor(folder) {
  return vscode.workspace.getConfiguration('ferrox', folder ? folder.uri : undefined).get('simulator') || 'ferrox';
}

const adapterFactory = {
  createDebugAdapterDescriptor(session) {
    // The adapter runs in the workspace folder, where a student's terminal would run ferrox; the
    // launch's own cwd is the adapter's to apply.
    const folder = session.workspaceFolder;
    const options = folder ? { cwd: folder.uri.fsPath } : undefined;
    return new vscode.DebugAdapterExecutable(simulatorFor(folder), ['--dap'], options);
  },
};

const configurationProvider = {
  // F5 with no launch.json arrives here with an empty configuration: debug the open source.
  resolveDebugConfiguration(folder, config) {
    if (!config.type && !config.request && !config.name) {
      const editor = vscode.window.activeTextEditor;
      if (editor && editor.document.languageId === LANGUAGE) {
        config.type = 'ferrox';
        config.request = 'launch';
        config.name = 'ferrox: debug this program';
        config.program = '${file}';
      }
    }
    if (!config.program) {
      return vscode.window
        .showInformationMessage('Open a 6809 source (.asm) to debug it, or name one as "program" in launch.json.')
        .then(() => undefined);
    }
    return config;
  },
};

function registerDebugger(context) {
  context.subscriptions.push(
    vscode.debug.registerDebugAdapterDescriptorFactory('ferrox', adapterFactory),
    vscode.debug.registerDebugConfigurationProvider('ferrox', configurationProvider),
  );
}

module.exports = { registerDebugger };

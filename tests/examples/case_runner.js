// Runs one case of an example test, as CTest registers them:
//   node <test>.js --list                                 the cases, "<name> wine|node" a line
//   node <test>.js --bin DIR --wine-run PATH <name>       runs one
// A case gets its own temporary folder, whose name has spaces and Cyrillic
// letters as a user's folders may, removed whatever the outcome. A "wine"
// case runs Windows programs; CTest gives it a Wine prefix of its own.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

// A script that starts a Windows program of the build under Wine. The
// examples take a program's path and start it as they would webpass.exe on
// Windows; here the path is this script's.
function windowsProgram(context, exePath) {
  const quote = (text) => `'${text.replace(/'/g, `'\\''`)}'`;
  const script = path.join(context.folder, `${path.basename(exePath, '.exe')}.sh`);
  fs.writeFileSync(script, `#!/bin/sh\nexec ${quote(context.wineRun)} ${quote(exePath)} "$@"\n`, { mode: 0o755 });
  return script;
}

function parseArguments(argv) {
  const options = { names: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--list') options.list = true;
    else if (argv[i] === '--bin') options.bin = argv[++i];
    else if (argv[i] === '--wine-run') options.wineRun = argv[++i];
    else options.names.push(argv[i]);
  }
  return options;
}

// cases: { name: { wine: boolean, run: async (context) => {} } }
function runCase(cases) {
  const options = parseArguments(process.argv.slice(2));
  if (options.list) {
    for (const [name, { wine }] of Object.entries(cases)) console.log(`${name} ${wine ? 'wine' : 'node'}`);
    return;
  }
  const fail = (message) => {
    console.error(message);
    process.exitCode = 1;
  };
  if (options.names.length !== 1 || !cases[options.names[0]]) {
    fail(`usage: ${path.basename(process.argv[1])} --bin DIR --wine-run PATH <case>; cases: ${Object.keys(cases).join(' ')}`);
    return;
  }
  const testCase = cases[options.names[0]];
  if (testCase.wine && !(options.bin && options.wineRun)) {
    fail('a case that runs Windows programs needs --bin and --wine-run');
    return;
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zarven examples Игра '));
  const removeFolder = () => fs.rmSync(folder, { recursive: true, force: true });
  // Ctrl+C, or a run being stopped, leaves nothing behind either.
  for (const [signal, status] of [['SIGINT', 130], ['SIGTERM', 143]]) {
    process.once(signal, () => {
      removeFolder();
      process.exit(status);
    });
  }
  const context = { folder, bin: options.bin, wineRun: options.wineRun };
  Promise.resolve()
    .then(() => testCase.run(context))
    .then(() => console.log(`passed: ${options.names[0]}`),
          (error) => fail(`FAILED: ${options.names[0]}\n${error && error.stack ? error.stack : error}`))
    .finally(removeFolder);
}

module.exports = { runCase, windowsProgram };

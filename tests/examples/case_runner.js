// Runs one case of an example test, as CTest registers them:
//   node <test>.js --list                                 the cases, "<name> wine|node" a line
//   node <test>.js --release DIR --testkit DIR --fixtures DIR --wine-run PATH <name>
//                                                         runs one
// DIR: the release zip and the test kit zip, unpacked; the update archives.
// A case gets its own temporary folder, whose name has spaces and Cyrillic
// letters as a user's folders may, removed whatever the outcome. A "wine"
// case runs Windows programs; CTest gives it a Wine prefix of its own.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

// The path that starts a Windows program under Wine: the test kit's
// under-wine.sh copied beside it, as a launcher team would use it. The
// examples take a program's path and start it as they would webpass.exe on
// Windows; here the path is the copy's. It runs the program through the
// build's wine-run (WINE), in the case's own prefix.
function windowsProgram(context, exePath) {
  const script = path.join(path.dirname(exePath), `${path.basename(exePath, '.exe')}.sh`);
  fs.copyFileSync(path.join(context.testkit, 'under-wine.sh'), script);
  return script;
}

function parseArguments(argv) {
  const options = { names: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--list') options.list = true;
    else if (argv[i] === '--release') options.release = argv[++i];
    else if (argv[i] === '--testkit') options.testkit = argv[++i];
    else if (argv[i] === '--fixtures') options.fixtures = argv[++i];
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
    fail(`usage: ${path.basename(process.argv[1])} --release DIR --testkit DIR --fixtures DIR --wine-run PATH <case>;` +
         ` cases: ${Object.keys(cases).join(' ')}`);
    return;
  }
  const testCase = cases[options.names[0]];
  if (testCase.wine && !(options.release && options.testkit && options.fixtures && options.wineRun)) {
    fail('a case that runs Windows programs needs --release, --testkit, --fixtures and --wine-run');
    return;
  }
  if (options.wineRun) process.env.WINE = options.wineRun;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zarven examples Игра '));
  const removeFolder = () => fs.rmSync(folder, { recursive: true, force: true });
  // Ctrl+C, or a run being stopped, leaves nothing behind either.
  for (const [signal, status] of [['SIGINT', 130], ['SIGTERM', 143]]) {
    process.once(signal, () => {
      removeFolder();
      process.exit(status);
    });
  }
  const context = { folder, release: options.release, testkit: options.testkit, fixtures: options.fixtures };
  Promise.resolve()
    .then(() => testCase.run(context))
    .then(() => console.log(`passed: ${options.names[0]}`),
          (error) => fail(`FAILED: ${options.names[0]}\n${error && error.stack ? error.stack : error}`))
    .finally(removeFolder);
}

module.exports = { runCase, windowsProgram };

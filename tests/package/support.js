// What every package test shares: each case is a node:test test, run as
// CTest registers them, one case a process:
//   ZARVEN_LIST_CASES=1 node <file>.test.js        the cases, "<name> wine|node" a line
//   node --test --test-name-pattern='^<name>$' <file>.test.js
// with, in the environment, ZARVEN_PACKAGE (the packed tarball), ZARVEN_TESTKIT
// (the test kit, unpacked), ZARVEN_FIXTURES (the update archives) and, for a
// "wine" case, WINE (the build's wine-run; CTest gives the case a Wine prefix
// of its own).
//
// A case gets its own temporary folder, whose name has spaces and Cyrillic
// letters as a user's folders may, removed whatever the outcome; the tarball
// is installed there with npm, as a launcher team installs it, and the case
// gets the installed module.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test } = require('node:test');

function required(variable) {
  const value = process.env[variable];
  if (!value) throw new Error(`${variable} is not set: see tests/package/support.js`);
  return value;
}

// Installs the tarball into `folder` and returns the package's folder there.
function installPackage(folder) {
  fs.writeFileSync(path.join(folder, 'package.json'), '{ "private": true }\n');
  execFileSync('npm', ['install', '--offline', '--ignore-scripts', '--no-audit', '--no-fund', '--loglevel=error',
    '--cache', path.join(folder, '.npm-cache'), required('ZARVEN_PACKAGE')], { cwd: folder, stdio: 'inherit' });
  return path.join(folder, 'node_modules', 'zarven-tools');
}

// The path that starts a Windows program under Wine: the test kit's
// under-wine.sh copied beside it, as a launcher team would use it. The module
// takes a program's path and starts it as it would webpass.exe on Windows;
// here the path is the copy's.
function windowsProgram(context, exePath) {
  const script = path.join(path.dirname(exePath), `${path.basename(exePath, '.exe')}.sh`);
  fs.copyFileSync(path.join(context.testkit, 'under-wine.sh'), script);
  return script;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// cases: { name: { wine: boolean, run: async (context) => {} } }
// context: { folder, testkit, fixtures, packageFolder, tools (the module) }
function registerCases(cases) {
  if (process.env.ZARVEN_LIST_CASES) {
    for (const [name, { wine }] of Object.entries(cases)) console.log(`${name} ${wine ? 'wine' : 'node'}`);
    return;
  }
  let folder = null;
  // Ctrl+C, or a run being stopped, leaves nothing behind either.
  for (const [signal, status] of [['SIGINT', 130], ['SIGTERM', 143]]) {
    process.once(signal, () => {
      if (folder) fs.rmSync(folder, { recursive: true, force: true });
      process.exit(status);
    });
  }
  for (const [name, testCase] of Object.entries(cases)) {
    test(name, async () => {
      if (testCase.wine) required('WINE');
      folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zarven package Игра '));
      try {
        const packageFolder = installPackage(folder);
        const context = {
          folder,
          packageFolder,
          tools: require(packageFolder),
          testkit: required('ZARVEN_TESTKIT'),
          fixtures: required('ZARVEN_FIXTURES'),
        };
        await testCase.run(context);
      } finally {
        fs.rmSync(folder, { recursive: true, force: true });
        folder = null;
      }
    });
  }
}

// The updater's outcome table, whose texts the native test
// OutcomeTable.PackageCopy pins; the tarball carries the same file.
const outcomeTable = require(path.join(__dirname, '..', '..', 'package', 'outcomes.json'));

// A line of the updater's log as it writes it, CR LF ended: the last line of
// the outcome `name`, or the line of the table's `lines` so keyed, with
// `detail` where it has one.
function updaterLine(name, detail) {
  const row = outcomeTable.outcomes.find((outcome) => outcome.name === name) || outcomeTable.lines[name];
  if (!row) throw new Error(`the outcome table has no line ${name}`);
  return `${row.detail === null ? row.line : row.line.replace(`<${row.detail}>`, String(detail))}\r\n`;
}

// What the package's index.d.ts declares, read from its known form with its
// comments left out; a declaration in another form throws, so that none is
// passed over unchecked.
//   exports: { name: 'const' | 'function' | 'class' }, the values it exports
//   outcomes: [[key, value]], the entries of the `Outcome` const
//   codes: { <name>Code: [names] }, each union of error codes
function declarationsOf(packageFolder) {
  const text = fs.readFileSync(path.join(packageFolder, 'index.d.ts'), 'utf8')
    .replace(/\/\*[\s\S]*?\*\//g, '').replace(/\/\/.*$/gm, '');
  const unknown = (what) => { throw new Error(`index.d.ts: ${what} in a form not known here`); };
  const exports = {};
  for (const [statement] of text.matchAll(/^export\b.*$/gm)) {
    const value = /^export (?:declare )?(const|function|class) (\w+)/.exec(statement);
    if (value) exports[value[2]] = value[1];
    else if (!/^export (?:declare )?(?:type|interface) \w+/.test(statement)) unknown(statement);
  }
  const outcome = /^export declare const Outcome: Readonly<\{([^}]*)\}>;/m.exec(text) || unknown('the Outcome const');
  const outcomes = outcome[1].split(';').map((entry) => entry.trim()).filter((entry) => entry !== '')
    .map((entry) => (/^(\w+): '(\w+)'$/.exec(entry) || unknown(`the Outcome entry ${entry}`)).slice(1));
  const codes = {};
  for (const [, name, union] of text.matchAll(/^export type (\w+Code) =([^;]*);/gm)) {
    codes[name] = union.split('|').map((member) => member.trim()).filter((member) => member !== '')
      .map((member) => (/^'(\w+)'$/.exec(member) || unknown(`the ${name} member ${member}`))[1]);
  }
  return { exports, outcomes, codes };
}

module.exports = { registerCases, windowsProgram, sleep, updaterLine, declarationsOf };

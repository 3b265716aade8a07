// The package inside the launcher's own runtime: each case of
// inside-windows-node.js run by the official Windows Node.js (ZARVEN_WINDOWS_NODE)
// under Wine, through the test kit's in-windows-node.sh as its README says a
// launcher team runs its tests, beside the package installed for the case.
// A case passes only when node's runner printed its summary with the case
// passed.
'use strict';

const assert = require('assert');
const { execFile, spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { registerCases } = require('./support');
const inside = require('./inside-windows-node');

// How a Windows program under Wine names a file of this machine.
const windowsPath = (file) => `Z:${file.replace(/\//g, '\\')}`;

// Runs node.exe with `args` in the case's folder: { status, stdout, stderr }.
function inWindowsNode(context, args, env = {}) {
  const script = path.join(context.folder, 'in-windows-node.sh');
  for (const file of ['in-windows-node.sh', 'under-wine.sh']) {
    fs.copyFileSync(path.join(context.testkit, file), path.join(context.folder, file));
  }
  const runEnv = { ...process.env, WINEPREFIX: process.env.ZARVEN_WINEPREFIX, ...env };
  // Without a display the updater's boxes fail at once rather than wait.
  delete runEnv.DISPLAY;
  return new Promise((resolve) => {
    execFile(script, [process.env.ZARVEN_WINDOWS_NODE, ...args], { cwd: context.folder, env: runEnv },
      (error, stdout, stderr) => resolve({ status: error ? error.code : 0, stdout, stderr }));
  });
}

const cases = {};
for (const name of Object.keys(inside.cases)) {
  cases[`Inside${name}`] = {
    wine: true,
    async run(context) {
      const inner = 'inside-windows-node.js';
      fs.copyFileSync(path.join(__dirname, inner), path.join(context.folder, inner));
      const run = await inWindowsNode(context,
        ['--test', '--test-reporter=tap', `--test-name-pattern=^${name}$`, inner],
        { ZARVEN_TESTKIT: windowsPath(context.testkit), ZARVEN_FIXTURES: windowsPath(context.fixtures),
          ZARVEN_EXAMPLES: windowsPath(process.env.ZARVEN_EXAMPLES) });
      const report = `${run.stdout}\n${run.stderr}`;
      assert.match(run.stdout, /^# pass 1$/m, report);
      assert.match(run.stdout, /^# fail 0$/m, report);
      assert.match(run.stdout, /\n# duration_ms [\d.]+\s*$/, report);
      assert.strictEqual(run.status, 0, report);
    },
  };
}

// A prefix that reports an older Windows gets Windows 10 set, and node.exe
// starts; its output and status come back through files.
cases.SetsWindows10 = {
  wine: true,
  async run(context) {
    // No pipe: a Wine server it starts would hold one open.
    const winecfg = spawn(process.env.WINE, ['winecfg', '/v', 'win7'], { stdio: 'ignore' });
    assert.strictEqual(await new Promise((resolve) => winecfg.once('exit', resolve)), 0);
    const run = await inWindowsNode(context, ['-e', 'console.log(process.platform, process.argv0); process.exit(3)']);
    assert.strictEqual(run.status, 3, run.stderr);
    assert.match(run.stdout, /^win32 /, run.stderr);
  },
};

registerCases(cases);

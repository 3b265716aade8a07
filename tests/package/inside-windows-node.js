// The package's main outcomes as the launcher's main process meets them: run
// by the official Windows Node.js under Wine, through the test kit's
// in-windows-node.sh, with node's test runner:
//   in-windows-node.sh node.exe --test --test-name-pattern='^<name>$' inside-windows-node.js
// The file lies beside the installed package (node_modules). In the
// environment, as Windows paths: ZARVEN_TESTKIT (the kit, unpacked),
// ZARVEN_FIXTURES (the update archives) and ZARVEN_EXAMPLES (examples/). The programs are started as they are,
// .exe files, with no Linux side reachable. windows-node.test.js runs each
// case in a Wine prefix of its own and lists them from `cases` below.
'use strict';

const assert = require('assert');
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const tools = () => require('zarven-tools');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const read = (file) => fs.readFileSync(file);
const fixture = (name) => path.join(process.env.ZARVEN_FIXTURES, name);
const kit = (name) => path.join(process.env.ZARVEN_TESTKIT, name);

// Игра\ZARVEN_LAUNCHER.exe (and its helper), and in resources\ the package's
// updater, app.asar and, when given, app.asar.update.
function installFolder(update) {
  const install = fs.mkdtempSync(path.join(__dirname, 'Игра '));
  const resources = path.join(install, 'resources');
  fs.mkdirSync(resources);
  for (const program of ['ZARVEN_LAUNCHER.exe', 'launcher_helper.exe']) {
    fs.copyFileSync(kit(program), path.join(install, program));
  }
  fs.copyFileSync(tools().programs.updater, path.join(resources, 'updater.exe'));
  fs.copyFileSync(fixture('valid-small.asar'), path.join(resources, 'app.asar'));
  if (update) fs.copyFileSync(fixture(update), path.join(resources, 'app.asar.update'));
  return { install, resources };
}

// The lines of a file that may not exist yet.
function linesOf(file) {
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n').filter((line) => line.trim() !== '') : [];
}

// The kit's hold_file.exe holding `file` of `folder`: resolves once it says it
// holds it, with the process, to be ended by the case.
async function holdFile(file, folder) {
  const holder = spawn(kit('hold_file.exe'), [file, '30000'], { cwd: folder, stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  holder.stdout.on('data', (data) => { output += data; });
  for (let waited = 0; !output.includes('holding'); waited += 50) {
    assert.ok(waited < 30000 && holder.exitCode === null, `hold_file did not hold ${file}: ${output}`);
    await sleep(50);
  }
  return holder;
}

// The stand-in launcher the updater starts again, with no helpers, saying its
// process id in launcher-pids.txt; ended here by that id.
const RELAUNCHED = { ...process.env, STAND_IN_LAUNCHER_ARGS: '--children 0 --pid-file launcher-pids.txt' };
async function endRelaunchedLauncher(resources) {
  const pids = path.join(resources, 'launcher-pids.txt');
  for (let waited = 0; linesOf(pids).length < 1; waited += 100) {
    assert.ok(waited < 30000, 'the updater did not start the launcher again');
    await sleep(100);
  }
  process.kill(Number(linesOf(pids)[0]));
}

const cases = {
  UpdateApplied: async () => {
    const { install, resources } = installFolder('valid-full.asar');
    const startedAt = Date.now();
    await tools().startUpdater({ installFolder: install, env: RELAUNCHED });
    const result = await tools().readUpdateOutcome({ installFolder: install, startedAt, timeoutMs: 40000 });
    assert.strictEqual(result.outcome, 'UPDATED', result.lines.join('\n'));
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture('valid-full.asar'))));
    await endRelaunchedLauncher(resources);
  },
  DamagedRefused: async () => {
    const { install, resources } = installFolder('broken-cut-half.asar');
    const startedAt = Date.now();
    await tools().startUpdater({ installFolder: install });
    const result = await tools().readUpdateOutcome({ installFolder: install, startedAt, timeoutMs: 40000 });
    assert.strictEqual(result.outcome, 'DAMAGED', result.lines.join('\n'));
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture('valid-small.asar'))));
    assert.ok(fs.existsSync(path.join(resources, 'app.asar.update')));
  },
  // On Windows the held update cannot be read: 32, a sharing violation.
  UpdateHeldIsUnreadable: async () => {
    const { install, resources } = installFolder('valid-full.asar');
    const holder = await holdFile('app.asar.update', resources);
    try {
      await tools().startUpdater({ installFolder: install });
      const startedAt = Date.now();
      const result = await tools().readUpdateOutcome({ installFolder: install, startedAt, timeoutMs: 40000 });
      assert.deepStrictEqual([result.outcome, result.systemError], ['UNREADABLE', 32], result.lines.join('\n'));
    } finally {
      holder.kill();
    }
  },
  // A log another updater holds cannot be removed: Windows' sharing holds.
  LogHeldIsAlreadyRunning: async () => {
    const { install, resources } = installFolder('valid-full.asar');
    fs.writeFileSync(path.join(resources, 'updater.log'), '=== Updater started ===\r\n');
    const holder = await holdFile('updater.log', resources);
    try {
      await assert.rejects(tools().startUpdater({ installFolder: install }),
        (error) => error instanceof tools().UpdaterError && error.code === 'ALREADY_RUNNING');
    } finally {
      holder.kill();
    }
  },
  // No updater run at all: told within a second or two, not after 30 s.
  NeverRan: async () => {
    const { install } = installFolder('valid-full.asar');
    const began = Date.now();
    await assert.rejects(tools().readUpdateOutcome({ installFolder: install, startedAt: began - 10000 }),
      (error) => error.code === 'NO_OUTCOME' && error.neverRan === true);
    assert.ok(Date.now() - began < 2000, `answered after ${Date.now() - began} ms`);
  },
  // A launcher that is Node.js itself, as Electron's main process is: started
  // again by the updater with no arguments, its code comes back through
  // NODE_OPTIONS in the environment startUpdater gives.
  NodeLauncherStartedAgain: async () => {
    const { install, resources } = installFolder('valid-full.asar');
    fs.copyFileSync(process.execPath, path.join(install, 'ZARVEN_LAUNCHER.exe'));
    const relaunched = path.join(install, 'relaunched.txt');
    const main = path.join(install, 'main.js');
    fs.writeFileSync(main, `require('fs').writeFileSync(${JSON.stringify(relaunched)}, process.argv.length + ' ' +
      require('path').basename(process.execPath)); process.exit(0);\n`);
    // Inside NODE_OPTIONS' quotes a backslash escapes the next letter.
    const env = { ...process.env, NODE_OPTIONS: `--require "${main.replace(/\\/g, '/')}"` };
    const startedAt = Date.now();
    await tools().startUpdater({ installFolder: install, env });
    const result = await tools().readUpdateOutcome({ installFolder: install, startedAt, timeoutMs: 40000 });
    assert.strictEqual(result.outcome, 'UPDATED', result.lines.join('\n'));
    for (let waited = 0; !fs.existsSync(relaunched); waited += 100) {
      assert.ok(waited < 30000, 'the launcher was not started again');
      await sleep(100);
    }
    assert.strictEqual(fs.readFileSync(relaunched, 'utf8'), '1 ZARVEN_LAUNCHER.exe');
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture('valid-full.asar'))));
  },
  // The example's retry: an unreadable update the first time, so the updater
  // is started again for it, and installed by that second run.
  ExampleRetriesOnce: async () => {
    const exampleFile = path.join(__dirname, 'updater-example.js');
    fs.copyFileSync(path.join(process.env.ZARVEN_EXAMPLES, 'updater.js'), exampleFile);
    const { afterUpdate } = require(exampleFile);
    const { install, resources } = installFolder('valid-full.asar');
    // The example starts the updater in the launcher's own environment.
    process.env.STAND_IN_LAUNCHER_ARGS = RELAUNCHED.STAND_IN_LAUNCHER_ARGS;
    fs.writeFileSync(path.join(resources, 'updater.log'),
      '=== Updater started ===\r\nError: app.asar.update cannot be read (error 32)!\r\n');
    const stored = new Map([['update', { startedAt: Date.now() - 60000, try: 1 }]]);
    const settings = { get: (key) => stored.get(key), set: (key, value) => stored.set(key, value),
      delete: (key) => stored.delete(key) };
    let quits = 0;
    const options = { installFolder: install, settings, log: () => {}, quit: () => { quits += 1; } };
    const first = await afterUpdate(options);
    assert.deepStrictEqual([first.outcome, first.step, quits, stored.get('update').try],
      ['UNREADABLE', 'retry-once', 1, 2]);
    const second = await afterUpdate(options);
    assert.deepStrictEqual([second.outcome, second.step, quits, stored.has('update')], ['UPDATED', 'none', 1, false],
      JSON.stringify(second.result && second.result.lines));
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture('valid-full.asar'))));
    await endRelaunchedLauncher(resources);
  },
  // A launcher's own spawn in the install folder rather than resources.
  StartedInTheInstallFolder: async () => {
    const { install, resources } = installFolder('valid-full.asar');
    const startedAt = Date.now();
    spawn(path.join(resources, 'updater.exe'), [], { cwd: install, detached: true, stdio: 'ignore' }).unref();
    const result = await tools().readUpdateOutcome({ installFolder: install, startedAt, timeoutMs: 20000 });
    assert.strictEqual(result.outcome, 'NOTHING_HERE', result.lines.join('\n'));
  },
  // The loader's status as Node on Windows gives it, unsigned.
  MissingSteamLibrary: async () => {
    const folder = fs.mkdtempSync(path.join(__dirname, 'Лаунчер '));
    const webpassPath = path.join(folder, 'webpass.exe');
    fs.copyFileSync(tools().programs.webpass, webpassPath);
    await assert.rejects(tools().getSteamTicket({ webpassPath }), (error) => {
      assert.strictEqual(error.code, 'NO_RESULT', error.message);
      assert.strictEqual(error.exitCode, tools().WebpassExitCode.DLL_NOT_FOUND);
      assert.match(error.message, /steam_api64\.dll not found/);
      return true;
    });
  },
  // A result line: its code, and the status 0 of a run that ended by itself.
  SteamNotRunning: async () => {
    const folder = fs.mkdtempSync(path.join(__dirname, 'Лаунчер '));
    const webpassPath = path.join(folder, 'webpass.exe');
    fs.copyFileSync(tools().programs.webpass, webpassPath);
    fs.copyFileSync(kit('steam_api64.dll'), path.join(folder, 'steam_api64.dll'));
    const env = { ...process.env, STEAM_STANDIN_SCRIPT: 'init=1' };
    await assert.rejects(tools().getSteamTicket({ webpassPath, env }),
      (error) => error.code === 'NOT_RUNNING' && error.exitCode === 0);
  },
};

if (require.main === module) {
  const { test } = require('node:test');
  for (const [name, run] of Object.entries(cases)) test(name, run);
}

module.exports = { cases };

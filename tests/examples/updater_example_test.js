// examples/updater.js: whole runs of the release's updater.exe under Wine in
// an install folder with the test kit's stand-in launcher, started and read
// back by the example; and the example's reading of logs as the updater
// writes them.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const { runCase, windowsProgram } = require('./case_runner');
const { startUpdater, readUpdateOutcome, UpdaterError } = require('../../examples/updater');

// <case folder>/Игра/ZARVEN_LAUNCHER.exe (and its helper), and in resources/
// the updater, app.asar and, when given, app.asar.update; also the log of an
// earlier run that was refused, which must not be taken for this run's.
function installFolder(context, update) {
  const install = path.join(context.folder, 'Игра');
  const resources = path.join(install, 'resources');
  fs.mkdirSync(resources, { recursive: true });
  for (const program of ['ZARVEN_LAUNCHER.exe', 'launcher_helper.exe']) {
    fs.copyFileSync(path.join(context.testkit, program), path.join(install, program));
  }
  fs.copyFileSync(path.join(context.release, 'updater.exe'), path.join(resources, 'updater.exe'));
  fs.copyFileSync(fixture(context, 'valid-small.asar'), path.join(resources, 'app.asar'));
  if (update) fs.copyFileSync(fixture(context, update), path.join(resources, 'app.asar.update'));
  fs.writeFileSync(path.join(resources, 'updater.log'),
    '=== Updater started ===\r\nError: app.asar.update is not a usable archive!\r\n');
  return {
    resources,
    updaterPath: windowsProgram(context, path.join(resources, 'updater.exe')),
    launcherPath: windowsProgram(context, path.join(install, 'ZARVEN_LAUNCHER.exe')),
  };
}

function fixture(context, name) {
  return path.join(context.fixtures, name);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The lines of a file that may not exist yet.
function linesOf(file) {
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n').filter((line) => line.trim() !== '') : [];
}

async function waitForLines(file, count, what) {
  for (let waited = 0; linesOf(file).length < count; waited += 100) {
    assert.ok(waited < 30000, `${what}: ${file} holds ${linesOf(file).length} lines, not ${count}`);
    await sleep(100);
  }
}

const read = (file) => fs.readFileSync(file);

// Whole runs: what the example reads, and what the updater left in the folder.
const runs = {
  UpdateApplied: {
    update: 'valid-full.asar',
    outcome: 'UPDATED',
    archive: 'valid-full.asar',
    updateLeft: false,
  },
  DamagedUpdateRefused: {
    update: 'broken-cut-half.asar',
    outcome: 'DAMAGED',
    archive: 'valid-small.asar',
    updateLeft: true,  // a launcher must not start the updater again for it
  },
  NoUpdate: {
    update: null,
    outcome: 'NO_UPDATE',
    archive: 'valid-small.asar',
    updateLeft: false,
  },
};

// Logs as the updater writes them, read without running it.
const logs = {
  UnreadableWithItsSystemError: {
    text: '=== Updater started ===\r\nError: app.asar.update cannot be read (error 32)!\r\n',
    expected: { outcome: 'UNREADABLE', launcherStartError: null, systemError: 32 },
  },
  UnreadableWithoutACode: {
    text: '=== Updater started ===\r\nError: app.asar.update cannot be read!\r\n',
    expected: { outcome: 'UNREADABLE', launcherStartError: null, systemError: null },
  },
  UpdatedButTheLauncherDidNotStart: {
    text: '=== Updater started ===\r\nFailed to launch launcher: 2\r\n=== Update completed successfully ===\r\n',
    expected: { outcome: 'UPDATED', launcherStartError: 2, systemError: null },
  },
  ReplacementFailed: {
    text: '=== Updater started ===\r\nKilling ZARVEN_LAUNCHER.exe...\r\nReplacing app.asar...\r\n' +
      'Attempt 1 to replace app.asar failed (error 32)\r\n' +
      'Failed to replace app.asar after multiple attempts\r\n',
    expected: { outcome: 'NOT_REPLACED', launcherStartError: null, systemError: null },
  },
  NothingToInstall: {
    text: '=== Updater started ===\r\nError: neither app.asar nor app.asar.update is here, no process stopped!\r\n',
    expected: { outcome: 'NO_UPDATE', launcherStartError: null, systemError: null },
  },
  ChangedAfterItsCheck: {
    text: '=== Updater started ===\r\nError: app.asar.update changed after it was checked!\r\n',
    expected: { outcome: 'DAMAGED', launcherStartError: null, systemError: null },
  },
  UpdateIsALink: {
    text: '=== Updater started ===\r\nKilling ZARVEN_LAUNCHER.exe...\r\nError: app.asar.update is a link, not an archive!\r\n',
    expected: { outcome: 'DAMAGED', launcherStartError: null, systemError: null },
  },
  UpdateReplacedAfterItsCheck: {
    text: '=== Updater started ===\r\nReplacing app.asar...\r\n' +
      'Attempt 1 to replace app.asar failed (error 32)\r\n' +
      'Error: app.asar.update was replaced after it was checked!\r\n',
    expected: { outcome: 'DAMAGED', launcherStartError: null, systemError: null },
  },
  ArchiveNotTheUpdateAfterTheRename: {
    text: '=== Updater started ===\r\nReplacing app.asar...\r\n' +
      'Error: app.asar is not the checked update after the rename!\r\n',
    expected: { outcome: 'NOT_REPLACED', launcherStartError: null, systemError: null },
  },
  UpdateThatWasTheArchiveAlready: {
    text: '=== Updater started ===\r\nReplacing app.asar...\r\n' +
      'app.asar.update is app.asar itself: its name was removed\r\n' +
      'Launching ZARVEN_LAUNCHER.exe...\r\n=== Update completed successfully ===\r\n',
    expected: { outcome: 'UPDATED', launcherStartError: null, systemError: null },
  },
  MarkNotGivenBackBeforeTheOutcome: {
    text: '=== Updater started ===\r\nCould not give app.asar.update its read-only mark back (error 5)\r\n' +
      'Error: app.asar.update is not a usable archive!\r\n',
    expected: { outcome: 'DAMAGED', launcherStartError: null, systemError: null },
  },
  StoppedOnAnException: {
    text: '=== Updater started ===\r\nError: the update stopped on an unexpected exception (std::bad_alloc)!\r\n',
    expected: { outcome: 'NOT_REPLACED', launcherStartError: null, systemError: null },
  },
};

const cases = {};
for (const [name, run] of Object.entries(runs)) {
  cases[name] = {
    wine: true,
    async run(context) {
      const { resources, updaterPath } = installFolder(context, run.update);
      await startUpdater({ updaterPath, resourcesFolder: resources });
      // The earlier run's log is gone, so what is read next is this run's (the
      // updater gets to an outcome only after its 2 s pause).
      const log = path.join(resources, 'updater.log');
      assert.ok(!fs.existsSync(log) || !read(log).includes('not a usable'), 'the earlier log is still there');
      const result = await readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 40000 });
      assert.strictEqual(result.outcome, run.outcome, result.lines.join('\n'));
      assert.strictEqual(result.launcherStartError, null, result.lines.join('\n'));
      assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture(context, run.archive))),
        `app.asar is not ${run.archive}`);
      assert.strictEqual(fs.existsSync(path.join(resources, 'app.asar.update')), run.updateLeft);
    },
  };
}
for (const [name, log] of Object.entries(logs)) {
  cases[name] = {
    wine: false,
    async run(context) {
      fs.writeFileSync(path.join(context.folder, 'updater.log'), log.text);
      const result = await readUpdateOutcome({ resourcesFolder: context.folder, timeoutMs: 0 });
      const { lines, ...rest } = result;
      assert.deepStrictEqual(rest, log.expected);
      assert.deepStrictEqual(lines, log.text.split('\r\n').filter((line) => line !== ''));
    },
  };
}
cases.UnfinishedLogIsNoOutcome = {
  wine: false,
  async run(context) {
    // An updater ended before it finished, or one that has not finished yet.
    fs.writeFileSync(path.join(context.folder, 'updater.log'), '=== Updater started ===\r\n');
    await assert.rejects(readUpdateOutcome({ resourcesFolder: context.folder, timeoutMs: 600, pollMs: 100 }),
      (error) => error instanceof UpdaterError && error.code === 'NO_OUTCOME' &&
                 error.message.includes('no outcome yet') && error.lines.length === 1);
  },
};
// The kit README's launcher that keeps restarting its helpers: the updater
// still ends the whole tree, applies the update and starts it again.
cases.LauncherThatKeepsRestartingHelpers = {
  wine: true,
  async run(context) {
    const { resources, updaterPath, launcherPath } = installFolder(context, 'valid-full.asar');
    const pids = path.join(resources, 'launcher-pids.txt');
    // Read by the launcher started here and by the one the updater starts.
    process.env.STAND_IN_LAUNCHER_ARGS = '--restart-helpers 1 --pid-file launcher-pids.txt';
    spawn(launcherPath, [], { cwd: resources, detached: true, stdio: 'ignore' }).unref();
    await waitForLines(pids, 1, 'the launcher did not start');
    await startUpdater({ updaterPath, resourcesFolder: resources });
    const result = await readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 60000 });
    assert.strictEqual(result.outcome, 'UPDATED', result.lines.join('\n'));
    assert.strictEqual(result.launcherStartError, null, result.lines.join('\n'));
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture(context, 'valid-full.asar'))));
    await waitForLines(pids, 2, 'the updater did not start the launcher again');
  },
};
cases.UpdaterThatCannotStart = {
  wine: false,
  async run(context) {
    const updaterPath = path.join(context.folder, 'missing', 'updater.exe');
    await assert.rejects(startUpdater({ updaterPath, resourcesFolder: context.folder }),
      (error) => error instanceof UpdaterError && error.code === 'CANNOT_START' && error.message.includes(updaterPath));
  },
};

runCase(cases);

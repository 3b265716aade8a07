// The package's updater module: whole runs of its updater.exe under Wine in an
// install folder with the test kit's stand-in launcher, started and read back
// by the module, each outcome driven as the kit's README says; and its reading
// of logs as the updater writes them, for the outcomes a run here cannot give.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const { registerCases, windowsProgram, sleep, updaterLine } = require('./support');

// <case folder>/Игра/ZARVEN_LAUNCHER.exe (and its helper), and in resources/
// the package's updater, app.asar and, when given, app.asar.update; also the
// log of an earlier run that was refused, which must not be taken for this
// run's.
function installFolder(context, update, { launcher = true } = {}) {
  const install = path.join(context.folder, 'Игра');
  const resources = path.join(install, 'resources');
  fs.mkdirSync(resources, { recursive: true });
  if (launcher) {
    for (const program of ['ZARVEN_LAUNCHER.exe', 'launcher_helper.exe']) {
      fs.copyFileSync(path.join(context.testkit, program), path.join(install, program));
    }
  }
  fs.copyFileSync(context.tools.programs.updater, path.join(resources, 'updater.exe'));
  fs.copyFileSync(fixture(context, 'valid-small.asar'), path.join(resources, 'app.asar'));
  if (update) fs.copyFileSync(fixture(context, update), path.join(resources, 'app.asar.update'));
  fs.writeFileSync(path.join(resources, 'updater.log'), `=== Updater started ===\r\n${updaterLine('DAMAGED')}`);
  return {
    install,
    resources,
    updaterPath: windowsProgram(context, path.join(resources, 'updater.exe')),
    launcherPath: launcher ? windowsProgram(context, path.join(install, 'ZARVEN_LAUNCHER.exe')) : null,
  };
}

function fixture(context, name) {
  return path.join(context.fixtures, name);
}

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

// The kit's hold_file.exe holding `file` of `folder` for `ms`: resolves once
// it says it holds the file, with the promise of its exit status.
async function holdFile(context, file, ms, folder) {
  const exe = path.join(context.folder, 'hold_file.exe');
  fs.copyFileSync(path.join(context.testkit, 'hold_file.exe'), exe);
  const holder = spawn(windowsProgram(context, exe), [file, String(ms)],
    { cwd: folder, stdio: ['ignore', 'pipe', 'inherit'] });
  const ended = new Promise((resolve) => holder.once('exit', (code) => resolve(code)));
  let output = '';
  holder.stdout.on('data', (data) => { output += data; });
  for (let waited = 0; !output.includes('holding'); waited += 50) {
    assert.ok(waited < 30000 && holder.exitCode === null, `hold_file did not hold ${file}: ${output}`);
    await sleep(50);
  }
  return { ended, holder };
}

// Whole runs: what the module reads, and what the updater left in the folder.
const runs = {
  UpdateApplied: { update: 'valid-full.asar', outcome: 'UPDATED', archive: 'valid-full.asar', updateLeft: false },
  DamagedUpdateRefused: {
    update: 'broken-cut-half.asar',
    outcome: 'DAMAGED',
    archive: 'valid-small.asar',
    updateLeft: true,  // a launcher must not start the updater again for it
  },
  NoUpdate: { update: null, outcome: 'NO_UPDATE', archive: 'valid-small.asar', updateLeft: false },
};

// Logs as the updater writes them, read without running it: the outcomes that
// no updater of this build gives, or that need a fault Wine cannot make.
const started = '=== Updater started ===\r\n';
const replaced = `${started}Killing ZARVEN_LAUNCHER.exe...\r\nReplacing app.asar...\r\n`;
const launching = `${replaced}${updaterLine('launching')}`;
const noCodes = { launcherStartError: null, systemError: null };
const logs = {
  UnreadableWithItsSystemError: {
    text: `${started}${updaterLine('UNREADABLE', 32)}`,
    expected: { ...noCodes, outcome: 'UNREADABLE', systemError: 32 },
  },
  UnreadableWithoutACode: {
    text: `${started}Error: app.asar.update cannot be read!\r\n`,
    expected: { ...noCodes, outcome: 'UNREADABLE' },
  },
  UpdatedButTheLauncherDidNotStart: {
    text: `${launching}${updaterLine('launchFailed', 2)}${updaterLine('UPDATED')}`,
    expected: { ...noCodes, outcome: 'UPDATED_LAUNCHER_NOT_STARTED', launcherStartError: 2 },
  },
  ReplacementFailed: {
    text: `${replaced}Attempt 1 to replace app.asar failed (rename: error 32)\r\n${updaterLine('NOT_REPLACED')}`,
    expected: { ...noCodes, outcome: 'NOT_REPLACED' },
  },
  // What a start in a job that lets nothing leave it writes: Wine cannot make such a job.
  CannotLeaveTheLaunchersJob: {
    text: `${started}${updaterLine('CANNOT_LEAVE_JOB', 5)}`,
    expected: { ...noCodes, outcome: 'CANNOT_LEAVE_JOB', systemError: 5 },
  },
  NothingToInstall: {
    text: `${started}${updaterLine('NOTHING_HERE')}`,
    expected: { ...noCodes, outcome: 'NOTHING_HERE' },
  },
  ChangedAfterItsCheck: {
    text: `${started}${updaterLine('CHANGED_AFTER_CHECK')}`,
    expected: { ...noCodes, outcome: 'CHANGED_AFTER_CHECK' },
  },
  StoppedOnAnException: {
    text: `${started}${updaterLine('EXCEPTION', 'std::bad_alloc')}`,
    expected: { ...noCodes, outcome: 'EXCEPTION' },
  },
  IntegrityMismatch: {
    text: `${started}${updaterLine('INTEGRITY_MISMATCH')}`,
    expected: { ...noCodes, outcome: 'INTEGRITY_MISMATCH' },
  },
  LauncherHeldThroughTheAttempts: {
    text: `${started}Killing ZARVEN_LAUNCHER.exe...\r\n${updaterLine('LAUNCHER_UNREADABLE', 32)}`,
    expected: { ...noCodes, outcome: 'LAUNCHER_UNREADABLE', systemError: 32 },
  },
  LauncherReplacedBeforeItsStart: {
    text: `${replaced}${updaterLine('LAUNCHER_REPLACED')}`,
    expected: { ...noCodes, outcome: 'LAUNCHER_REPLACED' },
  },
  UpdateWasAlreadyAppAsar: {
    text: `${replaced}${updaterLine('alreadyInPlace')}${updaterLine('launching')}${updaterLine('UPDATED')}`,
    expected: { ...noCodes, outcome: 'ALREADY_IN_PLACE' },
  },
  ReplacedAfterItsCheck: {
    text: `${replaced}${updaterLine('REPLACED_AFTER_CHECK')}`,
    expected: { ...noCodes, outcome: 'REPLACED_AFTER_CHECK' },
  },
  UpdateIsALink: {
    text: `${started}${updaterLine('UPDATE_IS_LINK')}`,
    expected: { ...noCodes, outcome: 'UPDATE_IS_LINK' },
  },
  RenamedFileNotTheChecked: {
    text: `${replaced}${updaterLine('RENAME_NOT_CHECKED')}`,
    expected: { ...noCodes, outcome: 'RENAME_NOT_CHECKED' },
  },
};

const cases = {};
for (const [name, run] of Object.entries(runs)) {
  cases[name] = {
    wine: true,
    async run(context) {
      const { resources, updaterPath } = installFolder(context, run.update);
      await context.tools.startUpdater({ updaterPath, resourcesFolder: resources });
      // The earlier run's log is gone, so what is read next is this run's (the
      // updater gets to an outcome only after its 2 s pause).
      const log = path.join(resources, 'updater.log');
      assert.ok(!fs.existsSync(log) || !read(log).includes('not a usable'), 'the earlier log is still there');
      const result = await context.tools.readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 40000 });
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
      const result = await context.tools.readUpdateOutcome({ resourcesFolder: context.folder, timeoutMs: 0 });
      const { lines, ...rest } = result;
      assert.deepStrictEqual(rest, log.expected);
      assert.deepStrictEqual(lines, log.text.split('\r\n').filter((line) => line !== ''));
    },
  };
}
// Every name the module gives is one of the outcomes above or of a whole run.
cases.EveryOutcomeIsDriven = {
  wine: false,
  async run(context) {
    const driven = new Set([...Object.values(runs), ...Object.values(logs)].map((o) => o.outcome || o.expected.outcome));
    for (const outcome of ['NOTHING_HERE', 'UNREADABLE', 'NOT_REPLACED', 'LAUNCHER_BOX_OPEN']) driven.add(outcome);
    assert.deepStrictEqual([...driven].sort(), Object.keys(context.tools.Outcome).sort());
  },
};
cases.UnfinishedLogIsNoOutcome = {
  wine: false,
  async run(context) {
    // An updater ended before it finished, or one that has not finished yet.
    fs.writeFileSync(path.join(context.folder, 'updater.log'), `${replaced}`);
    await assert.rejects(
      context.tools.readUpdateOutcome({ resourcesFolder: context.folder, timeoutMs: 600, pollMs: 100 }),
      (error) => error instanceof context.tools.UpdaterError && error.code === 'NO_OUTCOME' &&
                 error.message.includes('no outcome yet') && error.lines.length === 3);
  },
};
cases.LaunchingLogIsTheBoxStillOpen = {
  wine: false,
  async run(context) {
    // As a Linux parent reads it under Wine; on Windows the log stays locked.
    fs.writeFileSync(path.join(context.folder, 'updater.log'), launching);
    const result = await context.tools.readUpdateOutcome({ resourcesFolder: context.folder, timeoutMs: 300, pollMs: 100 });
    assert.strictEqual(result.outcome, 'LAUNCHER_BOX_OPEN');
  },
};
// Windows' Node.js meets a log that another program holds without sharing
// (an updater that still runs, or waits on a box) with EBUSY; a Linux parent
// meets no sharing at all. While `run` runs, the module's removal and reading
// of `log` fail with `code` as they would there.
async function withLogHeld(log, code, run) {
  const { rmSync, readFileSync } = fs;
  const refusal = (syscall) => Object.assign(new Error(`${code}: held by another program, ${syscall} '${log}'`),
    { code, syscall, path: log });
  const held = (file) => typeof file === 'string' && path.resolve(file) === log;
  fs.rmSync = (file, ...rest) => {
    if (held(file)) throw refusal('unlink');
    return rmSync(file, ...rest);
  };
  fs.readFileSync = (file, ...rest) => {
    if (held(file)) throw refusal('open');
    return readFileSync(file, ...rest);
  };
  try {
    await run();
  } finally {
    Object.assign(fs, { rmSync, readFileSync });
  }
}

// The last log held when an updater is started: only a running updater holds
// it so (EBUSY); any other refusal is a folder the launcher cannot write to.
cases.HeldLastLogIsAnUpdaterStillRunning = {
  wine: false,
  async run(context) {
    const log = path.join(context.folder, 'updater.log');
    fs.writeFileSync(log, logs.IntegrityMismatch.text);
    const updaterPath = path.join(context.folder, 'updater.exe');
    const rows = [['EBUSY', 'ALREADY_RUNNING'], ['EPERM', 'CANNOT_START'], ['EACCES', 'CANNOT_START']];
    for (const [code, expected] of rows) {
      await withLogHeld(log, code, () => assert.rejects(
        context.tools.startUpdater({ updaterPath, resourcesFolder: context.folder }),
        (error) => {
          assert.ok(error instanceof context.tools.UpdaterError, `${code}: ${error && error.stack}`);
          assert.strictEqual(error.code, expected, `${code}: ${error.message}`);
          assert.ok(error.message.includes('cannot remove the last updater.log'), error.message);
          return true;
        }));
    }
  },
};
// Windows keeps the log locked while the shell's box about the launcher is
// open, so the log's lines cannot tell: the update gone from its name can.
cases.HeldLogWithTheUpdateGoneIsTheBoxStillOpen = {
  wine: false,
  async run(context) {
    const log = path.join(context.folder, 'updater.log');
    const update = path.join(context.folder, 'app.asar.update');
    fs.writeFileSync(log, replaced);
    const rows = [
      { code: 'EBUSY', updateThere: false, outcome: 'LAUNCHER_BOX_OPEN' },
      { code: 'EACCES', updateThere: false, outcome: 'LAUNCHER_BOX_OPEN' },
      { code: 'EBUSY', updateThere: true, outcome: null },  // still running, before the replacement
    ];
    for (const { code, updateThere, outcome } of rows) {
      if (updateThere) fs.writeFileSync(update, 'update');
      else fs.rmSync(update, { force: true });
      await withLogHeld(log, code, async () => {
        const reading = context.tools.readUpdateOutcome({ resourcesFolder: context.folder, timeoutMs: 0 });
        if (outcome) {
          assert.strictEqual((await reading).outcome, outcome, `${code}, update there: ${updateThere}`);
        } else {
          await assert.rejects(reading, (error) => error instanceof context.tools.UpdaterError &&
            error.code === 'NO_OUTCOME' && error.message.includes('still locked'));
        }
      });
    }
  },
};
cases.InstallFolderNamesItsResources = {
  wine: false,
  async run(context) {
    const resources = path.join(context.folder, 'resources');
    fs.mkdirSync(resources);
    fs.writeFileSync(path.join(resources, 'updater.log'), logs.IntegrityMismatch.text);
    const result = await context.tools.readUpdateOutcome({ installFolder: context.folder, timeoutMs: 0 });
    assert.strictEqual(result.outcome, 'INTEGRITY_MISMATCH');
  },
};
// Neither archive in the folder: the updater stops nothing and says so.
cases.NothingHere = {
  wine: true,
  async run(context) {
    const { resources, updaterPath } = installFolder(context, null);
    fs.rmSync(path.join(resources, 'app.asar'));
    await context.tools.startUpdater({ updaterPath, resourcesFolder: resources });
    const result = await context.tools.readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 40000 });
    assert.strictEqual(result.outcome, 'NOTHING_HERE', result.lines.join('\n'));
  },
};
// The kit README's launcher that keeps restarting its helpers, its options
// passed in the updater's environment: the updater still ends the whole tree,
// applies the update and starts it again.
cases.LauncherThatKeepsRestartingHelpers = {
  wine: true,
  async run(context) {
    const { install, resources, launcherPath } = installFolder(context, 'valid-full.asar');
    const pids = path.join(resources, 'launcher-pids.txt');
    const env = { ...process.env, STAND_IN_LAUNCHER_ARGS: '--restart-helpers 1 --pid-file launcher-pids.txt' };
    spawn(launcherPath, [], { cwd: resources, env, detached: true, stdio: 'ignore' }).unref();
    await waitForLines(pids, 1, 'the launcher did not start');
    await context.tools.startUpdater({ installFolder: install, updaterPath: path.join(resources, 'updater.sh'), env });
    const result = await context.tools.readUpdateOutcome({ installFolder: install, timeoutMs: 60000 });
    assert.strictEqual(result.outcome, 'UPDATED', result.lines.join('\n'));
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture(context, 'valid-full.asar'))));
    await waitForLines(pids, 2, 'the updater did not start the launcher again');
  },
};
// The kit's hold_file.exe, as its README says: an update held by another
// program cannot be read (32: a sharing violation), and is left as it was.
cases.UpdateHeldIsUnreadable = {
  wine: true,
  async run(context) {
    const { resources, updaterPath } = installFolder(context, 'valid-full.asar');
    const { ended } = await holdFile(context, 'app.asar.update', 12000, resources);
    await context.tools.startUpdater({ updaterPath, resourcesFolder: resources });
    const result = await context.tools.readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 40000 });
    assert.strictEqual(result.outcome, 'UNREADABLE', result.lines.join('\n'));
    assert.strictEqual(result.systemError, 32, result.lines.join('\n'));
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture(context, 'valid-small.asar'))));
    assert.strictEqual(await ended, 0);
  },
};
// An app.asar held by another program through all five attempts.
cases.AppAsarHeldIsNotReplaced = {
  wine: true,
  async run(context) {
    const { resources, updaterPath } = installFolder(context, 'valid-full.asar');
    const { ended } = await holdFile(context, 'app.asar', 15000, resources);
    await context.tools.startUpdater({ updaterPath, resourcesFolder: resources });
    const result = await context.tools.readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 40000 });
    assert.strictEqual(result.outcome, 'NOT_REPLACED', result.lines.join('\n'));
    assert.ok(fs.existsSync(path.join(resources, 'app.asar.update')), 'the update is gone');
    assert.strictEqual(await ended, 0);
  },
};
// A log held by another program: the updater cannot open it, writes nothing
// and exits with 1 (its box fails at once without a display, and waits with
// one). Started here directly: a Linux parent's removal of the old log does
// not meet Windows' sharing, so startUpdater would remove the held log.
cases.LogInUseIsNoOutcome = {
  wine: true,
  async run(context) {
    const { resources, updaterPath } = installFolder(context, 'valid-full.asar');
    const { ended } = await holdFile(context, 'updater.log', 8000, resources);
    const env = { ...process.env };
    delete env.DISPLAY;
    const updater = spawn(updaterPath, [], { cwd: resources, env, stdio: 'ignore' });
    const status = await new Promise((resolve) => updater.once('exit', (code) => resolve(code)));
    assert.strictEqual(status, 1);
    assert.strictEqual(fs.readFileSync(path.join(resources, 'updater.log'), 'utf8'),
      `=== Updater started ===\r\n${updaterLine('DAMAGED')}`, 'the held log was written');
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture(context, 'valid-small.asar'))));
    assert.strictEqual(await ended, 0);
  },
};
// No launcher to start again, with a display: the shell's box stays open and
// the updater waits on it with the archive replaced. Ended here by its id.
cases.LauncherBoxOpen = {
  wine: true,
  async run(context) {
    assert.ok(process.env.DISPLAY, 'this case needs a display (run it under xvfb-run)');
    const { resources, updaterPath } = installFolder(context, 'valid-full.asar', { launcher: false });
    const { pid } = await context.tools.startUpdater({ updaterPath, resourcesFolder: resources });
    try {
      const result = await context.tools.readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 15000 });
      assert.strictEqual(result.outcome, 'LAUNCHER_BOX_OPEN', result.lines.join('\n'));
      assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture(context, 'valid-full.asar'))));
    } finally {
      process.kill(pid, 'SIGKILL');
    }
  },
};
// Without a display the shell cannot show its box: the code says why.
cases.LauncherNotStartedWithoutADisplay = {
  wine: true,
  async run(context) {
    const { resources, updaterPath } = installFolder(context, 'valid-full.asar', { launcher: false });
    const env = { ...process.env };
    delete env.DISPLAY;
    await context.tools.startUpdater({ updaterPath, resourcesFolder: resources, env });
    const result = await context.tools.readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 40000 });
    assert.strictEqual(result.outcome, 'UPDATED_LAUNCHER_NOT_STARTED', result.lines.join('\n'));
    assert.strictEqual(result.launcherStartError, 1400);
  },
};
cases.UpdaterThatCannotStart = {
  wine: false,
  async run(context) {
    const updaterPath = path.join(context.folder, 'missing', 'updater.exe');
    await assert.rejects(context.tools.startUpdater({ updaterPath, resourcesFolder: context.folder }),
      (error) => error instanceof context.tools.UpdaterError && error.code === 'CANNOT_START' &&
                 error.message.includes(updaterPath));
  },
};

// With the start's time given, no log at all is an updater that never ran,
// told at once; a log written since the start in the install folder (the
// updater started there, not in resources) is this run's.
const installLog = `${started}Error: neither app.asar nor app.asar.update is here, no process stopped!\r\n`;
const startTimes = {
  NeverRanIsToldAtOnce: { startedAgoMs: 10000, installLogAgoMs: null, answer: 'never ran', withinMs: 1500 },
  JustStartedIsWaitedFor: { startedAgoMs: 0, installLogAgoMs: null, answer: 'no outcome', withinMs: null },
  LogInTheInstallFolderIsRead: { startedAgoMs: 1000, installLogAgoMs: 0, answer: 'NOTHING_HERE', withinMs: 1500 },
  OlderLogInTheInstallFolderIsNot: {
    startedAgoMs: 10000, installLogAgoMs: 3600 * 1000, answer: 'never ran', withinMs: 1500,
  },
};
for (const [name, times] of Object.entries(startTimes)) {
  cases[name] = {
    wine: false,
    async run(context) {
      const resources = path.join(context.folder, 'resources');
      fs.mkdirSync(resources);
      if (times.installLogAgoMs !== null) {
        const log = path.join(context.folder, 'updater.log');
        fs.writeFileSync(log, installLog);
        const written = new Date(Date.now() - times.installLogAgoMs);
        fs.utimesSync(log, written, written);
      }
      const began = Date.now();
      const reading = context.tools.readUpdateOutcome({
        installFolder: context.folder, startedAt: began - times.startedAgoMs, timeoutMs: 3000, pollMs: 100 });
      if (times.answer === 'NOTHING_HERE') {
        assert.strictEqual((await reading).outcome, 'NOTHING_HERE');
      } else {
        await assert.rejects(reading, (error) => error instanceof context.tools.UpdaterError &&
          error.code === 'NO_OUTCOME' && error.neverRan === (times.answer === 'never ran'));
      }
      const took = Date.now() - began;
      if (times.withinMs !== null) assert.ok(took < times.withinMs, `answered after ${took} ms`);
      else assert.ok(took >= 3000, `answered after ${took} ms, before its time was up`);
    },
  };
}
// A launcher's own spawn in the install folder: the updater stops nothing and
// says so there, and the next start reads it at once.
cases.StartedInTheInstallFolder = {
  wine: true,
  async run(context) {
    const { install, resources, updaterPath } = installFolder(context, 'valid-full.asar');
    fs.rmSync(path.join(resources, 'updater.log'));
    // Without a display its box fails at once and it exits.
    const env = { ...process.env };
    delete env.DISPLAY;
    const startedAt = Date.now();
    const updater = spawn(updaterPath, [], { cwd: install, env, stdio: 'ignore' });
    const status = await new Promise((resolve) => updater.once('exit', (code) => resolve(code)));
    assert.strictEqual(status, 1);
    const began = Date.now();
    const result = await context.tools.readUpdateOutcome({ installFolder: install, startedAt });
    assert.strictEqual(result.outcome, 'NOTHING_HERE', result.lines.join('\n'));
    assert.ok(Date.now() - began < 1500, `answered after ${Date.now() - began} ms`);
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture(context, 'valid-small.asar'))));
  },
};

// The kit README's way to act once the updater holds the checked update:
// app.asar held, the first failed attempt awaited, then a Linux write to the
// update, which Windows' sharing does not stop.
cases.ActOnceTheUpdateIsHeld = {
  wine: true,
  async run(context) {
    const { resources, updaterPath } = installFolder(context, 'valid-full.asar');
    const { ended, holder } = await holdFile(context, 'app.asar', 30000, resources);
    await context.tools.startUpdater({ updaterPath, resourcesFolder: resources });
    const log = path.join(resources, 'updater.log');
    for (let waited = 0; !linesOf(log).some((line) => line.startsWith('Attempt 1 to replace app.asar failed'));
      waited += 50) {
      assert.ok(waited < 30000, `no failed attempt: ${linesOf(log).join('\n')}`);
      await sleep(50);
    }
    fs.appendFileSync(path.join(resources, 'app.asar.update'), 'written while held');
    holder.kill('SIGKILL');
    await ended;
    const result = await context.tools.readUpdateOutcome({ resourcesFolder: resources, timeoutMs: 40000 });
    assert.strictEqual(result.outcome, 'CHANGED_AFTER_CHECK', result.lines.join('\n'));
    assert.ok(read(path.join(resources, 'app.asar')).equals(read(fixture(context, 'valid-small.asar'))));
  },
};

registerCases(cases);

// examples/ with the installed package: the launcher's code the README shows
// acts on every outcome the module names.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { registerCases, sleep, updaterLine, declarationsOf } = require('./support');

// The examples copied beside the installed package, where require finds it.
function example(context, name) {
  const copy = path.join(context.folder, name);
  fs.copyFileSync(path.join(process.env.ZARVEN_EXAMPLES, name), copy);
  return require(copy);
}

const cases = {
  UpdaterExampleActsOnEveryOutcome: {
    wine: false,
    async run(context) {
      const { NEXT_STEP } = example(context, 'updater.js');
      assert.deepStrictEqual(Object.keys(NEXT_STEP).sort(), Object.keys(context.tools.Outcome).sort());
    },
  },
  WebpassExampleAnswersEveryCode: {
    wine: false,
    async run(context) {
      const { ASK_USER } = example(context, 'webpass.js');
      const codes = declarationsOf(context.packageFolder).codes.WebpassErrorCode;
      assert.deepStrictEqual(Object.keys(ASK_USER).sort(), [...codes].sort());
    },
  },
};

// Logs as the updater leaves them.
const started = '=== Updater started ===\r\nKilling ZARVEN_LAUNCHER.exe...\r\n';
const replacing = `${started}Replacing app.asar...\r\n`;
const updaterLogs = {
  unreadable: `${started}${updaterLine('UNREADABLE', 32)}`,
  notReplaced: `${replacing}${updaterLine('NOT_REPLACED')}`,
  renameNotChecked: `${replacing}${updaterLine('RENAME_NOT_CHECKED')}`,
  updated: `${replacing}${updaterLine('launching')}${updaterLine('UPDATED')}`,
};

// An install folder for the example, whose resources\updater.exe is a script
// that writes to updater-saw.txt whether the launcher's note was stored as
// it started; the launcher's settings are stored in note.json there.
function exampleLauncher(context) {
  const resources = path.join(context.folder, 'resources');
  fs.mkdirSync(resources);
  const noteFile = path.join(resources, 'note.json');
  const seen = path.join(resources, 'updater-saw.txt');
  fs.writeFileSync(path.join(resources, 'updater.exe'),
    '#!/bin/sh\nif [ -f note.json ]; then echo noted > updater-saw.txt; else echo not-noted > updater-saw.txt; fi\n',
    { mode: 0o755 });
  const settings = {
    get: (key) => (key === 'update' && fs.existsSync(noteFile)
      ? JSON.parse(fs.readFileSync(noteFile, 'utf8')) : undefined),
    set: (key, value) => { assert.strictEqual(key, 'update'); fs.writeFileSync(noteFile, JSON.stringify(value)); },
    delete: (key) => { if (key === 'update') fs.rmSync(noteFile, { force: true }); },
  };
  const launcher = {
    resources,
    seen,
    quits: 0,
    note: () => settings.get('update'),
    async updaterSaw() {
      for (let waited = 0; !fs.existsSync(seen) || fs.readFileSync(seen, 'utf8') === ''; waited += 50) {
        assert.ok(waited < 10000, 'the updater did not start');
        await sleep(50);
      }
      return fs.readFileSync(seen, 'utf8').trim();
    },
  };
  launcher.options = { installFolder: context.folder, settings, log: () => {}, quit: () => { launcher.quits += 1; } };
  return launcher;
}

const noSettings = { get: () => undefined, set: () => {}, delete: () => {} };

// The note is written before the updater starts, which can stop the launcher
// at once; a start that failed leaves none.
cases.UpdaterExampleNotesBeforeItStarts = {
  wine: false,
  async run(context) {
    const { applyDownloadedUpdate } = example(context, 'updater.js');
    const launcher = exampleLauncher(context);
    await applyDownloadedUpdate(launcher.options);
    assert.strictEqual(await launcher.updaterSaw(), 'noted');
    assert.strictEqual(launcher.quits, 1);
    assert.strictEqual(launcher.note().try, 1);
    fs.rmSync(path.join(launcher.resources, 'updater.exe'));
    await assert.rejects(applyDownloadedUpdate(launcher.options), (error) => error.code === 'CANNOT_START');
    assert.strictEqual(launcher.note(), undefined);
    assert.strictEqual(launcher.quits, 1);
  },
};

// The start after an update: what the example does for an outcome, on the
// first and on the second try of a download. update: what becomes of the
// download it finds (null: none there, as after a replace).
const afterUpdateCases = {
  RetriedOnce: { log: updaterLogs.unreadable, try: 1, step: 'retry-once', startedAgain: true, update: 'kept' },
  NotRetriedTwice: { log: updaterLogs.notReplaced, try: 2, step: 'tell-user', startedAgain: false, update: 'deleted' },
  RenameNotCheckedRepairs: {
    log: updaterLogs.renameNotChecked, try: 1, step: 'repair-install', startedAgain: false, update: 'kept',
  },
  Updated: { log: updaterLogs.updated, try: 1, step: 'none', startedAgain: false, update: null },
  // The updater never ran: told within a second or two, not after 30 s.
  NeverRanIsRetried: { log: null, try: 1, step: 'retry-once', startedAgain: true, update: 'kept' },
};
for (const [name, run] of Object.entries(afterUpdateCases)) {
  cases[`UpdaterExample${name}`] = {
    wine: false,
    async run(context) {
      const { afterUpdate } = example(context, 'updater.js');
      const launcher = exampleLauncher(context);
      if (run.log !== null) fs.writeFileSync(path.join(launcher.resources, 'updater.log'), run.log);
      const download = path.join(launcher.resources, 'app.asar.update');
      if (run.update !== null) fs.writeFileSync(download, 'a download');
      launcher.options.settings.set('update', { startedAt: Date.now() - 10000, try: run.try });
      const began = Date.now();
      const next = await afterUpdate(launcher.options);
      assert.ok(Date.now() - began < 2000, `answered after ${Date.now() - began} ms`);
      assert.strictEqual(next.step, run.step, JSON.stringify(next));
      if (run.startedAgain) {
        assert.strictEqual(await launcher.updaterSaw(), 'noted');
        assert.deepStrictEqual([launcher.quits, launcher.note().try], [1, 2]);
      } else {
        assert.deepStrictEqual([launcher.quits, launcher.note()], [0, undefined]);
        assert.ok(!fs.existsSync(launcher.seen), 'the updater was started');
      }
      assert.strictEqual(fs.existsSync(download), run.update === 'kept');
      assert.strictEqual(await afterUpdate({ ...launcher.options, settings: noSettings }), null);
    },
  };
}

registerCases(cases);

// examples/ with the installed package: the launcher's code the README shows
// acts on every outcome the module names.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { registerCases, updaterLine } = require('./support');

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
      const { NEXT_STEP, afterUpdate } = example(context, 'updater.js');
      assert.deepStrictEqual(Object.keys(NEXT_STEP).sort(), Object.keys(context.tools.Outcome).sort());
      const resources = path.join(context.folder, 'resources');
      fs.mkdirSync(resources);
      fs.writeFileSync(path.join(resources, 'updater.log'),
        `=== Updater started ===\r\n${updaterLine('UNREADABLE', 32)}`);
      const stored = new Map([['updateStarted', true]]);
      const settings = { get: (k) => stored.get(k), delete: (k) => stored.delete(k) };
      const logged = [];
      const next = await afterUpdate({ installFolder: context.folder, settings, log: (line) => logged.push(line) });
      assert.strictEqual(next.outcome, 'UNREADABLE');
      assert.strictEqual(next.step, 'retry-once');
      assert.strictEqual(next.result.systemError, 32);
      assert.ok(!stored.has('updateStarted'), 'the note of the update is still there');
      assert.strictEqual(await afterUpdate({ installFolder: context.folder, settings, log: () => {} }), null);
    },
  },
  WebpassExampleAnswersEveryCode: {
    wine: false,
    async run(context) {
      const { ASK_USER } = example(context, 'webpass.js');
      const declared = fs.readFileSync(path.join(context.packageFolder, 'index.d.ts'), 'utf8');
      const codes = /type WebpassErrorCode =([^;]*);/.exec(declared)[1].match(/'[A-Z_]+'/g).map((c) => c.slice(1, -1));
      assert.deepStrictEqual(Object.keys(ASK_USER).sort(), codes.sort());
    },
  },
};

registerCases(cases);

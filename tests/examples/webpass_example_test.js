// examples/webpass.js against the built webpass.exe under Wine, with the
// stand-in steam_api64.dll scripted for each outcome: every outcome settles
// the promise, none escapes it as an exception.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { runCase, windowsProgram } = require('./case_runner');
const { getSteamTicket, WebpassError } = require('../../examples/webpass');

const STAND_IN_STEAM_ID = '76561197960287930';

// webpass.exe copied into the case's folder, with the stand-in Steam library
// beside it unless `withSteamLibrary` is false.
function installWebpass(context, { withSteamLibrary = true } = {}) {
  const folder = path.join(context.folder, 'Лаунчер');
  fs.mkdirSync(folder);
  fs.copyFileSync(path.join(context.bin, 'webpass.exe'), path.join(folder, 'webpass.exe'));
  if (withSteamLibrary) {
    fs.copyFileSync(path.join(context.bin, 'steam_api64.dll'), path.join(folder, 'steam_api64.dll'));
  }
  return windowsProgram(context, path.join(folder, 'webpass.exe'));
}

// A program in webpass.exe's place that runs the shell commands `body`.
function scriptedWebpass(context, body) {
  const file = path.join(context.folder, 'webpass.sh');
  fs.writeFileSync(file, `#!/bin/sh\n${body}\n`, { mode: 0o755 });
  return file;
}

function steamScript(script) {
  return { ...process.env, STEAM_STANDIN_SCRIPT: script };
}

// Awaits a rejection with a WebpassError of `code` whose message has `words`.
async function rejectsWith(promise, code, words) {
  await assert.rejects(promise, (error) => {
    assert.ok(error instanceof WebpassError, `not a WebpassError: ${error && error.stack}`);
    assert.strictEqual(error.code, code, error.message);
    assert.ok(error.message.includes(words), `"${error.message}" does not say "${words}"`);
    return true;
  });
}

// Steam's own outcomes, each from its result line.
const steamOutcomes = {
  NotRunning: { script: 'init=1', code: 'NOT_RUNNING', words: 'Steam did not initialise (result 1)' },
  Offline: { script: 'logon_ms=never', code: 'OFFLINE', words: 'OFFLINE' },
  TicketError: { script: 'result=2', code: 'TICKET_ERROR', words: 'TICKET_ERROR' },
  TicketTimeout: { script: 'responses=0', code: 'TICKET_TIMEOUT', words: 'TICKET_TIMEOUT' },
};

const cases = {
  Ticket: {
    wine: true,
    async run(context) {
      const webpassPath = installWebpass(context);
      const result = await getSteamTicket({ webpassPath, appId: 480, identity: 'zarven-auth', env: steamScript('logon_ms=500') });
      assert.deepStrictEqual(Object.keys(result), ['ok', 'steamId', 'ticket']);
      assert.strictEqual(result.ok, true);
      assert.strictEqual(result.steamId, STAND_IN_STEAM_ID);
      assert.match(result.ticket, /^[0-9a-f]{5120}$/);
    },
  },
  NoSteamLibraryIsNoResult: {
    wine: true,
    async run(context) {
      // The loader ends webpass before it runs: no line, nothing on standard error.
      const webpassPath = installWebpass(context, { withSteamLibrary: false });
      await rejectsWith(getSteamTicket({ webpassPath, env: steamScript('') }), 'NO_RESULT', 'without a result line');
    },
  },
  TimeoutEndsTheRun: {
    wine: true,
    async run(context) {
      const webpassPath = installWebpass(context);
      const started = Date.now();
      await rejectsWith(getSteamTicket({ webpassPath, env: steamScript('logon_ms=never'), timeoutMs: 3000 }),
        'TIMEOUT', 'did not end within 3000 ms');
      // webpass itself would have given up on the logon only after 25 s.
      assert.ok(Date.now() - started < 20000, `settled after ${Date.now() - started} ms`);
    },
  },
  CannotStart: {
    wine: false,
    async run(context) {
      const webpassPath = path.join(context.folder, 'missing', 'webpass.exe');
      await rejectsWith(getSteamTicket({ webpassPath }), 'CANNOT_START', webpassPath);
    },
  },
  PrintsNothing: {
    wine: false,
    async run(context) {
      const webpassPath = scriptedWebpass(context, 'exit 3');
      await rejectsWith(getSteamTicket({ webpassPath }), 'NO_RESULT', 'ended with status 3 without a result line');
    },
  },
  NotAResultLine: {
    wine: false,
    async run(context) {
      const webpassPath = scriptedWebpass(context, 'echo \'{"ok":tr\'\necho "webpass: cut short" >&2');
      await rejectsWith(getSteamTicket({ webpassPath }), 'NO_RESULT', 'webpass: cut short');
    },
  },
};
for (const [name, outcome] of Object.entries(steamOutcomes)) {
  cases[name] = {
    wine: true,
    async run(context) {
      const webpassPath = installWebpass(context);
      await rejectsWith(getSteamTicket({ webpassPath, env: steamScript(outcome.script) }), outcome.code, outcome.words);
    },
  };
}

runCase(cases);

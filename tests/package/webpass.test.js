// The package's webpass module against its webpass.exe under Wine, with the
// test kit's steam_api64.dll set for each outcome as the kit's README says:
// every outcome settles the promise, none escapes it as an exception.
'use strict';

const assert = require('assert');
const { execFile } = require('child_process');
const fs = require('fs');
const path = require('path');
const { registerCases, windowsProgram } = require('./support');

const STAND_IN_STEAM_ID = '76561197960287930';

// The package's webpass.exe copied into the case's folder, with the kit's
// stand-in Steam library beside it unless `withSteamLibrary` is false.
function installWebpass(context, { withSteamLibrary = true } = {}) {
  const folder = path.join(context.folder, 'Лаунчер');
  fs.mkdirSync(folder);
  fs.copyFileSync(context.tools.programs.webpass, path.join(folder, 'webpass.exe'));
  if (withSteamLibrary) {
    fs.copyFileSync(path.join(context.testkit, 'steam_api64.dll'), path.join(folder, 'steam_api64.dll'));
  }
  return windowsProgram(context, path.join(folder, 'webpass.exe'));
}

// The kit README's outcomes table: the example's code -> STEAM_STANDIN_SCRIPT.
function kitOutcomeScripts(context) {
  const readme = fs.readFileSync(path.join(context.testkit, 'README.md'), 'utf8');
  const scripts = {};
  for (const [, code, script] of readme.matchAll(/^\| `([A-Z_]+)` \| `([^`]*)` \|/gm)) scripts[code] = script;
  return scripts;
}

// A program in webpass.exe's place that runs the shell commands `body`.
function scriptedWebpass(context, body) {
  const file = path.join(context.folder, 'webpass.sh');
  fs.writeFileSync(file, `#!/bin/sh\n${body}\n`, { mode: 0o755 });
  return file;
}

// The environment with STEAM_STANDIN_SCRIPT set, or without it for `null`.
function steamScript(script) {
  const env = { ...process.env, STEAM_STANDIN_SCRIPT: script };
  if (script === null) delete env.STEAM_STANDIN_SCRIPT;
  return env;
}

// Awaits a rejection with a WebpassError of `code` whose message has `words`;
// resolves with the error.
async function rejectsWith(context, promise, code, words) {
  let rejected;
  await assert.rejects(promise, (error) => {
    assert.ok(error instanceof context.tools.WebpassError, `not a WebpassError: ${error && error.stack}`);
    assert.strictEqual(error.code, code, error.message);
    assert.ok(error.message.includes(words), `"${error.message}" does not say "${words}"`);
    rejected = error;
    return true;
  });
  return rejected;
}

// Steam's own outcomes, each from its result line, set as the kit's README
// says.
const steamOutcomes = {
  NotRunning: { code: 'NOT_RUNNING', words: 'Steam did not initialise (result 1)' },
  Offline: { code: 'OFFLINE', words: 'OFFLINE' },
  TicketError: { code: 'TICKET_ERROR', words: 'TICKET_ERROR' },
  TicketTimeout: { code: 'TICKET_TIMEOUT', words: 'TICKET_TIMEOUT' },
};

async function assertTicket(promise, expectedWarnings) {
  const result = await promise;
  assert.deepStrictEqual(Object.keys(result), ['ok', 'steamId', 'ticket', 'warnings']);
  assert.strictEqual(result.ok, true);
  assert.strictEqual(result.steamId, STAND_IN_STEAM_ID);
  assert.match(result.ticket, /^[0-9a-f]{5120}$/);
  assert.deepStrictEqual(result.warnings, expectedWarnings);
}

const cases = {
  Ticket: {
    wine: true,
    async run(context) {
      const webpassPath = installWebpass(context);
      await assertTicket(context.tools.getSteamTicket({ webpassPath, appId: 480, identity: 'zarven-auth', env: steamScript('logon_ms=500') }), []);
    },
  },
  // The kit's stand-in with nothing set: Steam runs, the user is logged on,
  // a ticket is granted.
  TicketWithNothingSet: {
    wine: true,
    async run(context) {
      const webpassPath = installWebpass(context);
      await assertTicket(context.tools.getSteamTicket({ webpassPath, env: steamScript(null) }), []);
    },
  },
  // The ticket comes, but for app 480: only the warning tells the launcher.
  MistypedAppIdWarns: {
    wine: true,
    async run(context) {
      const webpassPath = installWebpass(context);
      await assertTicket(context.tools.getSteamTicket({ webpassPath, appId: '57O230', env: steamScript(null) }),
        ['webpass: STEAM_APPID "57O230" is not an app id; using 480']);
    },
  },
  KitReadmeSetsEveryOutcome: {
    wine: false,
    async run(context) {
      const scripts = kitOutcomeScripts(context);
      assert.deepStrictEqual(Object.keys(scripts).sort(), Object.values(steamOutcomes).map(({ code }) => code).sort());
    },
  },
  NoSteamLibraryIsNoResult: {
    wine: true,
    async run(context) {
      // The loader ends webpass before it runs: no line, nothing on standard error.
      const webpassPath = installWebpass(context, { withSteamLibrary: false });
      const error = await rejectsWith(context, context.tools.getSteamTicket({ webpassPath, env: steamScript('') }),
        'NO_RESULT', 'without a result line');
      // A Linux parent sees the low 8 bits of 0xC0000135, as the README says.
      assert.strictEqual(error.exitCode, 53);
      assert.strictEqual(error.stderr, '');
    },
  },
  // Started from cmd under Wine, as a launcher under Proton starts it, the
  // status is Windows' own.
  NoSteamLibraryFromAWindowsParent: {
    wine: true,
    async run(context) {
      installWebpass(context, { withSteamLibrary: false });
      const folder = path.join(context.folder, 'Лаунчер');
      // cmd ends with the status of its last command, whatever it is.
      const output = await new Promise((resolve) => {
        execFile(process.env.WINE, ['cmd', '/v:on', '/c', 'webpass.exe & echo status=!errorlevel!'],
          { cwd: folder }, (error, stdout) => resolve(stdout));
      });
      // cmd prints the status as a signed 32-bit number: the module's signed form.
      assert.match(output, new RegExp(`status=${context.tools.WebpassExitCode.DLL_NOT_FOUND_SIGNED}\\b`), output);
    },
  },
  TimeoutEndsTheRun: {
    wine: true,
    async run(context) {
      const webpassPath = installWebpass(context);
      const started = Date.now();
      await rejectsWith(context, context.tools.getSteamTicket({ webpassPath, env: steamScript('logon_ms=never'), timeoutMs: 3000 }),
        'TIMEOUT', 'did not end within 3000 ms');
      // webpass itself would have given up on the logon only after 25 s.
      assert.ok(Date.now() - started < 20000, `settled after ${Date.now() - started} ms`);
    },
  },
  CannotStart: {
    wine: false,
    async run(context) {
      const webpassPath = path.join(context.folder, 'missing', 'webpass.exe');
      await rejectsWith(context, context.tools.getSteamTicket({ webpassPath }), 'CANNOT_START', webpassPath);
    },
  },
  PrintsNothing: {
    wine: false,
    async run(context) {
      const webpassPath = scriptedWebpass(context, 'exit 3');
      await rejectsWith(context, context.tools.getSteamTicket({ webpassPath }), 'NO_RESULT', 'ended with status 3 without a result line');
    },
  },
  NotAResultLine: {
    wine: false,
    async run(context) {
      const webpassPath = scriptedWebpass(context, 'echo \'{"ok":tr\'\necho "webpass: cut short" >&2');
      await rejectsWith(context, context.tools.getSteamTicket({ webpassPath }), 'NO_RESULT', 'webpass: cut short');
    },
  },
};
// A run that failed proves nothing, whatever it printed last.
cases.ResultLineOfAFailedRunIsNoResult = {
  wine: false,
  async run(context) {
    const rows = [
      { line: `{"ok":true,"steam_id":"${STAND_IN_STEAM_ID}","ticket":"00ff"}`, status: 1 },
      { line: '{"ok":false,"code":"OFFLINE"}', status: 101 },
    ];
    for (const { line, status } of rows) {
      const webpassPath = scriptedWebpass(context, `echo '${line}'\nexit ${status}`);
      await rejectsWith(context, context.tools.getSteamTicket({ webpassPath }), 'NO_RESULT',
        `ended with status ${status} without a result line`);
    }
  },
};
// appId and identity, given, reach webpass whatever they are, 0 and "" too;
// left out, the environment's.
cases.AppIdAndIdentityReachTheRun = {
  wine: false,
  async run(context) {
    const seen = path.join(context.folder, 'seen.txt');
    const webpassPath = scriptedWebpass(context,
      `printf '%s|%s' "\${STEAM_APPID-unset}" "\${STEAM_IDENTITY-unset}" > '${seen}'\n` +
      `echo '{"ok":true,"steam_id":"${STAND_IN_STEAM_ID}","ticket":"00ff"}'`);
    const env = { ...process.env, STEAM_APPID: '570', STEAM_IDENTITY: 'from-env' };
    const rows = [
      { given: { appId: 0 }, expected: '0|from-env' },
      { given: { appId: 480, identity: '' }, expected: '480|' },
      { given: { appId: '57O230', identity: 'zarven-auth' }, expected: '57O230|zarven-auth' },
      { given: {}, expected: '570|from-env' },
    ];
    for (const { given, expected } of rows) {
      const result = await context.tools.getSteamTicket({ webpassPath, env, ...given });
      assert.strictEqual(result.ok, true);
      assert.strictEqual(fs.readFileSync(seen, 'utf8'), expected, JSON.stringify(given));
    }
  },
};
// The module as Windows' Node.js runs it, its programs started by a Windows
// parent: execFile starts the program from cmd under Wine and reports its
// status as Node.js on Windows does, the unsigned 32-bit number Windows gives
// (a Linux parent sees only its low 8 bits).
function moduleWithAWindowsParent(context) {
  const childProcess = require('child_process');
  const linuxExecFile = childProcess.execFile;
  childProcess.execFile = (file, args, options, callback) => {
    const command = [path.basename(file), ...args].join(' ');
    linuxExecFile(process.env.WINE, ['cmd', '/v:on', '/c', `${command} & echo status=!errorlevel!`],
      { cwd: path.dirname(file), env: options.env }, (error, stdout, stderr) => {
        // cmd's own status is not the program's: the line it echoes is.
        const status = /^status=(-?\d+)\r?$/m.exec(stdout);
        if (!status) {
          callback(error || new Error(`cmd gave no status: ${stdout}`), '', stderr);
          return;
        }
        const code = Number(status[1]) >>> 0;
        const failed = code === 0 ? null : Object.assign(new Error(`Command failed: ${file}`),
          { code, killed: false, signal: null });
        callback(failed, stdout.slice(0, status.index), stderr);
      });
  };
  try {
    // A fresh copy of the module, which takes execFile as it loads.
    const folder = fs.realpathSync(context.packageFolder) + path.sep;
    for (const loaded of Object.keys(require.cache)) {
      if (loaded.startsWith(folder)) delete require.cache[loaded];
    }
    return require(context.packageFolder);
  } finally {
    childProcess.execFile = linuxExecFile;
  }
}
cases.NoSteamLibraryFromAWindowsParentIsNamed = {
  wine: true,
  async run(context) {
    installWebpass(context, { withSteamLibrary: false });
    const webpassPath = path.join(context.folder, 'Лаунчер', 'webpass.exe');
    const tools = moduleWithAWindowsParent(context);
    const error = await rejectsWith({ tools }, tools.getSteamTicket({ webpassPath, env: steamScript('') }),
      'NO_RESULT', 'steam_api64.dll not found');
    assert.strictEqual(error.exitCode, 0xC0000135);
  },
};
for (const [name, outcome] of Object.entries(steamOutcomes)) {
  cases[name] = {
    wine: true,
    async run(context) {
      const script = kitOutcomeScripts(context)[outcome.code];
      assert.ok(script !== undefined, `the test kit's README does not say how to set ${outcome.code}`);
      const webpassPath = installWebpass(context);
      await rejectsWith(context, context.tools.getSteamTicket({ webpassPath, env: steamScript(script) }), outcome.code, outcome.words);
    },
  };
}

// exitCode: the status of a run that ended by itself, with a result line or
// not; null for one that never started or was ended.
const exitCodes = {
  ResultLineWithItsStatus: { body: 'echo \'{"ok":false,"code":"NOT_RUNNING"}\'', code: 'NOT_RUNNING', exitCode: 0 },
  NoResultWithItsStatus: { body: 'echo "webpass: no SteamAppId" >&2; exit 101', code: 'NO_RESULT', exitCode: 101 },
  EndedHasNone: { body: 'exec sleep 30', code: 'TIMEOUT', exitCode: null, timeoutMs: 300 },
  NeverStartedHasNone: { body: null, code: 'CANNOT_START', exitCode: null },
};
for (const [name, run] of Object.entries(exitCodes)) {
  cases[`ExitCode${name}`] = {
    wine: false,
    async run(context) {
      const webpassPath = run.body === null ? path.join(context.folder, 'missing.exe') : scriptedWebpass(context, run.body);
      const error = await rejectsWith(context, context.tools.getSteamTicket({ webpassPath, timeoutMs: run.timeoutMs }),
        run.code, '');
      assert.strictEqual(error.exitCode, run.exitCode);
    },
  };
}

registerCases(cases);

// Gets a Steam Web API ticket from webpass.exe, for a launcher written in
// Node.js or Electron. Node's own modules only.
//
//   const { getSteamTicket } = require('zarven-tools');
//   try {
//     const { steamId, ticket, warnings } = await getSteamTicket({ webpassPath });
//     // log the warnings; send the rest to the web service, which checks the
//     // ticket with Steam
//   } catch (error) {
//     // error.code says what happened: see WebpassError below
//   }
'use strict';

const { execFile } = require('child_process');

// What a launcher can do about each failure is in the guide's table.
// From webpass's result line:
//   NOT_RUNNING     Steam is not running (or refused the app id)
//   OFFLINE         the user did not log on to Steam within 25 s
//   TICKET_ERROR    Steam answered the request with an error
//   TICKET_TIMEOUT  Steam did not answer within 15 s
// From running it:
//   CANNOT_START    webpass.exe could not be started (missing, blocked)
//   NO_RESULT       it ended without a result line (steam_api64.dll not
//                   found, a failure with its reason in `stderr`, killed)
//   TIMEOUT         it did not end within `timeoutMs` and was ended
class WebpassError extends Error {
  constructor(code, message, { exitCode = null, signal = null, stderr = '' } = {}) {
    super(message);
    this.name = 'WebpassError';
    this.code = code;
    // The program's exit status when it ended by itself: 0 with a result line
    // (Steam's codes); null when it never started or was ended.
    this.exitCode = exitCode;
    this.signal = signal;
    this.stderr = stderr;      // webpass's reasons, one line each
  }
}

// webpass ends within about 40 s; the time above that is for a loaded machine.
const DEFAULT_TIMEOUT_MS = 60000;
// Windows' status for a program whose DLL was not found when it started:
// Node on Windows gives it unsigned, cmd and .NET signed.
const WebpassExitCode = Object.freeze({
  DLL_NOT_FOUND: 0xC0000135,
  DLL_NOT_FOUND_SIGNED: 0xC0000135 | 0,
});
const DLL_NOT_FOUND_CODES = [WebpassExitCode.DLL_NOT_FOUND, WebpassExitCode.DLL_NOT_FOUND_SIGNED];

// Starts webpass and settles once it has ended: resolves with
// { ok: true, steamId, ticket, warnings }, rejects with a WebpassError. Never
// throws, also when webpass prints nothing or cannot start.
//
// warnings: what webpass wrote to standard error on the way to the ticket,
// one line each (usually none). A ticket can come with one that matters, such
// as a STEAM_APPID that is no app id, and a ticket for app 480 instead: log
// them.
//
// webpassPath: the full path of webpass.exe. Build it from the launcher's
//   own executable (path.dirname(process.execPath) in Electron's main
//   process), never from the working directory, which the user may have set.
// appId, identity: STEAM_APPID and STEAM_IDENTITY for this run; when left
//   out, whatever `env` holds (unset: 480 and "zarven-auth").
// env: the environment webpass runs in; the launcher's own by default.
function getSteamTicket({ webpassPath, appId, identity, env = process.env, timeoutMs = DEFAULT_TIMEOUT_MS } = {}) {
  const runEnv = { ...env };
  if (appId !== undefined) runEnv.STEAM_APPID = String(appId);
  if (identity !== undefined) runEnv.STEAM_IDENTITY = identity;
  return new Promise((resolve, reject) => {
    const settle = (error, stdout, stderr) => {
      try {
        resolve(resultOf(webpassPath, timeoutMs, error, stdout, stderr));
      } catch (failure) {
        reject(failure);
      }
    };
    try {
      execFile(webpassPath, [], { env: runEnv, timeout: timeoutMs, windowsHide: true }, settle);
    } catch (error) {  // arguments that cannot even be passed on, such as no path
      settle(error, '', '');
    }
  });
}

// The outcome of one ended run; throws the WebpassError it rejects with.
function resultOf(webpassPath, timeoutMs, error, stdout, stderr) {
  stderr = String(stderr || '').trim();
  const reason = stderr ? `: ${stderr}` : '';
  if (error && typeof error.code === 'string') {  // ENOENT, EACCES, ...: it never ran
    throw new WebpassError('CANNOT_START', `cannot start ${webpassPath}: ${error.message}`, { stderr });
  }
  if (error && error.killed) {
    throw new WebpassError('TIMEOUT', `webpass did not end within ${timeoutMs} ms and was ended${reason}`,
      { signal: error.signal, stderr });
  }
  const exitCode = error ? error.code : 0;
  const signal = error ? error.signal : null;
  // The result line is the last line; "From raw: 0x..." lines may come first.
  const lines = String(stdout || '').split('\n').map((line) => line.trim()).filter((line) => line !== '');
  const last = lines[lines.length - 1];
  let result = null;
  if (exitCode === 0 && last !== undefined && last.startsWith('{')) {
    try {
      result = JSON.parse(last);
    } catch {
      result = null;
    }
  }
  if (result && result.ok === true && typeof result.steam_id === 'string' && typeof result.ticket === 'string') {
    const warnings = stderr === '' ? [] : stderr.split('\n').map((line) => line.trim()).filter((line) => line !== '');
    return { ok: true, steamId: result.steam_id, ticket: result.ticket, warnings };
  }
  if (result && result.ok === false && typeof result.code === 'string') {
    throw new WebpassError(result.code, `no Steam ticket: ${result.code}${reason}`, { exitCode, stderr });
  }
  let ended = signal ? `was ended by ${signal}` : `ended with status ${exitCode}`;
  if (DLL_NOT_FOUND_CODES.includes(exitCode)) ended += ' (steam_api64.dll not found)';
  throw new WebpassError('NO_RESULT', `webpass ${ended} without a result line${reason}`,
    { exitCode, signal, stderr });
}

module.exports = { getSteamTicket, WebpassError, WebpassExitCode };

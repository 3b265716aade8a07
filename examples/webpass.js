// A launcher's sign-in with the zarven-tools package (README: "Getting a
// Steam ticket"): a ticket for the web service, or what to tell the user.
'use strict';

const path = require('path');
const { getSteamTicket } = require('zarven-tools');

// What the user is asked to do, for each code a failure can have.
const ASK_USER = {
  NOT_RUNNING: 'Start Steam, then try again.',
  OFFLINE: 'Log on to Steam, then try again.',
  TICKET_ERROR: 'Steam refused; try again later.',
  TICKET_TIMEOUT: 'Steam did not answer; try again.',
  TIMEOUT: 'Steam did not answer; try again.',
  NO_RESULT: 'The launcher needs repairing.',
  CANNOT_START: 'The launcher needs repairing.',
};

// sendToWebService(steamId, ticket): the launcher's call to its web service.
async function signIn({ sendToWebService, log, appId = 480, identity = 'zarven-auth' }) {
  // Beside the launcher's executable, never found through the working
  // directory, which the user may have chosen.
  const webpassPath = path.join(path.dirname(process.execPath), 'webpass.exe');
  try {
    const { steamId, ticket, warnings } = await getSteamTicket({ webpassPath, appId, identity });
    // A mistyped STEAM_APPID gives a ticket for app 480, and only this says so.
    for (const warning of warnings) log(warning);
    return { signedIn: await sendToWebService(steamId, ticket) };
  } catch (error) {
    log(`no Steam ticket: ${error.message}`);
    return { signedIn: false, askUser: ASK_USER[error.code] || 'Try again later.' };
  }
}

module.exports = { signIn, ASK_USER };

// Steps around the learner's account: the guest's way to the sign-in form,
// and what the backend holds for an account.
import { button, heading } from '../harness/locate.mjs';

export const guestAccountButton = button('我的账户: 访客探索');

// From the workspace, as a guest: the account page with its sign-in form.
export async function openGuestSignIn(studio) {
  await studio.screen('the guest’s sign-in page', async () => {
    await studio.click(guestAccountButton);
    await studio.click(button('登录与云同步'));
    await studio.see(heading('账户与云端同步'));
  });
}

// A fresh token for the account, from the backend directly (a session of its
// own, not the studio's).
export async function accountToken(backend, identifier, password) {
  const { accessToken } = await backend.ok('POST', '/api/mobile/v1/account/login', {
    body: { identifier, password, deviceName: 'journey check' },
  });
  return accessToken;
}

// What the backend holds for the token's owner, over every track: the
// weighted explore answers (`swipes`) and every stored event (`events`).
export async function storedEvidence(backend, token) {
  const headers = { Authorization: `Bearer ${token}` };
  const { tracks } = await backend.ok('GET', '/api/v2/tracks?brand=wexo&locale=zh', { headers });
  let swipes = 0;
  let events = 0;
  for (const track of tracks) {
    const map = await backend.ok('GET', `/api/v2/tracks/${encodeURIComponent(track.id)}/map?locale=zh`, { headers });
    swipes += map.summary.totalSwipes;
    events += map.summary.eventCount;
  }
  return { swipes, events };
}

// From the workspace, signed in: the account page (profile, sync, sign-out),
// listed under the learner's display name.
export async function openAccount(studio, displayName) {
  await studio.screen('the account page', async () => {
    await studio.click(button('我的'));
    await studio.click(button(displayName));
    await studio.see(button('立即同步'));
  });
}

// Waits until the backend holds exactly `count` events for the token's
// owner; a timeout names what it held last. (An answer given before its
// card was read carries no weight, so the map's count of weighted answers
// depends on the pace; the stored events do not.)
export async function backendHolds(studio, backend, token, count) {
  await studio.waitUntil(`the backend to hold ${count} events`, async () => {
    const { events } = await storedEvidence(backend, token);
    if (events !== count) throw new Error(`it holds ${events}`);
    return true;
  });
}

// An account made through the backend's API (register, then the code from
// the outbox), for journeys that start with one.
export async function createAccount(backend, email, password) {
  const { challengeId } = await backend.ok('POST', '/api/mobile/v1/account/register', { body: { email, password } });
  const code = await backend.latestCode(email);
  await backend.ok('POST', '/api/mobile/v1/account/register/verify', { body: { challengeId, code } });
}

// The backend's live device sessions of the account, seen with `token`.
export async function deviceSessions(backend, token) {
  const { sessions } = await backend.ok('GET', '/api/mobile/v1/account/sessions', {
    headers: { Authorization: `Bearer ${token}` },
  });
  return sessions;
}

// Steps on the welcome screen, shared by the journeys that start there.
import { button, byRole, heading, tab, textbox } from '../harness/locate.mjs';

export const welcomeHeadline = heading('守护你珍视的，创造你向往的。');
export const home = byRole('main', '首页');

// The home workspace, once it has loaded (until then it shows a spinner):
// its explore tab is there.
export async function seeHome(studio) {
  await studio.see(home);
  await studio.see(tab('探索'));
}

export async function openWelcome(studio) {
  await studio.screen('welcome', () => studio.see(welcomeHeadline));
}

export async function exploreAsGuest(studio) {
  await studio.screen('exploring as a guest', async () => {
    await studio.click(button('免登录 · 先体验 5 张情境卡 →'));
    await seeHome(studio);
  });
}

// Registers `email` with the code the backend sent, from the sign-in form
// on the welcome screen (or on the guest's account page); the studio then
// lands in the home workspace, signed in.
export async function registerByEmail(studio, backend, email, password) {
  await studio.screen('e-mail sign-up', async () => {
    await studio.click(tab('邮箱注册'));
    await studio.see(heading('创建你的成长账户'));
  });
  await studio.screen('code sent', async () => {
    await studio.type(textbox('电子邮箱'), email);
    await studio.type(textbox(/^设置密码/), password);
    await studio.click(button('获取邮箱验证码'));
    await studio.see(textbox('6 位验证码'));
  });
  const code = await studio.waitUntil(`a code for ${email} in the outbox`, () => backend.latestCode(email));
  await studio.screen('signed in after registering', async () => {
    await studio.type(textbox('6 位验证码'), code);
    await studio.click(button('验证并创建账户'));
    await seeHome(studio);
  });
}

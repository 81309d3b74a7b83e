// Steps in the "我的" workspace: its sections and the settings kept in the vault.
import { button, byRole, heading } from '../harness/locate.mjs';

export const reminderTime = byRole('group', '每日学习时段偏好');

export async function openSettings(studio) {
  await studio.screen('settings', async () => {
    await studio.click(button('我的'));
    await studio.click(button('设置与更新'));
    await studio.see(heading('学习偏好与连接状态'));
  });
}

// Types a time of day ("07:30") into the reminder field, segment by segment
// as a person does; the field moves to the minutes after two digits.
export async function setReminderTime(studio, clock) {
  const [hours, minutes] = clock.split(':');
  await studio.step(`reminder time ${clock}`, async () => {
    await studio.click(byRole('spinbutton')); // the hours, first of the field's parts
    await studio.press(...hours, ...minutes);
    await studio.waitUntil(`the reminder field to read ${clock}`, async () => (await studio.textOf(reminderTime)) === clock);
  });
}

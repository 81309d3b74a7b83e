// The update dialog and the settings row on one state: the menu's check, the
// in-app install following the host's progress events, its failure, and the
// restart.
import { act, cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { UPDATE_PROGRESS_EVENT } from '../../bridge/desktopUpdate';
import type { StudioRuntime } from '../store/feature';
import { StudioProvider } from '../store/StudioProvider';
import { studioFeatures } from '../store/studioFeatures';
import { createHarness, LINUX, type Harness } from '../testing/studioHarness';
import { UpdateDialog } from './UpdateDialog';
import { UpdateRow } from './UpdateRow';
import { DESKTOP_CHECK_UPDATE_EVENT } from './updateFeature';

let h: Harness;
afterEach(() => {
  cleanup();
  h?.stop();
});

/** The studio with an update 1.3.0 on offer; the install waits until settled by the test. */
async function renderUpdate() {
  h = await createHarness();
  let settle: (value: unknown) => void = () => {};
  let fail: (reason: unknown) => void = () => {};
  Object.assign(h.host.handlers, {
    check_app_update: () => ({ available: true, currentVersion: '1.2.1', latestVersion: '1.3.0', notes: '更稳的同步。', pubDate: null }),
    install_app_update: () =>
      new Promise((resolve, reject) => {
        settle = resolve;
        fail = reject;
      }),
    restart_app: () => null,
  });
  let runtime: StudioRuntime | undefined;
  render(
    <StudioProvider core={h.core} edition={h.edition} platformInfo={LINUX} features={studioFeatures} onReady={(rt) => (runtime = rt)}>
      <UpdateRow />
      <UpdateDialog />
    </StudioProvider>,
  );
  await waitFor(() => expect(h.host.hasListener(DESKTOP_CHECK_UPDATE_EVENT)).toBe(true));
  await act(async () => h.host.emit(DESKTOP_CHECK_UPDATE_EVENT));
  const dialog = await screen.findByRole('dialog');
  await within(dialog).findByText('v1.2.1 → v1.3.0');
  return { rt: runtime!, dialog, settle: (v: unknown) => settle(v), fail: (e: unknown) => fail(e) };
}

const progress = (percent: number | null, phase = 'downloading') =>
  act(() => h.host.emit(UPDATE_PROGRESS_EVENT, { downloadedBytes: 512, totalBytes: percent === null ? null : 1024, percent, phase }));

/** The settings row's status line (outside the open dialog, so hidden from queries by default). */
const rowStatus = () => within(document.querySelector<HTMLElement>('.settings-row')!).getByRole('status', { hidden: true }).textContent;
const bars = () => screen.getAllByRole('progressbar', { hidden: true });

describe('the desktop update', () => {
  it('installs in the app with the host progress in the dialog and the settings row, then restarts', async () => {
    const { dialog, settle } = await renderUpdate();
    expect(rowStatus()).toContain('发现新版本 v1.3.0（当前 v1.2.1）');

    await userEvent.click(within(dialog).getByRole('button', { name: '立即在应用内升级' }));
    await waitFor(() => expect(h.host.calls.map((c) => c.command)).toContain('install_app_update'));
    // A second press while the install runs sends nothing.
    await userEvent.click(within(dialog).getByRole('button', { name: /正在下载并安装更新/ }));
    expect(h.host.calls.filter((c) => c.command === 'install_app_update')).toHaveLength(1);

    await progress(null);
    expect(bars().every((bar) => !bar.hasAttribute('aria-valuenow'))).toBe(true);
    await progress(50);
    expect(bars().map((bar) => bar.getAttribute('aria-valuenow'))).toEqual(['50', '50']);
    expect(screen.getByRole('button', { name: '下载中 50%', hidden: true }).hasAttribute('disabled')).toBe(true);
    await progress(100, 'installing');
    expect(within(dialog).getByRole('progressbar', { name: '正在校验签名并写入更新…' }).getAttribute('aria-valuenow')).toBe('100');

    await act(async () => settle(true));
    await within(dialog).findByText(/新版本已下载并完成安装/);
    expect(rowStatus()).toContain('更新已安装完成');
    // A check now (the timer, or the menu) keeps the restart on offer.
    await act(async () => h.host.emit(DESKTOP_CHECK_UPDATE_EVENT));
    const restart = within(dialog).getByRole('button', { name: '立即重启生效' });
    await userEvent.click(restart);
    await waitFor(() => expect(h.host.calls.map((c) => c.command)).toContain('restart_app'));
  });

  it('shows a failed install in both places and offers the install again', async () => {
    const { dialog, fail } = await renderUpdate();
    await userEvent.click(within(dialog).getByRole('button', { name: '立即在应用内升级' }));
    await progress(30);
    await act(async () => fail('签名校验失败'));
    await within(dialog).findByText('签名校验失败');
    expect(screen.queryByRole('progressbar', { hidden: true })).toBeNull();
    expect(rowStatus()).toContain('检查更新暂不可用：签名校验失败');
    expect(within(dialog).getByRole('button', { name: '立即在应用内升级' }).hasAttribute('disabled')).toBe(false);
  });

  it('shows a missing release configuration in its own words, not the host’s', async () => {
    h = await createHarness();
    Object.assign(h.host.handlers, {
      check_app_update: () => ({ available: false, currentVersion: '1.2.1', latestVersion: null, notes: null, pubDate: null }),
      check_desktop_update: () => {
        throw 'Update config returned HTTP 404';
      },
    });
    render(
      <StudioProvider core={h.core} edition={h.edition} platformInfo={LINUX} features={studioFeatures}>
        <UpdateRow />
        <UpdateDialog />
      </StudioProvider>,
    );
    await waitFor(() => expect(h.host.hasListener(DESKTOP_CHECK_UPDATE_EVENT)).toBe(true));
    await act(async () => h.host.emit(DESKTOP_CHECK_UPDATE_EVENT));
    const dialog = await screen.findByRole('dialog');
    await within(dialog).findByText('官网暂未发布桌面版更新信息，请稍后再查看。');
    expect(rowStatus()).toBe('检查更新暂不可用：官网暂未发布桌面版更新信息，请稍后再查看。');
    expect(document.body.textContent).not.toContain('HTTP 404');
  });
});

// A newer release on the portal: the update dialog offers it; a package that
// fails its signature check is refused and nothing changes; the genuine one
// downloads with progress, passes the check, replaces the install folder,
// and a restart is offered.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { journey } from '../harness/journey.mjs';
import { button, text } from '../harness/locate.mjs';
import { openOfferedUpdate, progressReports, recordProgressReports } from '../steps/update.mjs';
import { exploreAsGuest, openWelcome } from '../steps/welcome.mjs';

const BUNDLE_IDENTIFIER = 'com.mirathen.wexo.desktop';

// The install folder the studio would run from, at the running version.
function installedBundle(dir) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'bundle.json'), JSON.stringify({ identifier: BUNDLE_IDENTIFIER, version: '1.2.1' }));
}

const installedVersion = (dir) => JSON.parse(fs.readFileSync(path.join(dir, 'bundle.json'), 'utf8')).version;

journey('installing a newer release from the portal', async (studio, { backend, installDir }) => {
  installedBundle(installDir);
  const { release } = await backend.publishRelease('1.3.0', '更稳的同步与更快的启动。');
  await openWelcome(studio);
  await exploreAsGuest(studio);

  await openOfferedUpdate(studio, '1.3.0');
  await studio.see(text('更稳的同步与更快的启动。'));

  // Once, the package arrives as something else: its signature fails.
  await backend.injectFault({ route: `/releases/desktop/packages/${release.fileName}`, malformedBody: true, times: 1 });
  await studio.screen('a package that fails its signature is refused', async () => {
    await studio.click(button('立即在应用内升级'));
    await studio.see(text('更新包未通过签名校验，未做任何安装。请使用下方官方安装包。'));
  });
  assert.equal(installedVersion(installDir), '1.2.1');

  await recordProgressReports(studio);
  await studio.screen('installed, restart offered', async () => {
    await studio.click(button('立即在应用内升级'));
    await studio.see(button('立即重启生效'));
  });

  await studio.step('the download reported its progress, then the check and the install', async () => {
    const reports = await progressReports(studio);
    const phases = [...new Set(reports.map((r) => r.phase))];
    assert.deepEqual(phases, ['downloading', 'installing', 'ready'], JSON.stringify(reports));
    const downloading = reports.filter((r) => r.phase === 'downloading');
    assert.ok(downloading.every((r) => r.totalBytes > 0 && r.downloadedBytes <= r.totalBytes), JSON.stringify(downloading));
    assert.equal(downloading.at(-1).percent, 100);
  });
  await studio.step('the new release is in the install folder', () => assert.equal(installedVersion(installDir), '1.3.0'));
});

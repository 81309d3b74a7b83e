// The studio's own window under WebDriver: the page comes from the studio's
// scheme, the bridge answers from the host, and the window can be
// photographed. Every other journey stands on this.
import assert from 'node:assert/strict';
import { journey } from '../harness/journey.mjs';
import { css } from '../harness/locate.mjs';

journey('the window opens under automation', async (studio) => {
  await studio.step('the page is ready', () => studio.see(css('[data-studio-ready]')));
  await studio.step('the page is the studio’s own', async () => {
    assert.match(await studio.session.getCurrentUrl(), /^studio:\/\//);
  });
  await studio.step('the bridge answers from the host', async () => {
    const info = await studio.session.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.__STUDIO_HOST__.invoke('get_platform_runtime_info').then(done, (e) => done({ error: String(e) }));
    `);
    assert.equal(info.os, 'linux', JSON.stringify(info));
  });
  await studio.step('a screenshot of the window', async () => {
    await studio.settle();
    await studio.screenshot('01-window');
  });
});

// Runs inside the page (see webkit_page.py): enters the guest studio, then
// times workspace switches (Ctrl+1…4) and palette filtering, each from the
// input event to the DOM having changed and been laid out, i.e. the main
// thread's work for that frame. Reports medians and maxima in ms.
(async () => {
  const report = (value) => window.webkit.messageHandlers.bench.postMessage(JSON.stringify(value));
  try {
    const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
    const until = async (test, ms = 10000) => {
      const end = performance.now() + ms;
      while (!test()) {
        if (performance.now() > end) throw new Error('timed out waiting');
        await sleep(5);
      }
    };
    // Time from `act` until `changed()` holds after a DOM mutation, layout
    // included; with `whole`, also until `whole()` holds.
    const timeChange = (act, changed, whole = changed) =>
      new Promise((resolve) => {
        let start = 0;
        let first = null;
        const observer = new MutationObserver(() => {
          if (first === null && changed()) {
            document.body.getBoundingClientRect();
            first = performance.now() - start;
          }
          if (first === null || !whole()) return;
          document.body.getBoundingClientRect();
          observer.disconnect();
          resolve({ first, whole: performance.now() - start });
        });
        observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
        start = performance.now();
        act();
        // Two queries with the same result change nothing on screen: not counted.
        setTimeout(() => {
          observer.disconnect();
          resolve(null);
        }, 1000);
      });
    const stats = (all) => {
      const values = all.filter((v) => v !== null);
      const sorted = [...values].sort((a, b) => a - b);
      const median = sorted[Math.floor(sorted.length / 2)];
      return { n: values.length, median: +median.toFixed(2), max: +sorted[sorted.length - 1].toFixed(2) };
    };
    // The launch's steps from the page's marks (see src/shell/launchMarks.ts),
    // each from the step before: navigation's response -> script parsed ->
    // core loaded -> studio opened -> restoring screen -> welcome shell.
    const launch = {};
    let previous = performance.getEntriesByType('navigation')[0]?.responseEnd ?? 0;
    launch.navigation = +previous.toFixed(1);
    for (const step of ['entry', 'core', 'open', 'restoring', 'welcome']) {
      const mark = performance.getEntriesByName(`studio:${step}`)[0];
      if (!mark) continue;
      launch[step] = +(mark.startTime - previous).toFixed(1);
      previous = mark.startTime;
    }
    launch.total = +previous.toFixed(1);

    const key = (k) => window.dispatchEvent(new KeyboardEvent('keydown', { key: k, ctrlKey: true, bubbles: true }));

    const guest = [...document.querySelectorAll('button')].find((b) => /免登录|Explore Instantly/.test(b.textContent));
    guest.click();
    await until(() => document.querySelector('[data-workspace]'));
    await sleep(300);

    const tabs = ['discover', 'sprint', 'camps', 'vault'];
    const switches = [];
    for (let round = 0; round < 5; round++) {
      for (let i = 0; i < tabs.length; i++) {
        const next = tabs[(i + 1) % tabs.length];
        switches.push((await timeChange(() => key(String(tabs.indexOf(next) + 1)), () => document.querySelector(`[data-workspace="${next}"]`)))?.first ?? null);
        await sleep(30);
      }
    }

    key('k');
    await until(() => document.querySelector('input[type="search"]'));
    const input = document.querySelector('input[type="search"]');
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const countText = () => document.querySelector('.palette__count')?.textContent;
    // The count the palette shows for the empty query: every item (the list renders those in view).
    const items = Number((countText() ?? '').replace(/\D/g, ''));
    const queries = ['训练营', '', '偏好', '', 'zzz', '', '成长', '同步', '', '沟通', '7天', ''];
    const filtering = [];
    for (let round = 0; round < 3; round++) {
      for (const q of queries) {
        if (input.value === q) continue;
        const before = countText();
        const listBefore = document.querySelector('.palette__list')?.innerHTML;
        const timed = await timeChange(
          () => {
            setValue.call(input, q);
            input.dispatchEvent(new Event('input', { bubbles: true }));
          },
          () => countText() !== before || document.querySelector('.palette__list')?.innerHTML !== listBefore,
        );
        filtering.push(timed?.first ?? null);
        await sleep(20);
      }
    }
    report({ launch, paletteItems: items, workspaceSwitch: stats(switches), paletteFilter: stats(filtering) });
  } catch (error) {
    report({ error: String(error), stack: String(error && error.stack) });
  }
})();

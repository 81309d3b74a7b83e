// The body of an asynchronous WebDriver script, run after discoverAnswer.js
// in the same window (the studio entered as a guest): opens the command
// palette and types queries into it. Each is timed from the input event to
// the end of the first painted frame that shows its count and rows, and to
// the end of the painted frame after which the list no longer changes (a
// frame callback looks at the DOM; a message posted from it runs once that
// frame's rendering is done). Two queries with the same result change
// nothing on screen and are not counted.
// Answers {items (rows in the DOM with the palette open), first, settled:
// {n, median, max}} in ms, or {error}.
const done = arguments[arguments.length - 1];
const QUERIES = ['训练营', '', '偏好', '', 'zzz', '', '成长', '同步', '', '沟通', '7天', ''];
const ROUNDS = 3;

(async () => {
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const until = async (test, what, ms = 10000) => {
    const end = performance.now() + ms;
    while (!test()) {
      if (performance.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(5);
    }
  };
  // From `act` to the end of the first painted frame whose DOM satisfies
  // `changed()`, and to the end of the frame after which `look()` stays the
  // same (the list settled: a later frame found nothing new).
  const timePaint = (act, changed, look) =>
    new Promise((resolve) => {
      let first = null;
      let painted = null;
      let last = null;
      const start = performance.now();
      const afterPaint = (then) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => then(performance.now() - start);
        channel.port2.postMessage(null);
      };
      const atFrame = () =>
        requestAnimationFrame(() => {
          if (performance.now() - start > 1000) return resolve({ first, whole: null });
          const seen = look();
          if (first !== null && seen === last) return resolve({ first, whole: painted });
          if (first === null && changed()) afterPaint((ms) => (first = ms));
          last = seen;
          afterPaint((ms) => (painted = ms));
          atFrame();
        });
      atFrame();
      act();
    });
  const stats = (all) => {
    const sorted = all.filter((v) => v !== null).sort((a, b) => a - b);
    if (sorted.length === 0) return { n: 0, median: NaN, max: NaN };
    const mid = sorted.length >> 1;
    const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
    return { n: sorted.length, median: Math.round(median * 100) / 100, max: Math.round(sorted[sorted.length - 1] * 100) / 100 };
  };

  await until(() => document.querySelector('[data-workspace]'), 'the studio');
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'k', ctrlKey: true, bubbles: true }));
  await until(() => document.querySelector('input[type="search"]'), 'the palette');
  await sleep(300);
  const input = document.querySelector('input[type="search"]');
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const countText = () => document.querySelector('.palette__count')?.textContent ?? '';
  const rows = () => document.querySelectorAll('[role="menuitem"]');
  const items = rows().length;
  const first = [];
  const settled = [];
  for (let round = 0; round < ROUNDS; round++) {
    for (const q of QUERIES) {
      if (input.value === q) continue;
      const before = countText();
      const firstBefore = rows()[0]?.textContent ?? null;
      const timed = await timePaint(
        () => {
          setValue.call(input, q);
          input.dispatchEvent(new Event('input', { bubbles: true }));
        },
        () => countText() !== before || (rows()[0]?.textContent ?? null) !== firstBefore,
        () => `${countText()}|${[...rows()].map((row) => row.textContent).join('|')}`,
      );
      first.push(timed.first);
      settled.push(timed.whole);
      await sleep(50);
    }
  }
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
  return { items, first: stats(first), settled: stats(settled) };
})().then(done, (error) => done({ error: String(error && error.stack ? error.stack : error) }));

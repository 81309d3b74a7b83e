// The body of an asynchronous WebDriver script, run the same way in the
// studio's own window (WebKitGTK) and in Chromium: enters the studio as a
// guest and answers explore cards by key. Each binary answer is bracketed by
// performance marks, from the key event to the frame that shows the next
// card: the first frame whose callback finds the next card in the DOM, and
// that frame's rendering done (a message posted from the frame callback runs
// after it). Slider and duel cards are answered untimed (a duel waits 180 ms
// by design).
// Each timed answer is split into phases, from the key event to:
//  - handled: the page's key handler has returned (recording the answer);
//  - committed: the next card is in the DOM (React's render and commit);
//  - frame: the frame callback that finds it (what ran in between);
//  - painted: that frame's style, layout and paint done (the total).
// Answers {n, median, max, phases: {name: median}} in ms, or {error}.
const done = arguments[arguments.length - 1];
const ANSWERS = 30;
const MARK = 'studio-answer';
const MEASURE = 'studio-answer-to-next-card';

(async () => {
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const until = async (test, what, ms = 60000) => {
    const end = performance.now() + ms;
    while (!test()) {
      if (performance.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(5);
    }
  };
  const key = (k) => window.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true }));
  const shownCard = () => document.querySelector('.explore-card');
  const actComplete = () => document.querySelector('[data-testid="explore-mirror-reveal-card"]');
  const cardId = () => shownCard()?.getAttribute('aria-labelledby') ?? null;
  const modality = () => {
    const card = shownCard();
    if (!card) return null;
    if (card.querySelector('.explore-duel')) return 'duel';
    if (card.querySelector('.explore-slider')) return 'slider';
    return 'binary';
  };
  // One timed answer: mark, key, then at each frame whether the next card (or
  // the act's end) is there; the frame that has it ends with a message posted
  // from its callback. This frame callback is asked for before the page's own
  // (the page reacts to the key after it), so the page's after-paint work is
  // not counted.
  const timedAnswer = (before, serial) =>
    new Promise((resolve) => {
      const start = `${MARK}-${serial}`;
      const phases = { handled: 0, committed: 0, frame: 0, painted: 0 };
      const since = () => performance.now() - performance.getEntriesByName(start).at(-1).startTime;
      const changed = () => cardId() !== before || actComplete();
      const observer = new MutationObserver(() => {
        if (!changed()) return;
        phases.committed = since();
        observer.disconnect();
      });
      observer.observe(document.body, { subtree: true, childList: true, attributes: true });
      const atFrame = () =>
        requestAnimationFrame(() => {
          if (!changed()) return atFrame();
          phases.frame = since();
          observer.disconnect();
          const channel = new MessageChannel();
          channel.port1.onmessage = () => {
            performance.mark(`${start}-painted`);
            phases.painted = performance.measure(MEASURE, start, `${start}-painted`).duration;
            if (!phases.committed) phases.committed = phases.frame;
            resolve(phases);
          };
          channel.port2.postMessage(null);
        });
      performance.mark(start);
      atFrame();
      key(serial % 2 ? 'ArrowLeft' : 'ArrowRight');
      phases.handled = since();
    });

  await until(() => document.querySelector('[data-studio-ready="true"]'), 'the studio');
  const guest = [...document.querySelectorAll('button')].find((b) => /免登录|Explore Instantly/.test(b.textContent));
  guest?.click();
  await until(() => shownCard() || actComplete(), 'the first card');
  await sleep(500);

  const times = [];
  for (let i = 0; i < 4 * ANSWERS && times.length < ANSWERS; i++) {
    const next = actComplete();
    if (next) {
      [...next.querySelectorAll('button')].find((b) => /继续下一组|Continue Next Set/.test(b.textContent))?.click();
      await until(() => shownCard(), 'the next act');
      await sleep(100);
      continue;
    }
    const before = cardId();
    const kind = modality();
    if (kind === 'binary') {
      times.push(await timedAnswer(before, i));
    } else if (kind === 'slider') {
      key('4');
      await sleep(50);
      key('Enter');
    } else {
      key('ArrowUp');
    }
    await until(() => cardId() !== before || actComplete(), 'the card to change');
    // Let the deferred side views (compact map, header) finish before the next answer.
    await sleep(150);
  }
  if (times.length === 0) throw new Error('no binary card was answered');
  const round = (ms) => Math.round(ms * 100) / 100;
  const medianOf = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  };
  const totals = times.map((t) => t.painted);
  const phases = Object.fromEntries(Object.keys(times[0]).map((name) => [name, round(medianOf(times.map((t) => t[name])))]));
  return { n: times.length, median: round(medianOf(totals)), max: round(Math.max(...totals)), phases };
})().then(done, (error) => done({ error: String(error && error.stack ? error.stack : error) }));

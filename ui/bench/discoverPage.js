// Runs inside the page (see webkit_page.py): enters the guest studio and
// answers explore cards by key, timing each binary answer from the key
// event to the next card laid out and the following animation frame (the
// frame that paints it). Slider and duel cards are answered untimed (a duel
// waits 180 ms by design). Reports the median and maximum in ms.
(async () => {
  const report = (value) => window.webkit.messageHandlers.bench.postMessage(JSON.stringify(value));
  try {
    const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
    const until = async (test, ms = 15000) => {
      const end = performance.now() + ms;
      while (!test()) {
        if (performance.now() > end) throw new Error('timed out waiting');
        await sleep(5);
      }
    };
    const key = (k) => window.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true }));
    const shownCard = () => document.querySelector('.explore-card');
    const cardId = () => shownCard()?.getAttribute('aria-labelledby') ?? null;
    const modality = () => {
      const card = shownCard();
      if (!card) return null;
      if (card.querySelector('.explore-duel')) return 'duel';
      if (card.querySelector('.explore-slider')) return 'slider';
      return 'binary';
    };
    const nextCardPainted = (before) =>
      new Promise((resolve) => {
        const start = performance.now();
        const observer = new MutationObserver(() => {
          if (cardId() === before && !document.querySelector('[data-testid="explore-mirror-reveal-card"]')) return;
          observer.disconnect();
          document.body.getBoundingClientRect();
          requestAnimationFrame(() => resolve(performance.now() - start));
        });
        observer.observe(document.body, { subtree: true, childList: true, attributes: true });
        key(Math.random() < 0.5 ? 'ArrowLeft' : 'ArrowRight');
      });

    const guest = [...document.querySelectorAll('button')].find((b) => /免登录|Explore Instantly/.test(b.textContent));
    guest?.click();
    await until(() => shownCard() || document.querySelector('[data-testid="explore-mirror-reveal-card"]'), 30000);
    await sleep(500);

    const times = [];
    for (let i = 0; i < 60 && times.length < 30; i++) {
      const next = document.querySelector('[data-testid="explore-mirror-reveal-card"]');
      if (next) {
        [...next.querySelectorAll('button')].find((b) => /继续下一组|Continue Next Set/.test(b.textContent))?.click();
        await until(() => shownCard());
        await sleep(100);
        continue;
      }
      const before = cardId();
      const kind = modality();
      if (kind === 'binary') {
        times.push(await nextCardPainted(before));
      } else if (kind === 'slider') {
        key('4');
        await sleep(50);
        key('Enter');
      } else {
        key('ArrowUp');
      }
      await until(() => cardId() !== before || document.querySelector('[data-testid="explore-mirror-reveal-card"]'));
      await sleep(120);
    }
    const sorted = [...times].sort((a, b) => a - b);
    report({
      answerToNextCard: { n: sorted.length, median: +sorted[Math.floor(sorted.length / 2)].toFixed(2), max: +sorted[sorted.length - 1].toFixed(2) },
    });
  } catch (error) {
    report({ error: String(error) });
  }
})();

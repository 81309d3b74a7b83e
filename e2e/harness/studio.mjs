// The studio as a journey sees it: a window to look at, click and type into,
// and a record of every screen it showed (screenshot and accessibility check).
import fs from 'node:fs';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { accessibilityViolations, blockingViolations, describeViolations } from './accessibility.mjs';

// Generous: the machine may be busy with other builds.
const WAIT_MS = 60_000;
const POLL_MS = 150;

const slug = (text) =>
  text
    .normalize('NFKD')
    .replace(/[^\p{L}\p{N}]+/gu, '-')
    .replace(/^-|-$/g, '')
    .toLowerCase();

export class Studio {
  constructor({ journeyName, screenshotDir }) {
    this.journeyName = journeyName;
    this.screenshotDir = screenshotDir;
    this.session = null;
    this.currentStep = '(start)';
    this.lastScreenshot = null;
    this.screens = 0;
    this.violationsSeen = [];
  }

  attach(session) {
    this.session = session;
  }

  // A step of the journey that leads to a new screen: runs `action`, then
  // keeps a screenshot and checks the screen's accessibility.
  async screen(name, action) {
    await this.step(name, action);
    await this.recordScreen(name);
  }

  // A step that changes no screen (or whose screen was recorded already).
  async step(name, action) {
    this.currentStep = name;
    await action();
  }

  async recordScreen(name) {
    this.currentStep = `${name} (screenshot and accessibility check)`;
    await this.settle();
    this.screens += 1;
    await this.screenshot(`${String(this.screens).padStart(2, '0')}-${slug(name)}`);
    const violations = await accessibilityViolations(this.session);
    const blocking = blockingViolations(violations);
    if (blocking.length) {
      throw new Error(`accessibility: ${blocking.length} serious or critical violation(s) on "${name}":\n${describeViolations(blocking)}`);
    }
    this.violationsSeen.push(...violations.map((v) => ({ screen: name, ...v })));
  }

  async screenshot(fileStem) {
    const file = path.join(this.screenshotDir, `${fileStem}.png`);
    fs.mkdirSync(this.screenshotDir, { recursive: true });
    fs.writeFileSync(file, await this.session.takeScreenshot(), 'base64');
    this.lastScreenshot = file;
    return file;
  }

  // Waits until the page has loaded, its fonts are in, no animation or
  // transition runs and two frames have been painted, so a screenshot shows
  // a screen at rest.
  async settle() {
    await this.waitUntil('the screen comes to rest', () =>
      this.session.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        const busy = document.getAnimations().some((a) => a.playState === 'running' && a.effect?.getTiming().iterations !== Infinity);
        if (busy || document.readyState !== 'complete') return done(false);
        document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));
      `),
    );
  }

  // Polls `check` until it answers something truthy; answers that.
  async waitUntil(what, check, timeoutMs = WAIT_MS) {
    const deadline = Date.now() + timeoutMs;
    let lastError = null;
    for (;;) {
      try {
        const value = await check();
        if (value) return value;
        lastError = null;
      } catch (error) {
        lastError = error;
      }
      if (Date.now() > deadline) {
        throw new Error(`waited ${timeoutMs / 1000} s for ${what}${lastError ? ` (${lastError.message})` : ''}`);
      }
      await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    }
  }

  // The element `locator` names, once it is visible.
  find(locator, timeoutMs) {
    return this.waitUntil(`${locator} to appear`, () => locator.findIn(this.session), timeoutMs);
  }

  async see(locator, timeoutMs) {
    await this.find(locator, timeoutMs);
  }

  async seeNo(locator, timeoutMs) {
    await this.waitUntil(`${locator} to disappear`, async () => !(await locator.findIn(this.session)), timeoutMs);
  }

  // The text of the element `locator` names, spaces folded and direction
  // marks (which date and time fields put around their parts) left out.
  async textOf(locator) {
    const element = await this.find(locator);
    const content = await this.session.executeScript('return arguments[0].textContent', element);
    return content.replace(/[\u200e\u200f\u2066-\u2069]/g, '').replace(/\s+/g, ' ').trim();
  }

  async click(locator) {
    const element = await this.find(locator);
    await element.click();
  }

  // Replaces what the field holds with `value`, as a person does: select
  // all, delete, type. (WebDriver's own clear sets the value behind the
  // page's back, and a controlled field keeps its old text.)
  async type(locator, value) {
    const element = await this.find(locator);
    await element.click();
    await element.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
    await element.sendKeys(value);
  }

  // Keys as a person presses them, to whatever has the focus.
  async press(...keys) {
    const actions = this.session.actions({ async: true });
    for (const key of keys) actions.sendKeys(key);
    await actions.perform();
  }

  // Drags the element `locator` names by (dx, dy) pixels with the mouse, in
  // small moves as a hand would. Points are fixed in the viewport before the
  // drag: the element itself moves under the pointer. `grip` is where the
  // element is taken, as shares of its width and height (the centre unless
  // told: a control in the middle may take the press for itself).
  async drag(locator, dx, dy, { grip = { x: 0.5, y: 0.5 } } = {}) {
    const element = await this.find(locator);
    const { x, y } = await this.session.executeScript(
      `const [el, grip] = arguments;
       const box = el.getBoundingClientRect();
       return { x: Math.round(box.left + box.width * grip.x), y: Math.round(box.top + box.height * grip.y) };`,
      element,
      grip,
    );
    const at = (share, duration) => ({
      origin: 'viewport',
      x: Math.round(x + dx * share),
      y: Math.round(y + dy * share),
      duration,
    });
    await this.session
      .actions({ async: true })
      .move(at(0, 0))
      .press()
      .move(at(0.25, 80))
      .move(at(0.5, 80))
      .move(at(1, 120))
      .release()
      .perform();
  }

  // Runs `script` (a function body) in the page and answers its result.
  evaluate(script, ...args) {
    return this.session.executeScript(script, ...args);
  }
}

export { Key };

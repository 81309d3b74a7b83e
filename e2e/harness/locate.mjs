// Finding things the way a person (or a screen reader) does: by role and
// accessible name, or by visible text. Runs in the page; answers the first
// visible match or null.
const FIND_IN_PAGE = `
  const [query] = arguments;
  const implicitRole = (el) => {
    const tag = el.localName;
    const type = (el.getAttribute('type') || '').toLowerCase();
    if (tag === 'button' || (tag === 'input' && ['button', 'submit', 'reset'].includes(type))) return 'button';
    if (tag === 'a' && el.hasAttribute('href')) return 'link';
    if (/^h[1-6]$/.test(tag)) return 'heading';
    if (tag === 'input' && type === 'checkbox') return 'checkbox';
    if (tag === 'input' && type === 'radio') return 'radio';
    if (tag === 'input' && type === 'range') return 'slider';
    if (tag === 'textarea' || (tag === 'input' && ['', 'text', 'email', 'tel', 'password', 'search', 'url', 'number'].includes(type))) return 'textbox';
    if (tag === 'select') return 'combobox';
    if (tag === 'dialog') return 'dialog';
    if (tag === 'nav') return 'navigation';
    if (tag === 'main') return 'main';
    if (tag === 'img') return 'img';
    return null;
  };
  const roleOf = (el) => (el.getAttribute('role') || '').split(' ')[0] || implicitRole(el);
  const textOf = (el) => (el.textContent || '').replace(/\\s+/g, ' ').trim();
  const nameOf = (el) => {
    const labelledBy = el.getAttribute('aria-labelledby');
    if (labelledBy) {
      const text = labelledBy.split(/\\s+/).map((id) => document.getElementById(id)).filter(Boolean).map(textOf).join(' ');
      if (text) return text;
    }
    const label = el.getAttribute('aria-label');
    if (label && label.trim()) return label.trim();
    if (el.labels && el.labels.length) return Array.from(el.labels).map(textOf).join(' ');
    if (el.localName === 'img') return el.getAttribute('alt') || '';
    const text = textOf(el);
    if (text) return text;
    return el.getAttribute('title') || el.getAttribute('placeholder') || '';
  };
  const visible = (el) => {
    if (el.closest('[aria-hidden="true"], [hidden], [inert]')) return false;
    const box = el.getBoundingClientRect();
    if (box.width === 0 && box.height === 0) return false;
    const style = getComputedStyle(el);
    return style.visibility !== 'hidden' && style.display !== 'none';
  };
  const matches = (actual) => {
    if (query.name === undefined) return true;
    if (query.pattern) return new RegExp(query.name, query.flags).test(actual);
    return actual === query.name;
  };
  if (query.kind === 'role') {
    for (const el of document.querySelectorAll('*')) {
      if (roleOf(el) === query.role && visible(el) && matches(nameOf(el))) return el;
    }
    return null;
  }
  if (query.kind === 'text') {
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT);
    let best = null;
    for (let el = walker.currentNode; el; el = walker.nextNode()) {
      // The innermost visible element whose own text matches.
      if (visible(el) && matches(textOf(el))) best = el;
    }
    return best;
  }
  if (query.kind === 'css') {
    for (const el of document.querySelectorAll(query.selector)) if (visible(el)) return el;
    return null;
  }
  return null;
`;

function named(name) {
  if (name instanceof RegExp) return { name: name.source, flags: name.flags, pattern: true };
  return name === undefined ? {} : { name };
}

// A description of what to find, readable in failure messages.
export class Locator {
  constructor(query, description) {
    this.query = query;
    this.description = description;
  }

  async findIn(session) {
    return session.executeScript(FIND_IN_PAGE, this.query);
  }

  toString() {
    return this.description;
  }
}

export const byRole = (role, name) => new Locator({ kind: 'role', role, ...named(name) }, `${role} "${name ?? '*'}"`);
export const button = (name) => byRole('button', name);
export const link = (name) => byRole('link', name);
export const heading = (name) => byRole('heading', name);
export const textbox = (name) => byRole('textbox', name);
export const dialog = (name) => byRole('dialog', name);
export const tab = (name) => byRole('tab', name);
export const text = (value) => new Locator({ kind: 'text', ...named(value) }, `text "${value}"`);
export const css = (selector) => new Locator({ kind: 'css', selector }, `element ${selector}`);

// The script the host injects at document start of every page: it exposes
// `window.__STUDIO_HOST__`, whose presence tells the UI layer it runs inside
// the host. Calls go out as one JSON text through the "studio" message
// handler; answers and events come back through the two private entries.
#pragma once

namespace studio::host {

inline constexpr const char* kBridgeScript = R"JS((() => {
  if (window.__STUDIO_HOST__) return;
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  const post = (message) => window.webkit.messageHandlers.studio.postMessage(JSON.stringify(message));
  const host = {
    // Large payloads travel as raw request bodies to these paths of the app's own scheme.
    endpoints: Object.freeze({ vault: '/__host/vault' }),
    invoke(command, args) {
      return new Promise((resolve, reject) => {
        const id = nextId++;
        pending.set(id, { resolve, reject });
        try {
          post({ id, command: String(command), args: args ?? {} });
        } catch (error) {
          pending.delete(id);
          reject(String(error && error.message ? error.message : error));
        }
      });
    },
    listen(event, handler) {
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      const entry = (payload) => handler({ event: name, payload });
      listeners.get(name).add(entry);
      return () => { listeners.get(name)?.delete(entry); };
    },
    __settle(id, ok, value) {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      if (ok) call.resolve(value); else call.reject(value);
    },
    __emit(event, payload) {
      for (const entry of [...(listeners.get(event) ?? [])]) {
        try { entry(payload); } catch (error) { console.error(error); }
      }
    },
  };
  Object.defineProperty(window, '__STUDIO_HOST__', { value: Object.freeze(host), configurable: false });
})();)JS";

}  // namespace studio::host

// What the native host injects at document start, for the built UI in
// Chromium: `window.__STUDIO_HOST__` answering the commands a guest's explore
// session calls, the way the host answers them offline. Stores live in
// memory (a fresh learner every run); the network is unreachable, as it is
// for the studio's window in the same benchmark.
(() => {
  if (window.__STUDIO_HOST__) return;
  const sessions = new Map();
  const vaults = new Map();
  const vaultKey = (args) => `${args.editionId}/${args.accountId}`;
  const offline = (args) => Promise.reject(`Network request failed: ${args.url}: Could not resolve host`);
  const commands = {
    get_platform_runtime_info: () => ({
      os: 'linux', arch: 'x86_64', appVersion: '1.2.1', isMacos: false, isWindows: false, modSymbol: 'Ctrl+',
    }),
    load_auth_session: (args) => sessions.get(args.editionId) ?? null,
    save_auth_session: (args) => {
      if (args.payload == null) sessions.delete(args.editionId);
      else sessions.set(args.editionId, args.payload);
      return null;
    },
    load_learner_vault: (args) => vaults.get(vaultKey(args)) ?? null,
    save_learner_vault: (args) => {
      vaults.set(vaultKey(args), args.payload);
      return null;
    },
    delete_learner_vault: (args) => {
      vaults.delete(vaultKey(args));
      return null;
    },
    app_quit_ready: () => null,
    zv_api_request: offline,
    zv_api_stream_request: offline,
    check_app_update: () => Promise.reject('Update check failed: offline'),
    check_desktop_update: () => Promise.reject('Update check failed: offline'),
  };
  const host = {
    invoke(command, args) {
      const handler = commands[command];
      if (!handler) return Promise.reject(`Unknown command: ${command}`);
      // The host answers on a later turn of the event loop, never synchronously.
      return new Promise((resolve, reject) => setTimeout(() => Promise.resolve(handler(args ?? {})).then(resolve, reject), 0));
    },
    listen() {
      return () => {};
    },
  };
  Object.defineProperty(window, '__STUDIO_HOST__', { value: Object.freeze(host), configurable: false });
})();

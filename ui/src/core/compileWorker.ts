// Compiles the studio core's WebAssembly module off the page's main thread:
// the page posts the module's bytes and gets the compiled module back (or
// the compile error's text).
const scope = self as unknown as { onmessage: ((event: MessageEvent<ArrayBuffer>) => void) | null; postMessage(message: unknown): void };

scope.onmessage = (event) => {
  WebAssembly.compile(event.data).then(
    (module) => scope.postMessage({ module }),
    (error: unknown) => scope.postMessage({ error: String(error) }),
  );
};

// Instantiates the studio core's WebAssembly module without generated glue
// (the page's security policy forbids eval) and exposes its one entry point.
// Shared by the UI and the Node test runner, so what ships is what is tested.

const ENOSYS = 52;

/** @param {WebAssembly.Memory} memory */
function wasiImports(getMemory) {
  const known = {
    proc_exit(code) {
      throw new Error(`studio core stopped with exit code ${code}`);
    },
    fd_close: () => 0,
    fd_seek: () => ENOSYS,
    // stdout/stderr of the core (diagnostics only) go to the console.
    fd_write(fd, iovs, iovsLen, nwrittenPtr) {
      const memory = getMemory();
      const view = new DataView(memory.buffer);
      let written = 0;
      let text = '';
      const decoder = new TextDecoder();
      for (let i = 0; i < iovsLen; i++) {
        const ptr = view.getUint32(iovs + i * 8, true);
        const len = view.getUint32(iovs + i * 8 + 4, true);
        text += decoder.decode(new Uint8Array(memory.buffer, ptr, len));
        written += len;
      }
      view.setUint32(nwrittenPtr, written, true);
      if (text.trim()) (fd === 2 ? console.error : console.log)(`[studio-core] ${text.trimEnd()}`);
      return 0;
    },
  };
  return new Proxy(known, {
    get: (target, name) => (name in target ? target[name] : () => ENOSYS),
  });
}

function importsFor(getMemory) {
  return {
    env: new Proxy(
      { emscripten_notify_memory_growth: () => {} },
      {
        get: (target, name) =>
          name in target
            ? target[name]
            : () => {
                throw new Error(`studio core called a missing import: ${String(name)}`);
              },
      },
    ),
    wasi_snapshot_preview1: wasiImports(getMemory),
  };
}

/**
 * @param {BufferSource} bytes the studio_core.wasm file
 * @returns {Promise<import('./wasmInstance').StudioCoreInstance>}
 */
export async function instantiateStudioCore(bytes) {
  let memory;
  const { instance } = await WebAssembly.instantiate(bytes, importsFor(() => memory));
  return wire(instance, (m) => (memory = m));
}

/**
 * @param {WebAssembly.Module} module the studio core, already compiled
 * @returns {Promise<import('./wasmInstance').StudioCoreInstance>}
 */
export async function instantiateStudioCoreModule(module) {
  let memory;
  const instance = await WebAssembly.instantiate(module, importsFor(() => memory));
  return wire(instance, (m) => (memory = m));
}

/**
 * Compiles the module while it downloads, where the engine can (the response
 * must be served as application/wasm); else from its bytes.
 * @param {Response} response the fetched studio_core.wasm
 */
export async function instantiateStudioCoreStreaming(response) {
  const wasmType = (response.headers.get('Content-Type') ?? '').startsWith('application/wasm');
  if (typeof WebAssembly.instantiateStreaming !== 'function' || !wasmType) {
    return instantiateStudioCore(await response.arrayBuffer());
  }
  let memory;
  const { instance } = await WebAssembly.instantiateStreaming(response, importsFor(() => memory));
  return wire(instance, (m) => (memory = m));
}

function wire(instance, setMemory) {
  const exports = instance.exports;
  setMemory(exports.memory);
  if (typeof exports._initialize === 'function') exports._initialize();

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  function writeText(text) {
    const data = encoder.encode(text);
    const ptr = exports.malloc(data.length + 1);
    const heap = new Uint8Array(exports.memory.buffer, ptr, data.length + 1);
    heap.set(data);
    heap[data.length] = 0;
    return ptr;
  }

  function readText(ptr) {
    const heap = new Uint8Array(exports.memory.buffer);
    // indexOf scans natively; answers run to a megabyte (a whole track view).
    const end = heap.indexOf(0, ptr);
    return decoder.decode(heap.subarray(ptr, end));
  }

  function writeBytes(bytes) {
    const ptr = exports.malloc(Math.max(bytes.length, 1));
    new Uint8Array(exports.memory.buffer, ptr, bytes.length).set(bytes);
    return ptr;
  }

  function takeText(resultPtr) {
    const text = readText(resultPtr);
    exports.studio_free(resultPtr);
    return text;
  }

  // Runs `enter` with the name, arguments and key written into the module's
  // memory, and frees them afterwards.
  function withTexts(texts, enter) {
    const ptrs = texts.map(writeText);
    try {
      return enter(...ptrs);
    } finally {
      for (const ptr of ptrs) exports.free(ptr);
    }
  }

  function call(name, argsJson) {
    return withTexts([name, argsJson], (namePtr, argsPtr) => takeText(exports.studio_call(namePtr, argsPtr)));
  }

  /** `call` with the argument `key` set to `text` (a string or UTF-8 bytes), not escaped into the JSON. */
  function callTextIn(name, argsJson, key, text) {
    const bytes = typeof text === 'string' ? encoder.encode(text) : text;
    return withTexts([name, argsJson, key], (namePtr, argsPtr, keyPtr) => {
      const textPtr = writeBytes(bytes);
      try {
        return takeText(exports.studio_call_text_in(namePtr, argsPtr, keyPtr, textPtr, bytes.length));
      } finally {
        exports.free(textPtr);
      }
    });
  }

  /**
   * `call` whose answer's string member `key` comes back as UTF-8 bytes (null
   * when it had none): a copy, or with `{ view: true }` the module's own bytes,
   * valid only until the next call into the module (no copy of a document
   * that may run to tens of megabytes).
   */
  function callTextOut(name, argsJson, key, options) {
    return withTexts([name, argsJson, key], (namePtr, argsPtr, keyPtr) => {
      const slots = exports.malloc(8); // the text's address and length (32-bit each)
      try {
        const answer = takeText(exports.studio_call_text_out(namePtr, argsPtr, keyPtr, slots, slots + 4));
        const view = new DataView(exports.memory.buffer);
        const textPtr = view.getUint32(slots, true);
        const length = view.getUint32(slots + 4, true);
        if (textPtr === 0) return { answer, text: null };
        // The module keeps the bytes until its next call; never freed here.
        const bytes = new Uint8Array(exports.memory.buffer, textPtr, length);
        return { answer, text: options?.view ? bytes : bytes.slice() };
      } finally {
        exports.free(slots);
      }
    });
  }

  return { call, callTextIn, callTextOut };
}

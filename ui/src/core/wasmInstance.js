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
 * @returns {Promise<{ call: (name: string, argsJson: string) => string }>}
 */
export async function instantiateStudioCore(bytes) {
  let memory;
  const { instance } = await WebAssembly.instantiate(bytes, importsFor(() => memory));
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

  function call(name, argsJson) {
    const namePtr = writeText(name);
    const argsPtr = writeText(argsJson);
    try {
      const resultPtr = exports.studio_call(namePtr, argsPtr);
      const text = readText(resultPtr);
      exports.studio_free(resultPtr);
      return text;
    } finally {
      exports.free(namePtr);
      exports.free(argsPtr);
    }
  }

  return { call };
}

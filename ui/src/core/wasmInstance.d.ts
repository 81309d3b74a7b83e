export interface StudioCoreInstance {
  call(name: string, argsJson: string): string;
  /** `call` with the argument `key` set to `text`, which crosses without being escaped into the JSON. */
  callTextIn(name: string, argsJson: string, key: string, text: string | Uint8Array): string;
  /**
   * `call` whose answer's string member `key` comes back as UTF-8 bytes (null when it had none): a copy, or
   * with `view` the module's own bytes, valid only until the next call into the module.
   */
  callTextOut(
    name: string,
    argsJson: string,
    key: string,
    options?: { view?: boolean },
  ): { answer: string; text: Uint8Array | null };
}
export function instantiateStudioCore(bytes: BufferSource): Promise<StudioCoreInstance>;
export function instantiateStudioCoreStreaming(response: Response): Promise<StudioCoreInstance>;
export function instantiateStudioCoreModule(module: WebAssembly.Module): Promise<StudioCoreInstance>;

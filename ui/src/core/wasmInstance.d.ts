export interface StudioCoreInstance {
  call(name: string, argsJson: string): string;
}
export function instantiateStudioCore(bytes: BufferSource): Promise<StudioCoreInstance>;
export function instantiateStudioCoreStreaming(response: Response): Promise<StudioCoreInstance>;

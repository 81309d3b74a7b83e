// The entries of the core function maps: each names a function's argument
// object and answer value. The entry objects exist only so that tests can list
// the names; their fields are never read.

export interface Signature<Args extends object, Value> {
  args: Args;
  value: Value;
}

/** A map entry: `ingestEvents: fn<IngestEventsArgs, TrackState>()`. */
export const fn = <Args extends object, Value>() => ({}) as Signature<Args, Value>;

/** The argument object of a function that reads none. */
export type NoArgs = Record<string, never>;

/** Arguments not typed yet: any JSON object (see the module's core file). */
export type OpenArgs = Record<string, unknown>;

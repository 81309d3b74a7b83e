// A small external store (the zustand pattern): one immutable state object,
// replaced by patches; subscribers are told after every change.

export type Listener = () => void;
export type Patch<S> = Partial<S> | ((state: S) => Partial<S> | null | undefined);

export class Store<S extends object> {
  private state: S;
  private readonly listeners = new Set<Listener>();

  constructor(initial: S) {
    this.state = initial;
  }

  getState = (): S => this.state;

  /** Applies the patch; listeners run only when a value actually changed. */
  setState = (patch: Patch<S>): void => {
    const next = typeof patch === 'function' ? patch(this.state) : patch;
    if (!next) return;
    let changed = false;
    for (const key of Object.keys(next) as (keyof S)[]) {
      if (!Object.is(this.state[key], next[key])) {
        changed = true;
        break;
      }
    }
    if (!changed) return;
    this.state = { ...this.state, ...next };
    for (const listener of [...this.listeners]) listener();
  };

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };
}

/** Runs `effect` with the selected value whenever it changes (not initially). */
export function watch<S extends object, T>(
  store: Store<S>,
  select: (state: S) => T,
  effect: (value: T, previous: T) => void,
): () => void {
  let previous = select(store.getState());
  return store.subscribe(() => {
    const value = select(store.getState());
    if (Object.is(value, previous)) return;
    const before = previous;
    previous = value;
    effect(value, before);
  });
}

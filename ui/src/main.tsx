// The page's entry. The studio core (a large WebAssembly module, compiled by
// a worker) starts loading first, while the app's script is fetched and
// parsed; the app root then finds it under way.
import { loadStudioCore } from './core/studioCore';

// A failure is met again, and shown, when the app root asks for the core.
loadStudioCore().catch(() => {});
void import('./mainApp');

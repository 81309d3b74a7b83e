// Keyboard shortcuts as a person presses them: the modifier held down while
// the key goes down and up. (A chord typed as text would type its keys.)
import { Key } from '../harness/studio.mjs';

export async function pressShortcut(studio, modifier, key) {
  await studio.session.actions({ async: true }).keyDown(modifier).keyDown(key).keyUp(key).keyUp(modifier).perform();
}

export const ctrl = (studio, key) => pressShortcut(studio, Key.CONTROL, key);
export { Key };

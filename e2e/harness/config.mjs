// Where the harness finds the programs it drives and puts what it leaves
// behind. `./studio e2e` sets these; the defaults follow its build layout.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(fileURLToPath(new URL('../..', import.meta.url)));
const build = process.env.STUDIO_BUILD_DIR || path.join(root, 'build');

export const config = {
  // The studio built with the automation switch and the development backend option.
  studioBinary: process.env.STUDIO_E2E_STUDIO || path.join(build, 'native-dev', 'host', 'studio'),
  backendBinary: process.env.STUDIO_E2E_BACKEND || path.join(build, 'native', 'devserver', 'studio-devserver'),
  // Screenshots by journey and step, and each journey's logs and data.
  screenshotDir: path.join(build, 'e2e', 'screenshots'),
  runDir: path.join(build, 'e2e', 'runs'),
};

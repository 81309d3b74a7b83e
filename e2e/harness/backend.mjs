// The reference backend on loopback with test control, on a fresh database
// and a port the system picks (so a port in use is never a problem), and a
// small HTTPS client for its test-control routes and API.
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { start, waitForLine } from './processes.mjs';

export async function startBackend(binary, workDir) {
  const dataDir = path.join(workDir, 'backend');
  fs.rmSync(dataDir, { recursive: true, force: true });
  const proc = start(
    'backend',
    binary,
    ['--host', '127.0.0.1', '--port', '0', '--data-dir', dataDir, '--test-control'],
    { env: process.env, logFile: path.join(workDir, 'backend.log'), pipeStdout: true },
  );
  const port = await waitForLine(proc, proc.child.stdout, (line) => line.match(/^devserver ready on port (\d+)/)?.[1], {
    timeoutMs: 60_000,
    what: 'reference backend',
  });
  const caFile = path.join(dataDir, 'tls', 'ca.pem');
  return new Backend(proc, Number(port), caFile, path.join(dataDir, 'update-signing', 'minisign.pub'));
}

export class Backend {
  constructor(proc, port, caFile, updateKeyFile) {
    this.proc = proc;
    this.port = port;
    this.caFile = caFile;
    // The public key the local portal signs its update packages with.
    this.updateKeyFile = updateKeyFile;
    this.ca = fs.readFileSync(caFile);
  }

  get address() {
    return `127.0.0.1:${this.port}`;
  }

  get logFile() {
    return this.proc.logFile;
  }

  // One JSON request; answers { status, body }.
  request(method, urlPath, { body, headers = {} } = {}) {
    const payload = body === undefined ? undefined : JSON.stringify(body);
    return new Promise((resolve, reject) => {
      const req = https.request(
        {
          host: '127.0.0.1',
          port: this.port,
          method,
          path: urlPath,
          ca: this.ca,
          headers: { ...(payload ? { 'Content-Type': 'application/json' } : {}), ...headers },
        },
        (res) => {
          let text = '';
          res.setEncoding('utf8');
          res.on('data', (chunk) => (text += chunk));
          res.on('end', () => {
            let parsed = text;
            try {
              parsed = JSON.parse(text);
            } catch {
              // not JSON: keep the text
            }
            resolve({ status: res.statusCode, body: parsed });
          });
        },
      );
      req.on('error', reject);
      req.end(payload);
    });
  }

  async ok(method, urlPath, options) {
    const answer = await this.request(method, urlPath, options);
    if (answer.status < 200 || answer.status > 299) {
      throw new Error(`${method} ${urlPath} answered ${answer.status}: ${JSON.stringify(answer.body)}`);
    }
    return answer.body;
  }

  // The newest verification code sent to `address`, or null.
  async latestCode(address) {
    const { messages } = await this.ok('GET', `/test-control/outbox?to=${encodeURIComponent(address)}`);
    return messages.length ? messages[0].code : null;
  }

  // Makes `route` fail (see the backend's fault options) until cleared.
  injectFault(fault) {
    return this.ok('POST', '/test-control/faults', { body: fault });
  }

  clearFaults() {
    return this.ok('DELETE', '/test-control/faults');
  }

  // Publishes a newer release on the local portal (a signed package).
  publishRelease(version, notes) {
    return this.ok('POST', '/test-control/releases', { body: { version, notes } });
  }

  async stop() {
    await this.proc.stop();
  }
}

// The reference backend (devserver/) for integration tests: started on a free
// loopback port with its test-control routes and a fresh data folder, reached
// over real HTTPS that trusts only its development CA. Every edition host is
// sent to it, as the development studio does.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request as httpsRequest } from 'node:https';
import { isIP } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { HostRequestOptions, HostResponse } from '../../bridge/hostRequest';
import { failure, ok, type Result } from '../../result';
import { nativeTool } from '../../testing/nativeTool';
import type { ApiTransport } from '../apiRequest';
import type { ChunkCallback } from '../apiTypes';

export interface OutboxMessage {
  channel: string;
  to: string;
  purpose: string;
  code: string;
}

export interface ReferenceBackend {
  port: number;
  /** The studio's transport, sending every request to this backend. */
  transport: ApiTransport;
  /** Newest first. */
  outbox(to: string): Promise<OutboxMessage[]>;
  /** The code of the newest message to an address. */
  latestCode(to: string): Promise<string>;
  /** A test-control call; the answer's JSON body. */
  control(method: string, path: string, body?: unknown): Promise<Record<string, unknown>>;
  /** A new account registered by e-mail with the code from the outbox: its user id and token. */
  registerAccount(email: string, password?: string): Promise<{ userId: string; token: string }>;
  stop(): Promise<void>;
}

/** The built backend: `binary` is null when it is not built and not required. */
export function referenceBackendBinary(): { binary: string | null; required: boolean } {
  const { tool, required, path } = nativeTool('devserver/studio-devserver');
  return { binary: tool ? path : null, required };
}

interface Sent {
  status: number;
  body: string;
}

function send(
  port: number,
  ca: string,
  url: string,
  options: HostRequestOptions,
  onChunk?: ChunkCallback,
): Promise<Sent> {
  const target = new URL(url);
  return new Promise((resolve, reject) => {
    const req = httpsRequest(
      {
        host: '127.0.0.1',
        port,
        ca,
        // The development certificate names every edition host and localhost.
        servername: isIP(target.hostname) ? 'localhost' : target.hostname,
        method: options.method ?? 'GET',
        path: `${target.pathname}${target.search}`,
        // A sized body, as the host's client sends it (never chunked).
        headers: {
          ...(options.headers ?? {}),
          Host: target.host,
          ...(options.body === undefined ? {} : { 'Content-Length': String(Buffer.byteLength(options.body)) }),
        },
        timeout: options.timeoutMs ?? 20_000,
      },
      (res) => {
        res.setEncoding('utf8');
        let body = '';
        const success = (res.statusCode ?? 0) >= 200 && (res.statusCode ?? 0) < 300;
        res.on('data', (piece: string) => {
          body += piece;
          if (success) onChunk?.(piece);
        });
        res.on('end', () => resolve({ status: res.statusCode ?? 0, body }));
        res.on('error', reject);
      },
    );
    req.on('timeout', () => req.destroy(new Error('timed out')));
    req.on('error', reject);
    if (options.body !== undefined) req.write(options.body);
    req.end();
  });
}

async function asResult(sending: Promise<Sent>): Promise<Result<HostResponse>> {
  try {
    return ok(await sending);
  } catch (error) {
    return failure(error instanceof Error ? error.message : String(error));
  }
}

export async function startReferenceBackend(binary: string): Promise<ReferenceBackend> {
  const dataDir = mkdtempSync(join(tmpdir(), 'studio-backend-'));
  const child: ChildProcess = spawn(binary, ['--host', '127.0.0.1', '--port', '0', '--data-dir', dataDir, '--test-control', '--quiet'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let log = '';
  child.stderr?.on('data', (piece: Buffer) => {
    log += piece.toString();
  });
  const port = await new Promise<number>((resolve, reject) => {
    let out = '';
    child.stdout?.on('data', (piece: Buffer) => {
      out += piece.toString();
      const ready = /devserver ready on port (\d+)/.exec(out);
      if (ready) resolve(Number(ready[1]));
    });
    child.on('exit', (code) => reject(new Error(`the reference backend stopped (${code}): ${log}`)));
    child.on('error', reject);
  });
  const ca = readFileSync(join(dataDir, 'tls', 'ca.pem'), 'utf8');
  const local = `https://127.0.0.1:${port}`;

  const control = async (method: string, path: string, body?: unknown) => {
    const sent = await send(port, ca, `${local}${path}`, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (sent.status < 200 || sent.status > 299) throw new Error(`${method} ${path}: ${sent.status} ${sent.body}`);
    return (sent.body ? JSON.parse(sent.body) : {}) as Record<string, unknown>;
  };
  const outbox = async (to: string) =>
    ((await control('GET', `/test-control/outbox?to=${encodeURIComponent(to)}`)).messages ?? []) as OutboxMessage[];

  return {
    port,
    transport: {
      request: (url, options) => asResult(send(port, ca, url, options)),
      stream: (url, options, onChunk) => asResult(send(port, ca, url, options, onChunk)),
    },
    outbox,
    async latestCode(to) {
      const [newest] = await outbox(to);
      if (!newest) throw new Error(`no message to ${to}`);
      return newest.code;
    },
    control,
    async registerAccount(email, password = 'a calm practice 42') {
      const post = async (path: string, body: unknown) => {
        const sent = await send(port, ca, `${local}${path}`, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify(body),
        });
        if (sent.status < 200 || sent.status > 299) throw new Error(`POST ${path}: ${sent.status} ${sent.body}`);
        return JSON.parse(sent.body) as Record<string, unknown>;
      };
      const { challengeId } = await post('/api/mobile/v1/account/register', { email, password });
      const [newest] = await outbox(email);
      const session = await post('/api/mobile/v1/account/register/verify', { challengeId, code: newest?.code });
      const user = session.user as { userId: unknown };
      return { userId: String(user.userId), token: String(session.accessToken) };
    },
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await exited;
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

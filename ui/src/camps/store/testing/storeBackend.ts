// The reference backend (devserver/) for storefront integration tests:
// started on a free loopback port with its test-control routes and a fresh
// data folder, reached over HTTPS that trusts only its development CA.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { nativeTool } from '../../../testing/nativeTool';
import type { StoreApi, StoreApiOptions, StoreApiResult } from '../storeApi';

export interface StoreBackend {
  /** Signed-in calls as `token`; without a token, public and test-control calls. */
  api(token?: string): StoreApi;
  /** A new account signed in through e-mail registration: its user id and token. */
  signUp(email: string): Promise<{ userId: string; token: string }>;
  stop(): void;
}

export function storeBackendBinary() {
  const { tool, required, path } = nativeTool('devserver/studio-devserver');
  return { binary: tool ? path : null, required };
}

function send(port: number, ca: string, path: string, options: StoreApiOptions & { token?: string }): Promise<StoreApiResult> {
  const body = options.body === undefined ? undefined : JSON.stringify(options.body);
  return new Promise((resolve) => {
    const req = request(
      {
        host: '127.0.0.1',
        port,
        ca,
        servername: 'localhost',
        method: options.method ?? 'GET',
        path,
        headers: {
          Accept: 'application/json',
          ...(body === undefined ? {} : { 'Content-Type': 'application/json', 'Content-Length': String(Buffer.byteLength(body)) }),
          ...(options.token ? { Authorization: `Bearer ${options.token}` } : {}),
          ...(options.idempotencyKey ? { 'Idempotency-Key': options.idempotencyKey } : {}),
        },
      },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (piece: string) => (text += piece));
        res.on('end', () => {
          const status = res.statusCode ?? 0;
          let data: Record<string, unknown> = {};
          try {
            data = JSON.parse(text) as Record<string, unknown>;
          } catch {
            data = {};
          }
          if (status >= 200 && status < 300) return resolve({ ok: true, status, data });
          const error = (data.error ?? {}) as { code?: string; message?: string };
          resolve({ ok: false, status, errorCode: error.code ?? 'HTTP_ERROR', errorMessage: error.message ?? text });
        });
      },
    );
    req.on('error', (e) => resolve({ ok: false, status: 0, errorCode: 'NETWORK_ERROR', errorMessage: String(e) }));
    if (body !== undefined) req.write(body);
    req.end();
  });
}

export async function startStoreBackend(binary: string): Promise<StoreBackend> {
  const dataDir = mkdtempSync(join(tmpdir(), 'studio-store-backend-'));
  const child = spawn(binary, ['--port', '0', '--data-dir', dataDir, '--test-control', '--quiet'], { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise<number>((resolve, reject) => {
    let out = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (piece: string) => {
      out += piece;
      const match = /devserver ready on port (\d+)/.exec(out);
      if (match) resolve(Number(match[1]));
    });
    child.on('exit', (code) => reject(new Error(`the reference backend ended (${code})`)));
  });
  const ca = readFileSync(join(dataDir, 'tls', 'ca.pem'), 'utf8');
  const api =
    (token?: string): StoreApi =>
    async <T,>(path: string, options: StoreApiOptions = {}) =>
      (await send(port, ca, path, { ...options, token })) as StoreApiResult<T>;
  const call = async (path: string, body: unknown) => {
    const answer = await send(port, ca, path, { method: 'POST', body });
    if (!answer.ok) throw new Error(`${path}: ${answer.errorCode} ${answer.errorMessage}`);
    return answer.data as Record<string, unknown>;
  };
  return {
    api,
    async signUp(email) {
      const password = 'a long test password 42';
      const challenge = await call('/api/mobile/v1/account/register', { email, password });
      const outbox = await send(port, ca, `/test-control/outbox?to=${encodeURIComponent(email)}`, {});
      const messages = (outbox.ok ? (outbox.data as { messages?: Array<{ code: string }> }).messages : undefined) ?? [];
      const session = await call('/api/mobile/v1/account/register/verify', { challengeId: challenge.challengeId, code: messages[0]?.code });
      const user = session.user as { userId: string };
      return { userId: String(user.userId), token: String(session.accessToken) };
    },
    stop() {
      child.kill();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

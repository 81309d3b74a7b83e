// The reference backend for integration tests: a studio-devserver with test
// control on a free loopback port and a data folder of its own, reached over
// TLS by the edition's host names with its development CA trusted here only.
// `./studio test` names the native build in STUDIO_NATIVE_BUILD and the server
// must then exist; a bare `npx vitest` without a native build skips the tests.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request as httpsRequest } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { ApiTransport } from '../client/apiRequest';
import type { HostRequestOptions, HostResponse } from '../bridge/hostRequest';
import type { ChunkCallback } from '../bridge/hostStreamRequest';
import { failure, ok, type Result } from '../result';
import { nativeTool } from './nativeTool';

const SERVER = 'devserver/studio-devserver';
const START_LIMIT_MS = 30_000;

export interface DevBackend {
  transport: ApiTransport;
  /** A JSON call to the server by path (test-control routes included). */
  call(method: string, path: string, body?: unknown, token?: string): Promise<{ status: number; json: Record<string, unknown> }>;
  /** Registers an e-mail account through the outbox; answers the session answer. */
  registerAccount(email: string): Promise<Record<string, unknown>>;
  stop(): Promise<void>;
}

/** Where the server binary is, and whether the run requires it. */
export function devServerAvailability(): { available: boolean; required: boolean; path: string } {
  const { tool, required, path } = nativeTool(SERVER);
  return { available: tool !== null, required, path };
}

function waitForPort(child: ChildProcess): Promise<number> {
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => reject(new Error(`studio-devserver did not start:\n${err}`)), START_LIMIT_MS);
    child.stdout?.on('data', (data: Buffer) => {
      out += data.toString();
      const ready = /devserver ready on port (\d+)/.exec(out);
      if (ready) {
        clearTimeout(timer);
        resolve(Number(ready[1]));
      }
    });
    child.stderr?.on('data', (data: Buffer) => (err += data.toString()));
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`studio-devserver exited with ${code}:\n${err}`));
    });
  });
}

export async function startDevBackend(): Promise<DevBackend> {
  const { path } = devServerAvailability();
  const dataDir = mkdtempSync(join(tmpdir(), 'studio-devserver-'));
  const child = spawn(path, ['--host', '127.0.0.1', '--port', '0', '--data-dir', dataDir, '--test-control', '--quiet'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const port = await waitForPort(child);
  const ca = readFileSync(join(dataDir, 'tls', 'ca.pem'));

  // Any edition host goes to the local server; TLS checks the host's name.
  const exchange = (url: string, options: HostRequestOptions, onChunk?: ChunkCallback) =>
    new Promise<Result<HostResponse>>((resolve) => {
      const target = new URL(url);
      const req = httpsRequest(
        {
          host: '127.0.0.1',
          port,
          servername: target.hostname,
          ca,
          method: options.method ?? 'GET',
          path: `${target.pathname}${target.search}`,
          headers: { ...(options.headers ?? {}), host: target.host },
          timeout: options.timeoutMs ?? 20_000,
        },
        (res) => {
          res.setEncoding('utf8');
          let body = '';
          res.on('data', (piece: string) => {
            body += piece;
            onChunk?.(piece);
          });
          res.on('end', () => resolve(res.complete ? ok({ status: res.statusCode ?? 0, body }) : failure('Failed to read response stream: connection closed')));
          res.on('aborted', () => resolve(failure('Failed to read response stream: connection closed')));
          res.on('error', (error) => resolve(failure(`Failed to read response stream: ${error.message}`)));
        },
      );
      req.on('timeout', () => req.destroy(new Error('timed out')));
      req.on('error', (error) => resolve(failure(`Request failed: ${error.message}`)));
      if (options.body !== undefined) req.write(options.body);
      req.end();
    });

  const transport: ApiTransport = {
    request: (url, options) => exchange(url, options),
    stream: (url, options, onChunk) => exchange(url, options, onChunk),
  };

  const call: DevBackend['call'] = async (method, path, body, token) => {
    const headers: Record<string, string> = { 'content-type': 'application/json' };
    if (token) headers.authorization = `Bearer ${token}`;
    const answer = await exchange(`https://localhost${path}`, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!answer.ok) throw new Error(answer.error);
    return { status: answer.value.status, json: answer.value.body ? (JSON.parse(answer.value.body) as Record<string, unknown>) : {} };
  };

  const registerAccount: DevBackend['registerAccount'] = async (email) => {
    const deviceName = '语帆 Linux';
    const started = await call('POST', '/api/mobile/v1/account/register', { email, password: 'correct horse battery', deviceName });
    const outbox = await call('GET', `/test-control/outbox?to=${encodeURIComponent(email)}`);
    const code = (outbox.json.messages as Array<{ code: string }>)[0]?.code;
    const verified = await call('POST', '/api/mobile/v1/account/register/verify', {
      challengeId: started.json.challengeId,
      code,
      deviceName,
    });
    if (verified.status !== 201) throw new Error(`registration failed: ${JSON.stringify(verified.json)}`);
    return verified.json;
  };

  const stop = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    }
    rmSync(dataDir, { recursive: true, force: true });
  };

  return { transport, call, registerAccount, stop };
}

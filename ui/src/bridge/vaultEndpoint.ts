// The vault document over the host's own endpoint: the text is the raw body
// of a request on the app's scheme, so it is neither escaped into a bridge
// message nor parsed by the host, and the host's file work runs off its main
// thread in the order the requests came. Calls answer a Result (the host's
// failure text) and never throw.
import { done, failure, ok, type Result } from '../result';
import { hostBridge, rejectionMessage } from './hostGlobal';

export function vaultEndpoint(): string | undefined {
  return hostBridge()?.endpoints?.vault;
}

function address(endpoint: string, editionId: string, accountId: string, extra: Record<string, string> = {}) {
  return `${endpoint}?${new URLSearchParams({ editionId, accountId, ...extra }).toString()}`;
}

async function request(url: string, init?: RequestInit): Promise<Result<Response>> {
  try {
    const response = await fetch(url, init);
    return response.status >= 400 ? failure(await response.text()) : ok(response);
  } catch (error) {
    return failure(rejectionMessage(error));
  }
}

// A large document may come gzipped when the page can inflate it: the body
// crosses the scheme in small pieces, and the vault's JSON packs tightly.
const canInflate = () => typeof DecompressionStream === 'function';
export const vaultEncodingHeader = 'X-Vault-Encoding';

async function bodyText(response: Response): Promise<string> {
  if (response.headers.get(vaultEncodingHeader) !== 'gzip' || !response.body) return response.text();
  return new Response(response.body.pipeThrough(new DecompressionStream('gzip'))).text();
}

/** The stored text, or null when nothing is stored. */
export async function loadVaultText(endpoint: string, editionId: string, accountId: string): Promise<Result<string | null>> {
  const extra: Record<string, string> = canInflate() ? { encoding: 'gzip' } : {};
  const answer = await request(address(endpoint, editionId, accountId, extra), { cache: 'no-store' });
  if (!answer.ok) return answer;
  if (answer.value.status === 204) return ok(null);
  try {
    return ok(await bodyText(answer.value));
  } catch (error) {
    return failure(rejectionMessage(error));
  }
}

export async function saveVaultText(
  endpoint: string,
  editionId: string,
  accountId: string,
  text: string | Uint8Array,
  keepPreviousAside = false,
): Promise<Result<void>> {
  const url = address(endpoint, editionId, accountId, keepPreviousAside ? { keepPreviousAside: '1' } : {});
  const answer = await request(url, { method: 'PUT', body: text as BodyInit, headers: { 'Content-Type': 'application/json' } });
  return answer.ok ? done : answer;
}

export async function deleteVaultText(endpoint: string, editionId: string, accountId: string): Promise<Result<void>> {
  const answer = await request(address(endpoint, editionId, accountId), { method: 'DELETE' });
  return answer.ok ? done : answer;
}

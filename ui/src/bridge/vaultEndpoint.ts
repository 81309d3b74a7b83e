// The vault document over the host's own endpoint: the text is the raw body
// of a request, so it is neither escaped into a bridge message nor parsed by
// the host, and the host's file work runs off its main thread in the order
// the requests came. The request goes over the host channel where the host
// offers it (hostChannel.ts), and on the app's scheme when there is none or
// it could not hand the request over. Calls answer a Result (the host's
// failure text) and never throw.
import { done, failure, ok, type Result } from '../result';
import { channelRequest, hostChannel } from './hostChannel';
import { hostBridge, rejectionMessage } from './hostGlobal';

export function vaultEndpoint(): string | undefined {
  return hostBridge()?.endpoints?.vault;
}

interface EndpointRequest {
  endpoint: string;
  method: 'GET' | 'PUT' | 'DELETE';
  params: Record<string, string>;
  body?: string | Uint8Array;
}

/** An answer of the endpoint, whichever way it came: the channel gives bytes, the scheme text. */
interface EndpointAnswer {
  status: number;
  body(): Promise<string | Uint8Array>;
}

const utf8 = new TextDecoder();

// A large document may come gzipped when the page can inflate it: on the
// scheme the body crosses in small pieces, and the vault's JSON packs tightly.
// The channel hands the body over whole, so it never asks for that.
const canInflate = () => typeof DecompressionStream === 'function';
export const vaultEncodingHeader = 'X-Vault-Encoding';

async function schemeText(response: Response): Promise<string> {
  if (response.headers.get(vaultEncodingHeader) !== 'gzip' || !response.body) return response.text();
  return new Response(response.body.pipeThrough(new DecompressionStream('gzip'))).text();
}

async function overChannel({ endpoint, method, params, body }: EndpointRequest): Promise<Result<EndpointAnswer> | undefined> {
  const channel = hostChannel();
  if (!channel) return undefined;
  const bytes = typeof body === 'string' ? new TextEncoder().encode(body) : (body ?? null);
  const sent = await channelRequest(channel, method, endpoint, new URLSearchParams(params).toString(), bytes);
  // Not handed over (the host did not take it): the scheme still can. Every
  // request here may be repeated: a save writes the same document again.
  return sent.ok ? ok({ status: sent.value.status, body: async () => sent.value.body }) : undefined;
}

async function overScheme({ endpoint, method, params, body }: EndpointRequest): Promise<Result<EndpointAnswer>> {
  const query = new URLSearchParams(method === 'GET' && canInflate() ? { ...params, encoding: 'gzip' } : params);
  const init: RequestInit =
    method === 'GET'
      ? { cache: 'no-store' }
      : { method, body: body as BodyInit | undefined, headers: body === undefined ? undefined : { 'Content-Type': 'application/json' } };
  try {
    const response = await fetch(`${endpoint}?${query.toString()}`, init);
    return ok({ status: response.status, body: () => schemeText(response) });
  } catch (error) {
    return failure(rejectionMessage(error));
  }
}

async function bodyOf(answer: EndpointAnswer): Promise<Result<string | Uint8Array>> {
  try {
    return ok(await answer.body());
  } catch (error) {
    return failure(rejectionMessage(error));
  }
}

/** The answer, or a failure with the host's text when it refused. */
async function request(asked: EndpointRequest): Promise<Result<EndpointAnswer>> {
  const answer = (await overChannel(asked)) ?? (await overScheme(asked));
  if (!answer.ok || answer.value.status < 400) return answer;
  const why = await bodyOf(answer.value);
  if (!why.ok) return why;
  return failure(typeof why.value === 'string' ? why.value : utf8.decode(why.value));
}

/** The stored text (as its UTF-8 bytes when they came over the channel), or null when nothing is stored. */
export async function loadVaultText(
  endpoint: string,
  editionId: string,
  accountId: string,
): Promise<Result<string | Uint8Array | null>> {
  const answer = await request({ endpoint, method: 'GET', params: { editionId, accountId } });
  if (!answer.ok) return answer;
  if (answer.value.status === 204) return ok(null);
  return bodyOf(answer.value);
}

export async function saveVaultText(
  endpoint: string,
  editionId: string,
  accountId: string,
  text: string | Uint8Array,
  keepPreviousAside = false,
): Promise<Result<void>> {
  const params: Record<string, string> = keepPreviousAside ? { editionId, accountId, keepPreviousAside: '1' } : { editionId, accountId };
  const answer = await request({ endpoint, method: 'PUT', params, body: text });
  return answer.ok ? done : answer;
}

export async function deleteVaultText(endpoint: string, editionId: string, accountId: string): Promise<Result<void>> {
  const answer = await request({ endpoint, method: 'DELETE', params: { editionId, accountId } });
  return answer.ok ? done : answer;
}

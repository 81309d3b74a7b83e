// The backend's liveness probe: shown as the connection status.
import { apiRequest } from './apiRequest';

export interface Liveness {
  online: boolean;
  releaseSha: string | null;
  checkedAt: string;
}

export async function probeLiveness(baseUrl: string, now: () => number = Date.now): Promise<Liveness> {
  const result = await apiRequest<{ status?: unknown; releaseSha?: unknown }>(baseUrl, '/api/v1/system/liveness');
  const data = result.ok && result.data && typeof result.data === 'object' ? result.data : {};
  return {
    online: result.ok && data.status === 'alive',
    releaseSha: typeof data.releaseSha === 'string' && data.releaseSha !== '' ? data.releaseSha : null,
    checkedAt: new Date(now()).toISOString(),
  };
}

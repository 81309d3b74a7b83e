// A form's message that clears itself after a while (2.8 s for saves).
import { useEffect, useState } from 'react';

export interface FormMessage {
  tone: 'ok' | 'error';
  text: string;
}

export function useTimedMessage(ms: number | null = null): [FormMessage | null, (message: FormMessage | null) => void] {
  const [message, setMessage] = useState<FormMessage | null>(null);
  useEffect(() => {
    if (!message || ms === null) return;
    const timer = setTimeout(() => setMessage(null), ms);
    return () => clearTimeout(timer);
  }, [message, ms]);
  return [message, setMessage];
}

// The 6-digit code fields: ASCII digits only, at most six (the core's rule).
import { codeFieldText } from '../../core/clientRules';
import type { StudioCore } from '../../core/studioCore';
import { valueOr } from '../../result';

export const digitsOf = (core: StudioCore, typed: string): string =>
  valueOr(codeFieldText(core, typed), typed.replace(/[^0-9]/g, '').slice(0, 6));

// The typed core function map names exactly the functions the core registers
// (`studio-core list`), each in one module's file.
import { describe, expect, it } from 'vitest';
import { coreFunctionModules } from './index';
import { nativeTool } from '../../testing/nativeTool';

const studioCore = nativeTool('core/studio-core');

describe.skipIf(!studioCore.tool && !studioCore.required)('core function map', () => {
  it('matches the core registry, one module per name', () => {
    expect(studioCore.tool, `${studioCore.path} is missing`).not.toBeNull();
    const registered = studioCore.tool!.run(['list']).split('\n').filter(Boolean).sort();
    const mapped = Object.values(coreFunctionModules).flatMap((module) => Object.keys(module));
    const duplicates = mapped.filter((name, i) => mapped.indexOf(name) !== i);
    expect({
      // Add these to the module's file in ui/src/core/functions/ with their argument and value types.
      missingFromMap: registered.filter((name) => !mapped.includes(name)),
      unknownToCore: mapped.filter((name) => !registered.includes(name)),
      inTwoModules: duplicates,
    }).toEqual({ missingFromMap: [], unknownToCore: [], inTwoModules: [] });
  });
});

// The typed host command map names exactly the commands the host registers,
// with the same arguments (key, type, whether required, in order), as
// `studio-hostcmd --list` reports them.
import { describe, expect, it } from 'vitest';
import { hostCommands } from './hostCommands';
import { nativeTool } from '../testing/nativeTool';

interface ListedCommand {
  name: string;
  args: { key: string; type: string; required: boolean }[];
}

const hostcmd = nativeTool('host/studio-hostcmd');

describe.skipIf(!hostcmd.tool && !hostcmd.required)('host command map', () => {
  it('matches the host registry, arguments included', () => {
    expect(hostcmd.tool, `${hostcmd.path} is missing`).not.toBeNull();
    const listed = JSON.parse(hostcmd.tool!.run(['--list'])) as ListedCommand[];
    const registered = Object.fromEntries(listed.map((c) => [c.name, c.args]));
    const mapped = Object.fromEntries(
      Object.entries(hostCommands).map(([name, command]) => [
        name,
        Object.entries(command.args).map(([key, spec]) => ({ key, type: spec.type, required: spec.required })),
      ]),
    );
    expect(mapped).toEqual(registered);
  });
});

// Every host command the page may call, with its arguments and answer: the
// one list of what the native host offers. The argument specs mirror the
// host's registry (key, type, whether required, in its order);
// hostCommands.test.ts checks them against `studio-hostcmd --list`.
import type { AppUpdateInfo, DesktopUpdateCheckResult } from './desktopUpdate';
import type { HostResponse } from './hostRequest';
import type { PlatformRuntimeInfo } from './platformInfo';

/** The host's argument types and the values they take in the page. */
interface ArgValues {
  text: string;
  textMap: Record<string, string>;
  uint64: number;
  bool: boolean;
}
export type ArgType = keyof ArgValues;

export interface ArgSpec<T extends ArgType = ArgType, Required extends boolean = boolean> {
  readonly type: T;
  readonly required: Required;
}

const required = <T extends ArgType>(type: T): ArgSpec<T, true> => ({ type, required: true });
const optional = <T extends ArgType>(type: T): ArgSpec<T, false> => ({ type, required: false });

type ArgSpecs = Record<string, ArgSpec>;

export interface HostCommand<Specs extends ArgSpecs, Answer> {
  readonly args: Specs;
  /** Never set: carries the answer's type only. */
  readonly answer?: Answer;
}

/** The answer type of a command, given as `answer<T>()`. */
const answer = <T>() => undefined as T | undefined;
const command = <Specs extends ArgSpecs, Answer>(args: Specs, _answer: Answer | undefined) =>
  ({ args }) as HostCommand<Specs, Answer>;

// The gateway's request, shared by both gateway commands.
const requestArgs = {
  method: required('text'),
  url: required('text'),
  headers: required('textMap'),
  body: optional('text'),
  timeoutMs: optional('uint64'),
};
const vaultKey = { editionId: required('text'), accountId: required('text') };

export const hostCommands = {
  open_external_url: command({ url: required('text') }, answer<null>()),
  reveal_in_finder: command({ path: required('text') }, answer<null>()),
  get_platform_runtime_info: command({}, answer<PlatformRuntimeInfo>()),
  /** Never answered when it succeeds: the process goes away. */
  restart_app: command({}, answer<null>()),
  /** The page's answer to the `app-will-quit` event once its pending changes are written. */
  app_quit_ready: command({}, answer<null>()),
  zv_api_request: command(requestArgs, answer<HostResponse>()),
  /** The body also arrives as `studio://http-stream-chunk` events tagged with `streamId`. */
  zv_api_stream_request: command({ streamId: required('text'), ...requestArgs }, answer<HostResponse>()),
  check_desktop_update: command({ configUrl: required('text') }, answer<DesktopUpdateCheckResult>()),
  check_app_update: command({}, answer<AppUpdateInfo>()),
  /** Progress arrives as `studio://update-download-progress` events; false when there was nothing to install. */
  install_app_update: command({}, answer<boolean>()),
  load_auth_session: command({ editionId: required('text') }, answer<string | null>()),
  save_auth_session: command({ editionId: required('text'), payload: optional('text') }, answer<null>()),
  load_learner_vault: command(vaultKey, answer<string | null>()),
  /** `keepPreviousAside`: the stored file moves to a name of its own first. */
  save_learner_vault: command(
    { ...vaultKey, payload: required('text'), keepPreviousAside: optional('bool') },
    answer<null>(),
  ),
  delete_learner_vault: command(vaultKey, answer<null>()),
  /** The full path of the written file. */
  export_handcard_markdown: command({ filename: required('text'), content: required('text') }, answer<string>()),
};

export type HostCommands = typeof hostCommands;
export type HostCommandName = keyof HostCommands;

type Specs<K extends HostCommandName> = HostCommands[K]['args'];
type RequiredKeys<S extends ArgSpecs> = { [A in keyof S]: S[A]['required'] extends true ? A : never }[keyof S];
type OptionalKeys<S extends ArgSpecs> = Exclude<keyof S, RequiredKeys<S>>;

type ValueOf<S> = S extends ArgSpec<infer T> ? ArgValues[T] : never;

/** The argument object of a command: optional arguments may be left out or null. */
export type HostArgs<K extends HostCommandName> = { [A in RequiredKeys<Specs<K>>]: ValueOf<Specs<K>[A]> } & {
  [A in OptionalKeys<Specs<K>>]?: ValueOf<Specs<K>[A]> | null;
};
export type HostAnswer<K extends HostCommandName> = Exclude<HostCommands[K]['answer'], undefined>;

// One journey: a fresh world (virtual display, private session bus with its
// keyring, the reference backend on a fresh database, the studio under
// WebDriver), a short script run against it, and everything stopped at the
// end whatever happened. A failing journey says at which step, where its
// last screenshot is, and what the studio and the backend logged.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { startBackend } from './backend.mjs';
import { config } from './config.mjs';
import { startStudioSession } from './driver.mjs';
import { sweepLeftovers } from './leftovers.mjs';
import { childrenOf, processEnded } from './processes.mjs';
import { startSessionBus } from './session_bus.mjs';
import { Studio } from './studio.mjs';
import { startXvfb } from './xvfb.mjs';

const JOURNEY_TIMEOUT_MS = 5 * 60_000;
const LOG_LINES = 60;
const QUIT_TIMEOUT_MS = 15_000;

function tail(file, lines) {
  try {
    const all = fs.readFileSync(file, 'utf8').trimEnd().split('\n');
    return all.slice(-lines).map((line) => `    ${line}`).join('\n');
  } catch {
    return '    (no log)';
  }
}

// The world of one journey and the studio running in it.
class World {
  constructor(name) {
    this.name = name;
    const slug = name.replace(/[^a-z0-9]+/gi, '-').toLowerCase();
    this.runId = crypto.randomUUID();
    this.workDir = path.join(config.runDir, slug);
    fs.rmSync(this.workDir, { recursive: true, force: true });
    fs.mkdirSync(this.workDir, { recursive: true });
    // Sockets live here; build paths can be too long for them.
    this.runtimeDir = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-e2e-'));
    fs.chmodSync(this.runtimeDir, 0o700);
    this.home = path.join(this.workDir, 'home');
    this.dataHome = path.join(this.workDir, 'data');
    // Where an update installs (the development studio runs from no bundle).
    this.installDir = path.join(this.workDir, 'install', 'studio');
    this.studio = new Studio({ journeyName: name, screenshotDir: path.join(config.screenshotDir, slug) });
    fs.rmSync(this.studio.screenshotDir, { recursive: true, force: true });
    this.stoppers = [];
  }

  // Environment of everything the journey starts: its own home, folders,
  // display and bus; STUDIO_E2E_RUN marks its processes for the final sweep.
  baseEnv() {
    const env = { ...process.env };
    for (const name of ['WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'WEBKIT_DISABLE_COMPOSITING_MODE', 'STUDIO_SELFTEST_REPORT']) {
      delete env[name];
    }
    return {
      ...env,
      STUDIO_E2E_RUN: this.runId,
      HOME: this.home,
      XDG_DATA_HOME: this.dataHome,
      XDG_CONFIG_HOME: path.join(this.workDir, 'config'),
      XDG_CACHE_HOME: path.join(this.workDir, 'cache'),
      XDG_RUNTIME_DIR: this.runtimeDir,
      NO_AT_BRIDGE: '1',
      LANG: 'C.UTF-8',
    };
  }

  async start() {
    for (const dir of [this.home, this.dataHome]) fs.mkdirSync(dir, { recursive: true });
    const xvfb = await startXvfb(this.workDir);
    this.stoppers.push(() => xvfb.proc.stop());
    this.backend = await startBackend(config.backendBinary, this.workDir);
    this.stoppers.push(() => this.backend.stop());
    const bus = await startSessionBus(this.workDir, { ...this.baseEnv(), DISPLAY: xvfb.display });
    this.stoppers.push(() => bus.stop());
    this.studioEnv = {
      ...this.baseEnv(),
      DISPLAY: xvfb.display,
      DBUS_SESSION_BUS_ADDRESS: bus.address,
      // The development profile: the edition's hosts lead to the local backend.
      STUDIO_DEV_BACKEND: this.backend.address,
      STUDIO_DEV_CA: this.backend.caFile,
      STUDIO_DEV_UPDATE_KEY: this.backend.updateKeyFile,
    };
    await this.launchStudio();
  }

  async launchStudio() {
    const { driverProcess, session } = await startStudioSession({
      studioBinary: config.studioBinary,
      args: [`--update-install-folder=${this.installDir}`],
      env: this.studioEnv,
      workDir: this.workDir,
    });
    this.driverProcess = driverProcess;
    this.studio.attach(session);
  }

  // Quits the studio as the desktop asks it to (SIGTERM, which the studio
  // handles like its menu's Quit: the page first saves what is pending),
  // waits for it to end, then ends the driver.
  async quitStudioAsAPersonWould() {
    const driverPid = this.driverProcess?.child.pid;
    const studioBinary = fs.realpathSync(config.studioBinary);
    const studioPid = childrenOf(driverPid).find((pid) => {
      try {
        return fs.readlinkSync(`/proc/${pid}/exe`) === studioBinary;
      } catch {
        return false;
      }
    });
    if (!studioPid) throw new Error('the studio process was not found under its driver');
    process.kill(studioPid, 'SIGTERM');
    if (!(await processEnded(studioPid, QUIT_TIMEOUT_MS))) {
      throw new Error(`the studio did not quit within ${QUIT_TIMEOUT_MS / 1000} s of SIGTERM`);
    }
    await this.quitStudio();
  }

  // Ends the WebDriver session (the studio quits with it) and its driver.
  async quitStudio() {
    if (!this.driverProcess) return;
    try {
      await this.studio.session.quit();
    } catch {
      // the studio may be gone already
    }
    await this.driverProcess.stop();
    this.driverProcess = null;
  }

  async stop() {
    // The lesser accessibility findings (moderate, minor), screen by screen,
    // for a reviewer; serious ones have failed their step already.
    if (this.studio.violationsSeen.length) {
      fs.writeFileSync(path.join(this.workDir, 'accessibility.json'), `${JSON.stringify(this.studio.violationsSeen, null, 2)}\n`);
    }
    await this.quitStudio();
    for (const stop of this.stoppers.reverse()) await stop();
    sweepLeftovers(this.runId);
    fs.rmSync(this.runtimeDir, { recursive: true, force: true });
  }

  failureReport(error) {
    return [
      `journey "${this.name}" failed at step "${this.studio.currentStep}":`,
      `  ${error.message}`,
      `  last screenshot: ${this.studio.lastScreenshot ?? '(none)'}`,
      `  studio log (${path.join(this.workDir, 'studio.log')}):`,
      tail(path.join(this.workDir, 'studio.log'), LOG_LINES),
      `  backend log (${path.join(this.workDir, 'backend.log')}):`,
      tail(path.join(this.workDir, 'backend.log'), LOG_LINES),
    ].join('\n');
  }
}

// Declares a journey: `script(studio, world)` drives the studio; `world`
// gives the backend, the studio's folders and `relaunch()`.
export function journey(name, script) {
  test(name, { timeout: JOURNEY_TIMEOUT_MS }, async () => {
    const world = new World(name);
    const journeyWorld = {
      get backend() {
        return world.backend;
      },
      dataHome: world.dataHome,
      installDir: world.installDir,
      relaunch: async () => {
        world.studio.currentStep = 'quit and relaunch';
        await world.quitStudioAsAPersonWould();
        await world.launchStudio();
      },
    };
    try {
      await world.start();
      await script(world.studio, journeyWorld);
    } catch (error) {
      try {
        if (world.studio.session) await world.studio.screenshot('failed');
      } catch {
        // the window may be gone
      }
      const failure = new Error(world.failureReport(error));
      failure.cause = error;
      throw failure;
    } finally {
      await world.stop();
    }
  });
}

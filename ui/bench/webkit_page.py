#!/usr/bin/env python3
"""Runs a script inside the built UI in WebKitGTK (the studio's web engine)
and prints what the script reports, as one JSON line.

The UI is served from ui/dist on the studio:// scheme, as the host serves it
(secure and CORS-enabled, index.html for unknown paths), in a 1360 x 860
window. No host bridge is injected: the page runs its browser fallbacks
(stores in web storage, no backend), which is enough to time the frame.

usage: webkit_page.py DIST_DIR SCRIPT_FILE [TIMEOUT_SECONDS]
The script runs once the page marks itself ready ([data-studio-ready]); it
must call window.webkit.messageHandlers.bench.postMessage(JSON text).
"""
import mimetypes
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gio, GLib, Gtk, WebKit2  # noqa: E402

dist, script_path = os.path.abspath(sys.argv[1]), sys.argv[2]
timeout = int(sys.argv[3]) if len(sys.argv) > 3 else 120
with open(script_path, encoding="utf-8") as f:
    bench_script = f.read()

READY_PROBE = """
(() => {
  const post = () => window.webkit.messageHandlers.ready.postMessage('ready');
  const check = () => {
    if (document.querySelector('[data-studio-ready="true"]')) { post(); return true; }
    return false;
  };
  document.addEventListener('DOMContentLoaded', () => {
    if (check()) return;
    const observer = new MutationObserver(() => { if (check()) observer.disconnect(); });
    observer.observe(document.body, { subtree: true, childList: true, attributes: true });
  });
})();
"""


def serve(request):
    path = request.get_path() or "/"
    file = os.path.normpath(os.path.join(dist, path.lstrip("/")))
    if not file.startswith(os.path.abspath(dist)) or not os.path.isfile(file):
        file = os.path.join(dist, "index.html")
    with open(file, "rb") as f:
        data = f.read()
    mime = mimetypes.guess_type(file)[0] or "application/octet-stream"
    if file.endswith(".wasm"):
        mime = "application/wasm"
    stream = Gio.MemoryInputStream.new_from_bytes(GLib.Bytes.new(data))
    response = WebKit2.URISchemeResponse.new(stream, len(data))
    response.set_content_type(mime)
    request.finish_with_response(response)


def main():
    context = WebKit2.WebContext.get_default()
    security = context.get_security_manager()
    security.register_uri_scheme_as_secure("studio")
    security.register_uri_scheme_as_cors_enabled("studio")
    context.register_uri_scheme("studio", serve)

    manager = WebKit2.UserContentManager()
    manager.add_script(
        WebKit2.UserScript.new(
            READY_PROBE,
            WebKit2.UserContentInjectedFrames.TOP_FRAME,
            WebKit2.UserScriptInjectionTime.START,
            None,
            None,
        )
    )
    manager.register_script_message_handler("ready")
    manager.register_script_message_handler("bench")
    view = WebKit2.WebView.new_with_user_content_manager(manager)
    if os.environ.get("STUDIO_BENCH_CONSOLE"):
        view.get_settings().set_enable_write_console_messages_to_stdout(True)
    window = Gtk.Window()
    window.set_default_size(1360, 860)
    window.add(view)
    window.show_all()

    result = {"done": False}

    def on_ready(_manager, _message):
        view.evaluate_javascript(bench_script, -1, None, None, None, None, None)

    def on_bench(_manager, message):
        value = message.get_js_value()
        print(value.to_string(), flush=True)
        result["done"] = True
        Gtk.main_quit()

    def on_timeout():
        print('{"error": "timed out"}', flush=True)
        Gtk.main_quit()
        return False

    manager.connect("script-message-received::ready", on_ready)
    manager.connect("script-message-received::bench", on_bench)
    GLib.timeout_add_seconds(timeout, on_timeout)
    view.load_uri("studio://localhost/index.html")
    Gtk.main()
    sys.exit(0 if result["done"] else 1)


main()

/*
 * Tests the asset server against a small in-memory table that it builds and compresses itself. The
 * cases cover exact, ".html" and index fallback lookups, percent-decoding, content types, the
 * policy header only on HTML, 404 versus 500, the launch list read from index.html, and prefetch
 * tasks that the test runs by hand. The table entries are views into the fixture's storage, so the
 * fixture must outlive every server built on it.
 */
#include "assets/asset_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace studio::host {
namespace {

// A tiny table compressed the same way the build step does it.
struct Fixture {
  // Short compressed streams sit inside the std::string object itself (small-string storage), so a
  // reallocation would move them and leave the table's views dangling; reserving 32 covers every
  // fixture here, and a 33rd add would break it.
  Fixture() { storage.reserve(32); }  // entries keep views into storage
  std::vector<std::string> storage;
  std::vector<EmbeddedAsset> table;
  void add(const char* path, const std::string& body) {
    // The encoder's worst-case bound plus spare room is the buffer's capacity; `size` goes in as
    // that capacity and comes back as the stream's real length, which the resize below applies.
    size_t size = BrotliEncoderMaxCompressedSize(body.size()) + 16;
    std::string out(size, '\0');
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, body.size(),
                          reinterpret_cast<const uint8_t*>(body.data()), &size,
                          reinterpret_cast<uint8_t*>(out.data()));
    out.resize(size);
    storage.push_back(out);
    // original_size records the uncompressed length, not the stream's length.
    table.push_back({path, storage.back(), body.size()});
  }
};

// "/about" matches through the ".html" suffix, and "/about/" does too once its trailing slash is
// stripped. "/camps/deep/link" has neither an exact nor a suffix match, so it falls back to
// index.html. "%20" is decoded before lookup.
TEST(AssetServer, ServesExactHtmlSuffixAndSinglePageFallback) {
  Fixture f;
  f.add("/about.html", "<p>about</p>");
  f.add("/assets/app-1a2b.js", "console.log(1)");
  f.add("/assets/core-9f.wasm", std::string("\0asm", 4));
  f.add("/camp-covers/calm-deescalation-7d.webp", "RIFFxxxxWEBP");
  f.add("/discovery-art/discovery-value.jpg", "\xFF\xD8\xFF");
  f.add("/index.html", "<html>index</html>");
  f.add("/notes with space.txt", "spaced");
  const AssetServer server(f.table, "default-src 'self'");

  struct Case {
    const char* request;
    const char* body;
    const char* type;
  } cases[] = {
      {"/assets/app-1a2b.js", "console.log(1)", "text/javascript; charset=utf-8"},
      {"/about", "<p>about</p>", "text/html; charset=utf-8"},
      {"/about/", "<p>about</p>", "text/html; charset=utf-8"},
      {"/", "<html>index</html>", "text/html; charset=utf-8"},
      {"/camps/deep/link", "<html>index</html>", "text/html; charset=utf-8"},
      {"/notes%20with%20space.txt", "spaced", "text/plain; charset=utf-8"},
      {"/camp-covers/calm-deescalation-7d.webp", "RIFFxxxxWEBP", "image/webp"},
      {"/discovery-art/discovery-value.jpg", "\xFF\xD8\xFF", "image/jpeg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    AssetResponse r = server.serve(c.request);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.content_type, c.type);
    // rfind(prefix, 0) == 0 is a starts-with test; only HTML answers carry the single policy
    // header.
    const bool html = std::string(c.type).rfind("text/html", 0) == 0;
    EXPECT_EQ(r.headers.size(), html ? 1u : 0u) << "policy header only on HTML";
  }
  // The wasm body begins with a NUL byte, so as a const char* case it would compare as an empty
  // string; it is checked here by type only.
  EXPECT_EQ(server.serve("/assets/core-9f.wasm").content_type, "application/wasm");
}

// With no /index.html there is nothing to fall back to, so an unknown path is 404 instead of the
// index page.
TEST(AssetServer, WithoutIndexUnknownPathsAreNotFound) {
  Fixture f;
  f.add("/a.js", "1");
  EXPECT_EQ(AssetServer(f.table, "").serve("/missing").status, 404);
}

// Each directive's first occurrence must lie at or after the previous one's. "'unsafe-eval'" with
// its leading quote does not occur inside "'wasm-unsafe-eval'", so the second check catches only
// the general permission.
TEST(AssetServer, PolicyKeepsDirectiveOrderAndAllowsOnlyWasmCompilation) {
  const std::string csp = content_security_policy("studio", "https://api.example", "https://www.example");
  const char* order[] = {"default-src", "script-src", "style-src", "img-src", "font-src",
                         "connect-src", "object-src", "base-uri", "frame-ancestors"};
  size_t last = 0;
  for (const char* directive : order) {
    size_t at = csp.find(directive);
    ASSERT_NE(at, std::string::npos) << directive;
    EXPECT_GE(at, last) << directive;
    last = at;
  }
  EXPECT_NE(csp.find("script-src 'self' 'wasm-unsafe-eval';"), std::string::npos);
  EXPECT_EQ(csp.find("'unsafe-eval'"), std::string::npos);
  // connect-src lists 'self', the ipc: scheme, the local IPC origin, then api_origin and
  // portal_origin in argument order.
  EXPECT_NE(csp.find("connect-src 'self' ipc: http://ipc.localhost https://api.example https://www.example;"),
            std::string::npos);
}

TEST(AssetServer, CorruptEntriesAreAServerErrorNotACrash) {
  // The stream is not Brotli, so decompression fails and serve answers 500; the claimed size of
  // 100 is never reached.
  EmbeddedAsset broken{"/index.html", "not brotli at all", 100};
  EXPECT_EQ(AssetServer(std::span(&broken, 1), "").serve("/").status, 500);
}

// The launch's files: what index.html links to, then the WebAssembly module,
// each once, and only what the table has.
TEST(AssetServer, LaunchPathsAreTheIndexLinksAndTheWasm) {
  // Only dep-2b.js is named in index.html (as a modulepreload); lazy-3c.js is linked nowhere and
  // must stay out of the list.
  Fixture f;
  f.add("/assets/app-1a.css", "body{}");
  f.add("/assets/app-1a.js", "import('./dep-2b.js')");
  f.add("/assets/core-9f.wasm", std::string("\0asm", 4));
  f.add("/assets/dep-2b.js", "export {}");
  f.add("/assets/lazy-3c.js", "export {}");
  // Expected filtering: the icon and the protocol-relative link name files the table lacks, so
  // both are dropped; the second script repeats app-1a.js and is dropped as a duplicate; the wasm
  // module is appended last even though nothing links it.
  f.add("/index.html",
        R"(<script type="module" crossorigin src="/assets/app-1a.js"></script>)"
        R"(<link rel="modulepreload" href="/assets/dep-2b.js"><link rel="stylesheet" href="/assets/app-1a.css">)"
        R"(<link rel="icon" href="/assets/missing.png"><a href="//cdn.example/x.js"></a>)"
        R"(<script src="/assets/app-1a.js"></script>)");
  EXPECT_EQ(AssetServer(f.table, "").launch_paths(),
            (std::vector<std::string>{"/assets/app-1a.js", "/assets/dep-2b.js", "/assets/app-1a.css",
                                      "/assets/core-9f.wasm"}));

  // A table with neither index.html nor a wasm module gives an empty list.
  Fixture bare;
  bare.add("/a.js", "1");
  EXPECT_TRUE(AssetServer(bare.table, "").launch_paths().empty());
}

// A prefetched file is served the same as one decompressed on request, also
// when its task is still running or was dropped, and again after that.
TEST(AssetServer, PrefetchedFilesServeTheSameBytes) {
  Fixture f;
  // The 100000 extra bytes make core.wasm far larger than the other bodies; the equality checks
  // below compare all of it.
  const std::string wasm = std::string("\0asm", 4) + std::string(100000, 'w');
  f.add("/assets/app.js", "console.log(1)");
  f.add("/assets/core.wasm", wasm);
  f.add("/index.html", "<html>index</html>");
  const AssetServer server(f.table, "");

  // `run` only stores each task, so the test decides when and on which thread each one runs;
  // tasks[0] and tasks[1] follow the order of the paths given.
  std::vector<std::function<void()>> tasks;
  server.prefetch({"/assets/app.js", "/assets/core.wasm", "/assets/missing.js"},
                  [&](std::function<void()> task) { tasks.push_back(std::move(task)); });
  ASSERT_EQ(tasks.size(), 2u) << "a path the table lacks gets no task";

  tasks[0]();  // done before the request
  // The copy runs 20 ms later on another thread, so the serve call for core.wasm finds its task
  // not yet finished and must take the body from it.
  std::thread late([task = tasks[1]] {  // still running when asked for
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    task();
  });
  EXPECT_EQ(server.serve("/assets/app.js").body, "console.log(1)");
  AssetResponse core = server.serve("/assets/core.wasm");
  late.join();
  EXPECT_EQ(core.status, 200);
  EXPECT_EQ(core.content_type, "application/wasm");
  EXPECT_EQ(core.body, wasm);
  // The first serve consumed the prefetched body, so this one decompresses on its own and must
  // still give the same bytes.
  EXPECT_EQ(server.serve("/assets/core.wasm").body, wasm) << "served again after the prefetched body went";

  // A task dropped without running: the request decompresses itself.
  tasks.clear();
  // This `run` discards its task without calling it; serving the path must still return the right
  // body.
  server.prefetch({"/assets/app.js"}, [](std::function<void()>) {});
  EXPECT_EQ(server.serve("/assets/app.js").body, "console.log(1)");
}

}  // namespace
}  // namespace studio::host

-- Desktop releases the portal publishes (set through test control); the
-- newest one is what the update manifest and the release configuration name.
CREATE TABLE update_releases (
  version TEXT PRIMARY KEY,
  notes TEXT NOT NULL,
  published_at INTEGER NOT NULL,
  file_name TEXT NOT NULL,          -- the signed package under <data>/releases/<version>/
  sha256 TEXT NOT NULL,
  size_bytes INTEGER NOT NULL,
  signature TEXT NOT NULL           -- the package's minisign signature file
);

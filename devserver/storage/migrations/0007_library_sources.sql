-- Private library sources: a learner's book or notes compiled into chapters.
-- An ephemeral source keeps only its fingerprint and table of contents; the
-- text itself is stored only when the learner chose the private shelf.
CREATE TABLE library_sources (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  content_sha256 TEXT NOT NULL,
  ephemeral INTEGER NOT NULL,
  content TEXT,                     -- NULL for ephemeral sources
  source TEXT NOT NULL,             -- the answer's source document (JSON)
  compiled_track_id TEXT NOT NULL,
  compiled_node_count INTEGER NOT NULL,
  compiled_card_count INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX library_sources_by_account ON library_sources (account_id, created_at);

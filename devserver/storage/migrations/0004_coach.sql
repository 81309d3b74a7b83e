-- AI coach threads (one scope each, "camp:<cohort id>") and their messages.
CREATE TABLE coach_threads (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  scope_id TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  deleted_at INTEGER               -- set when the learner deleted it; its messages are gone
);
CREATE INDEX coach_threads_by_scope ON coach_threads (account_id, scope_id, created_at);

CREATE TABLE coach_messages (
  id INTEGER PRIMARY KEY,          -- a random number below 2^52 (the client reads it as a number)
  thread_id TEXT NOT NULL REFERENCES coach_threads(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  role TEXT NOT NULL,              -- user | assistant
  content TEXT NOT NULL,
  status TEXT NOT NULL,            -- user turns: sent; replies: streaming | completed | stopped | failed
  reply_to INTEGER,                -- a reply's user turn
  idempotency_key TEXT,            -- user turns: the sender's key
  material_state TEXT NOT NULL,    -- none | attached | withdrawn
  draft_text TEXT,                 -- the attached (redacted) draft, until consent is withdrawn
  redacted_at INTEGER,
  ai_generated INTEGER NOT NULL DEFAULT 0,
  ai_content_label TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX coach_messages_by_thread ON coach_messages (thread_id, created_at, id);
CREATE UNIQUE INDEX coach_messages_by_key ON coach_messages (thread_id, idempotency_key);

-- Answers of requests sent with an idempotency key, replayed for repeats.
CREATE TABLE idempotency_keys (
  scope TEXT NOT NULL,          -- 'user:<account id>', 'guest:<anonymous id>' or 'public'
  idem_key TEXT NOT NULL,
  request_hash TEXT NOT NULL,   -- of the method, the path and the body
  status INTEGER NOT NULL,
  answer TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (scope, idem_key)
);

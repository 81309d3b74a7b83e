-- Accounts, their device sessions and verification challenges.
CREATE TABLE accounts (
  id TEXT PRIMARY KEY,
  email TEXT UNIQUE,             -- lower-case login e-mail, or NULL
  phone TEXT UNIQUE,             -- '+<digits>', or NULL
  password_hash TEXT,            -- Argon2id string; NULL for accounts made by SMS sign-in
  display_name TEXT,
  bio TEXT,
  avatar_preset TEXT NOT NULL DEFAULT 'pine',
  is_staff INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);

CREATE TABLE account_sessions (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  device_name TEXT NOT NULL,
  access_hash TEXT NOT NULL UNIQUE,        -- BLAKE2b of the access token
  access_expires_at INTEGER NOT NULL,
  refresh_hash TEXT NOT NULL UNIQUE,       -- BLAKE2b of the refresh token
  refresh_expires_at INTEGER NOT NULL,
  previous_refresh_hash TEXT,              -- the rotated-out refresh token; its reuse revokes the session
  created_at INTEGER NOT NULL,
  last_seen_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX account_sessions_by_account ON account_sessions (account_id);
CREATE INDEX account_sessions_by_previous_refresh ON account_sessions (previous_refresh_hash);

CREATE TABLE verification_challenges (
  id TEXT PRIMARY KEY,
  purpose TEXT NOT NULL,         -- register | sms_login | password_reset | bind_identifier | close_account
  channel TEXT NOT NULL,         -- email | sms
  target TEXT NOT NULL,          -- the normalised e-mail or phone the code went to
  account_id TEXT REFERENCES accounts(id) ON DELETE CASCADE,
  payload TEXT NOT NULL,         -- JSON: what the purpose needs on success
  code_hash TEXT NOT NULL,       -- BLAKE2b of the challenge id and the code
  attempts INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL,
  resend_available_at INTEGER NOT NULL,
  consumed_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX verification_challenges_by_target ON verification_challenges (purpose, target, created_at);

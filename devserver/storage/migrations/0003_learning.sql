-- Evidence events as the reducer reads them, one per owner and operation id,
-- and each owner's person kernel.
CREATE TABLE evidence_events (
  owner TEXT NOT NULL,             -- 'user:<account id>' or 'guest:<anonymous session id>'
  account_id TEXT REFERENCES accounts(id) ON DELETE CASCADE,  -- set for accounts
  operation_id TEXT NOT NULL,
  track_id TEXT NOT NULL,
  event_kind TEXT NOT NULL,
  created_at INTEGER NOT NULL,     -- when it happened: arrival minus clientOffsetMs
  event TEXT NOT NULL,             -- the event in the client's local form (JSON)
  received_at INTEGER NOT NULL,
  PRIMARY KEY (owner, operation_id)
);
CREATE INDEX evidence_events_by_track ON evidence_events (owner, track_id, created_at, operation_id);

CREATE TABLE person_kernels (
  owner TEXT PRIMARY KEY,
  account_id TEXT REFERENCES accounts(id) ON DELETE CASCADE,
  kernel TEXT NOT NULL,            -- {activeRoles, mutedRoles, primaryFocusTrackId, rolesConfirmed}
  updated_at INTEGER NOT NULL
);

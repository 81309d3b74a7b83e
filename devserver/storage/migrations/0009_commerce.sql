-- Orders for camps and the annual pass, memberships with their camp
-- credits, and activation codes (stored only as hashes).
CREATE TABLE commerce_orders (
  order_no TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  market TEXT NOT NULL,               -- mainland | international
  sku_type TEXT NOT NULL,             -- camp | membership_365
  program_slug TEXT,
  use_vip_price INTEGER NOT NULL,
  amount_minor INTEGER NOT NULL,
  currency TEXT NOT NULL,
  channel TEXT NOT NULL,              -- wechat_pay | alipay | paypal
  status TEXT NOT NULL,               -- pending | approved | paid | expired | closed | cancelled
  pay_key_hash TEXT NOT NULL,         -- the simulated cashier's secret, hashed
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  approved_at INTEGER,
  paid_at INTEGER
);
CREATE INDEX commerce_orders_by_account ON commerce_orders (account_id, created_at);

CREATE TABLE memberships (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  valid_until INTEGER NOT NULL,
  credits_remaining INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE activation_codes (
  id TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL UNIQUE,
  code_hint TEXT NOT NULL,            -- the last characters, to tell codes apart
  kind TEXT NOT NULL,                 -- camp | membership
  program_slug TEXT,
  status TEXT NOT NULL,               -- active | revoked
  expires_at INTEGER,
  redeemed_by TEXT REFERENCES accounts(id) ON DELETE SET NULL,
  redeemed_at INTEGER,
  created_at INTEGER NOT NULL
);

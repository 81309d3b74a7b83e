-- Refunds of paid orders (always of the whole amount): when and why.
ALTER TABLE commerce_orders ADD COLUMN refunded_at INTEGER;
ALTER TABLE commerce_orders ADD COLUMN refund_reason TEXT;

RESTORE Nowhere

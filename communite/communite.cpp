// Relay object.

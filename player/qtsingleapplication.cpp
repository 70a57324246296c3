// Single-instance application.

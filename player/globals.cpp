// Process-wide globals.

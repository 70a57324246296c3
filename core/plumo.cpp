// Player core.

// Intentionally empty: keeps the library target valid while the folder fills.

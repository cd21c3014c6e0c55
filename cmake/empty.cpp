// Placeholder so that an empty library still links.

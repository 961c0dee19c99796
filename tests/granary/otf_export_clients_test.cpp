// Filled by the work.
